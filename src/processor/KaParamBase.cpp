#include "processor/KaParamBase.h"

KaParamBase::KaParamBase()
{
    random.setSeedRandomly();
}

KaParamBase::~KaParamBase()
{
    paramDefTable.reset();
}

void KaParamBase::setParameterByIndex (int index, float normalisedValue)
{
    jassert (juce::isPositiveAndBelow (index, ParamDefTable::numParams));

    if (parameterState == nullptr || paramDefTable == nullptr || !juce::isPositiveAndBelow (index, paramIds.size()))
        return;

    // A non-finite value would reach the engine as it stands; treat it as the range's start.
    const float rangeValue = std::isfinite (normalisedValue) ? rangeEnds[index] * normalisedValue : 0.0f;

    // Writing an unsnapped value would let the parameter state write the snapped one back later,
    // through the undo manager, as a second undo step.
    const float snapped = paramDefTable->ranges.getReference (index).snapToLegalValue (rangeValue);

    // The parameter's value handle: its child tree's "value" property, written through the undo
    // manager. A parameter without a child tree changes nothing.
    auto tree = parameterTree (index);
    if (!tree.isValid())
        return;

    static const juce::Identifier valueProperty ("value");

    // The parameter state copies host and editor changes into its tree only on a timer. Bring the
    // tree up to date first (outside the undo history), or a write equal to the stale tree value
    // would be lost and an undo would return to a value the parameter never had.
    if (auto* param = parameterState->getParameter (paramIds[index]))
    {
        const auto current = param->convertFrom0to1 (param->getValue());
        if ((float) tree.getProperty (valueProperty) != current)
            tree.setProperty (valueProperty, current, nullptr);
    }

    tree.setProperty (valueProperty, (double) snapped, &undoManager);
}

juce::ValueTree KaParamBase::parameterTree (int index)
{
    // A restore sets every parameter twice over; searching the state's 610 children by their "id"
    // text each time was most of its cost.
    const auto& state = parameterState->state;
    if (parameterTrees.size() != (size_t) paramIds.size() || parameterTrees[(size_t) index].getParent() != state)
    {
        parameterTrees.assign ((size_t) paramIds.size(), {});
        for (int c = state.getNumChildren(); --c >= 0;) // the first child of an ID wins
        {
            const auto child = state.getChild (c);
            if (const int i = paramIndexById.find (child.getProperty ("id").toString()); juce::isPositiveAndBelow (i, paramIds.size()))
                parameterTrees[(size_t) i] = child;
        }
    }
    return parameterTrees[(size_t) index];
}

void KaParamBase::releaseParameterState()
{
    parameterTrees.clear();
    parameterState.reset();
}

float KaParamBase::normalisedValue (int index) const
{
    if (auto* param = parameterState->getParameter (paramIds[index]))
        return param->getValue();
    return 0.0f;
}

float KaParamBase::normalisedDefault (int index) const
{
    return paramDefTable->defaultValues[index] / paramDefTable->ranges[index].end;
}

void KaParamBase::randomizeParameter (int index, int reset, float range, float minimum, float maximum)
{
    float result;
    if (reset != 0)
    {
        result = normalisedDefault (index);
    }
    else if (range == 1.0f)
    {
        result = minimum + random.nextFloat() * (maximum - minimum);
    }
    else
    {
        const float v = normalisedValue (index);
        const float sign = random.nextBool() ? 1.0f : -1.0f; // the sign is drawn before the magnitude
        const float u = random.nextFloat();
        result = v + sign * u * range * (maximum - minimum);
        result = result < minimum ? minimum : (result > maximum ? maximum : result);
    }

    setParameterByIndex (index, result);
}

void KaParamBase::randomizeStepWindow (int action, float range, int modeRow, int startRow, int sizeRow, int lockRow, std::initializer_list<int> drawnRows, int onRow)
{
    randomizeParameter (modeRow, action, range, 0.0f, 1.0f);

    const int first = juce::jlimit (0, 15, (int) (normalisedValue (startRow) * 15.99f));
    const int count = juce::jlimit (0, 15, (int) (normalisedValue (sizeRow) * 15.99f)) + 1;

    for (int k = 0; k < count; ++k)
    {
        const int step = (first + k) % 16; // the window wraps from step 16 to step 1
        if (normalisedValue (lockRow + step) > 0.0f)
            continue;

        for (int row : drawnRows)
            randomizeParameter (row + step, action, range, 0.0f, 1.0f);

        if (action == 1)
            randomizeParameter (onRow + step, action, range, 0.0f, 1.0f);
    }
}

void KaParamBase::randomizeModSlot (int action, int slot)
{
    const int n = slot == 0 ? 0 : 185;
    const float r = randomRanges[slot == 0 ? 2 : 3];
    const int type = juce::jlimit (0, 4, (int) (normalisedValue (195 + n) * 4.99f));

    switch (type)
    {
        case 0:
            for (int row = 197; row <= 200; ++row)
                randomizeParameter (row + n, action, r, 0.0f, 1.0f);
            break;

        case 1:
            randomizeStepWindow (action, r, 205 + n, 203 + n, 204 + n, 238 + n, { 206 + n, 222 + n, 270 + n, 286 + n }, 254 + n);
            break;

        case 2:
            randomizeStepWindow (action, r, 303 + n, 305 + n, 306 + n, 339 + n, { 307 + n, 323 + n }, 355 + n);
            break;

        case 3:
            randomizeParameter (371 + n, action, r, 0.0f, 0.5f);
            randomizeParameter (372 + n, action, r, 0.5f, 1.0f);
            randomizeParameter (373 + n, action, r, 0.0f, 1.0f);
            randomizeParameter (374 + n, action, r, 0.0f, 1.0f);
            break;

        default:
            // The envelope's points belong to its editor: post a request. The -1 first makes a repeated
            // request with the same code a change again.
            mpenvRandomRequest = -1;
            mpenvRandomRequest = slot == 0 ? action : action + 2;
            break;
    }
}

void KaParamBase::randomizeFxSlot (int action, int slot)
{
    const int e = slot == 0 ? 0 : 11;
    const float r = randomRanges[slot == 0 ? 4 : 5];

    if (rndOptFxType)
        randomizeParameter (568 + e, action, 1.0f, 0.0f, 1.0f);

    for (int j = 1; j <= 4; ++j)
    {
        randomizeParameter (569 + e + j, action, r, 0.0f, 1.0f);
        randomizeParameter (573 + e + j, action, r, 0.0f, 1.0f);
    }
}

void KaParamBase::writeXoverSwitch (const juce::String& paramId, float value)
{
    if (auto* param = parameterState->getParameter (paramId))
        if (param->getValue() != value)
            param->setValueNotifyingHost (value);
}

void KaParamBase::handleXoverSolo (int band, bool on)
{
    if (juce::isPositiveAndBelow (band, 3))
        runXoverInterlock (band, on);
}

void KaParamBase::handleXoverMute (int band, bool on)
{
    if (juce::isPositiveAndBelow (band, 3))
        runXoverInterlock (band + 3, on);
}

void KaParamBase::planXoverWrites (std::array<float, 6>& values, int switchIndex, bool on, XoverWrites& writes)
{
    // A write that changes a switch runs its own rule before the next write, as the parameter's
    // listener call would.
    const auto write = [&] (int index, float value)
    {
        if (values[(size_t) index] == value || writes.count == (int) writes.index.size())
            return;
        values[(size_t) index] = value;
        writes.index[(size_t) writes.count] = index;
        writes.value[(size_t) writes.count++] = value;
        planXoverWrites (values, index, value > 0.0f, writes);
    };

    const int band = switchIndex % 3;
    if (switchIndex >= 3)
    {
        if (on)
            write (band, 0.0f);
        return;
    }

    if (on)
        write (band + 3, 0.0f);
    for (int other = 0; other < 3 && on; ++other)
        if (other != band)
            write (other, 0.0f);
    for (int other = 0; other < 3; ++other)
        if (other != band)
            write (other + 3, on ? 1.0f : 0.0f);
}

void KaParamBase::runXoverInterlock (int switchIndex, bool on)
{
    // The writes are worked out on a copy of the switches first, the changes they cause in turn
    // included, and then made with the interlock held off. Writing a switch from inside another
    // switch's listener call, while a host thread writes it, would take the switch's two locks in
    // the order opposite to the host thread's; this way no write happens inside the listener call
    // of a switch that is written.
    std::array<float, 6> values{};
    for (size_t i = 0; i < values.size(); ++i)
        if (const auto* param = parameterState->getParameter (xoverIds[i]))
            values[i] = param->getValue();
    values[(size_t) switchIndex] = on ? 1.0f : 0.0f;

    XoverWrites writes;
    planXoverWrites (values, switchIndex, on, writes);

    const juce::ScopedValueSetter<bool> writing (xoverInterlockWriting, true);
    for (int w = 0; w < writes.count; ++w)
        writeXoverSwitch (xoverIds[(size_t) writes.index[(size_t) w]], writes.value[(size_t) w]);
}
