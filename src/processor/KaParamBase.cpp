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

    if (parameterState == nullptr || paramDefTable == nullptr || ! juce::isPositiveAndBelow (index, paramIds.size()))
        return;

    // A non-finite value would reach the engine as it stands; treat it as the range's start.
    const float rangeValue = std::isfinite (normalisedValue) ? rangeEnds[index] * normalisedValue : 0.0f;

    // Writing an unsnapped value would let the parameter state write the snapped one back later,
    // through the undo manager, as a second undo step.
    const float snapped = paramDefTable->ranges.getReference (index).snapToLegalValue (rangeValue);

    auto value = parameterState->getParameterAsValue (paramIds[index]);
    value = (double) snapped;
}
