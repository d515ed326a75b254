/*
 * Audits each control a binder recorded against its parameter's range row, then exercises the live
 * binding. checkShape compares the control's static shape (slider range, button row, combo item
 * IDs) with the row. Only when that passes, checkRoundTrips moves the parameter from the message
 * thread and from another thread, pumping messages until the control shows each value, and then
 * moves the control and reads the parameter. The parameter's original value is restored and pumped
 * back to the control afterwards. Each failure becomes one "id: reason" line, which mentions
 * relies on.
 */
#include "support/BindingAudit.h"

#include <thread>

namespace katest
{
namespace
{
using Kind = KaParamBinder::Kind;

// An absolute tolerance of 1e-5 absorbs float-to-double rounding between controls and parameters.
bool near (double a, double b) { return std::abs (a - b) <= 1.0e-5; }

/** Pumps messages until `condition` holds, for at most a second. */
bool pumpUntil (const std::function<bool()>& condition)
{
    // Up to 200 pumps of 5 ms each, so about one second before giving up. The condition is checked
    // again after the loop, so a last pump that succeeds still counts.
    for (int i = 0; i < 200 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

bool controlShows (const KaParamBinder::Binding& b, float value)
{
    switch (b.kind)
    {
        case Kind::slider:
            return near (static_cast<juce::Slider*> (b.control)->getValue(), value);
        case Kind::button:
            return static_cast<juce::Button*> (b.control)->getToggleState() == (value >= 0.5f);
        case Kind::comboBox:
            // Combo item IDs are the value plus one. For example, value 2 is shown as item ID 3.
            return static_cast<juce::ComboBox*> (b.control)->getSelectedId() == juce::roundToInt (value) + 1;
    }
    return false;
}

void changeControl (const KaParamBinder::Binding& b, float value)
{
    switch (b.kind)
    {
        case Kind::slider:
            static_cast<juce::Slider*> (b.control)->setValue (value, juce::sendNotificationSync);
            break;
        case Kind::button:
            static_cast<juce::Button*> (b.control)->setToggleState (value >= 0.5f, juce::sendNotificationSync);
            break;
        case Kind::comboBox:
            static_cast<juce::ComboBox*> (b.control)->setSelectedId (juce::roundToInt (value) + 1, juce::sendNotificationSync);
            break;
    }
}

const char* kindName (Kind kind)
{
    switch (kind)
    {
        case Kind::slider:
            return "slider";
        case Kind::button:
            return "button";
        case Kind::comboBox:
            return "combo box";
    }
    return "";
}

juce::String rangeText (double start, double end, double interval)
{
    return juce::String (start) + ".." + juce::String (end) + " step " + juce::String (interval);
}

/** The static checks of one binding against its row; empty when they pass. */
juce::String checkShape (const KaParamBinder::Binding& b, const juce::NormalisableRange<float>& row)
{
    const auto rowText = rangeText (row.start, row.end, row.interval);

    if (b.kind == Kind::slider)
    {
        const auto& slider = *static_cast<juce::Slider*> (b.control);
        if (!near (slider.getMinimum(), row.start) || !near (slider.getMaximum(), row.end) || !near (slider.getInterval(), row.interval))
            return "slider range " + rangeText (slider.getMinimum(), slider.getMaximum(), slider.getInterval()) + ", row " + rowText;
    }
    else if (b.kind == Kind::button)
    {
        // A continuous 0..1 row works too: the attachment writes 0 or 1 and reads 0.5 and up as on.
        if (row.start != 0.0f || row.end != 1.0f || (row.interval != 1.0f && row.interval != 0.0f))
            return "button bound to a row of " + rowText + ", needs 0..1 step 1 or continuous";
    }
    else
    {
        juce::Array<int> expected;
        // Expected IDs run 1..round(end)+1. For example, a row ending at 3 needs [1,2,3,4].
        for (int id = 1; id <= juce::roundToInt (row.end) + 1; ++id)
            expected.add (id);

        const auto idsText = [] (const juce::Array<int>& ids)
        {
            juce::StringArray s;
            for (auto id : ids)
                s.add (juce::String (id));
            return "[" + s.joinIntoString (",") + "]";
        };

        // Checks the items present when binding happened, as recorded by the binder, separately
        // from the items the box holds now.
        if (b.itemIdsAtBind != expected)
            return "combo box had item IDs " + idsText (b.itemIdsAtBind) + " when bound, needs " + idsText (expected) + " added before binding";

        const auto& box = *static_cast<juce::ComboBox*> (b.control);
        juce::Array<int> now;
        for (int i = 0; i < box.getNumItems(); ++i)
            now.add (box.getItemId (i));

        if (now != expected)
            return "combo box has item IDs " + idsText (now) + ", needs " + idsText (expected);
    }
    return {};
}

/** Host and user changes of one binding; empty when they arrive. */
juce::String checkRoundTrips (const KaParamBinder::Binding& b, juce::RangedAudioParameter& param, const juce::NormalisableRange<float>& row)
{
    const float current = param.convertFrom0to1 (param.getValue());
    const bool stepped = row.interval > 0.0f;
    // A stepped row uses its two ends. A continuous row uses the quarter points, so that neither
    // value sits on a boundary. For example, for 0..10 they are 2.5 and 7.5.
    const float low = stepped ? row.start : row.start + 0.25f * (row.end - row.start);
    const float high = stepped ? row.end : row.start + 0.75f * (row.end - row.start);
    // First is the target farther from the current value, so the move is visible. For example,
    // current 1 on 0..10 picks 7.5 first and 2.5 second.
    const float first = current < 0.5f * (row.start + row.end) ? high : low;
    const float second = first == high ? low : high;

    param.setValueNotifyingHost (param.convertTo0to1 (first));
    if (!pumpUntil ([&]
                    { return controlShows (b, first); }))
        return "host change to " + juce::String (first) + " on the message thread did not reach the " + kindName (b.kind);

    std::thread host ([&]
                      { param.setValueNotifyingHost (param.convertTo0to1 (second)); });
    // Joined before pumping, so the notification the other thread posts is already queued when the
    // pump starts.
    host.join();
    if (!pumpUntil ([&]
                    { return controlShows (b, second); }))
        return "host change to " + juce::String (second) + " from another thread did not reach the " + kindName (b.kind);

    changeControl (b, first);
    const float arrived = param.convertFrom0to1 (param.getValue());
    // A button writes only the row's ends, so first is mapped to end when it is 0.5 or more and to
    // start otherwise.
    const float written = b.kind == Kind::button ? (first >= 0.5f ? row.end : row.start) : first;
    if (!near (arrived, written))
        return "change of the " + juce::String (kindName (b.kind)) + " to " + juce::String (first) + " reached the parameter as " + juce::String (arrived);

    return {};
}
} // namespace

bool BindingAuditReport::mentions (const juce::String& paramId) const
{
    for (const auto& p : problems)
        if (p.upToFirstOccurrenceOf (":", false, false) == paramId)
            return true;
    return false;
}

juce::String BindingAuditReport::text() const { return problems.joinIntoString ("\n"); }

BindingAuditReport auditBindings (const KaParamBinder& binder, const ParamDefTable& table)
{
    BindingAuditReport report;
    auto& state = binder.getParameterState();

    // numBindings counts every binding, including failed ones, while ids keeps each parameter ID
    // once, in first-seen order.
    for (const auto& b : binder.getBindings())
    {
        ++report.numBindings;
        report.ids.addIfNotAlreadyThere (b.paramId);

        const int index = table.indexOf (b.paramId);
        auto* param = state.getParameter (b.paramId);

        if (!b.bound || index < 0 || param == nullptr)
        {
            report.problems.add (b.paramId + ": no such parameter, the " + kindName (b.kind) + " is not bound");
            continue;
        }

        const auto& row = table.ranges.getReference (index);

        // The round trips run only when the shape passes, and only the first failing check per
        // binding is reported.
        auto problem = checkShape (b, row);

        if (problem.isEmpty())
        {
            const float original = param->getValue();
            problem = checkRoundTrips (b, *param, row);
            // Restores the raw 0..1 value saved before the round trips, so the audit leaves
            // parameter state as it found it.
            param->setValueNotifyingHost (original);
            pumpUntil ([&]
                       { return controlShows (b, param->convertFrom0to1 (original)); });
        }

        if (problem.isNotEmpty())
            report.problems.add (b.paramId + ": " + problem);
    }
    return report;
}

// Merges the per-binder reports. A null binder adds a "binder N:" problem and the loop moves on to
// the next one.
BindingAuditReport auditBindings (const std::vector<const KaParamBinder*>& binders, const ParamDefTable& table)
{
    BindingAuditReport report;

    for (size_t i = 0; i < binders.size(); ++i)
    {
        if (binders[i] == nullptr)
        {
            report.problems.add ("binder " + juce::String ((int) i) + ": missing, its controls are not bound");
            continue;
        }

        const auto part = auditBindings (*binders[i], table);
        report.numBindings += part.numBindings;
        report.ids.addArray (part.ids);
        report.problems.addArray (part.problems);
    }

    // Removes IDs bound by more than one binder, keeping the first occurrence, so numIds counts
    // distinct parameters.
    report.ids.removeDuplicates (false);
    return report;
}
} // namespace katest
