/*
 * Passes audio through the base wet/dry mix and stores each incoming control value atomically.
 */
#include "fx/kaFx_PassThroughUnit.h"

void kaFx_PassThroughUnit::process (const kaFx_SlotLoan& loan) noexcept
{
    mixWetDry (loan);
}

void kaFx_PassThroughUnit::setParameter (const juce::String& id, const float& value)
{
    const int control = kaFx_UnitControlIndex (id);
    if (control >= 0)
        controls[(size_t) control].store (value);
}

float kaFx_PassThroughUnit::getControlValue (int index) const noexcept
{
    // An index outside 0..7 reads -1, the same as a control that never received a value.
    return juce::isPositiveAndBelow (index, 8) ? controls[(size_t) index].load() : -1.0f;
}
