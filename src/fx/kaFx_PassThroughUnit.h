#pragma once

#include "fx/kaFx_FxUnitBase.h"

/** Stands in for an effect type whose unit is not built: the signal passes, mixed with the dry copy
    so the slot's mix and fades behave as for any type. Keeps the last value of each control. */
class kaFx_PassThroughUnit : public kaFx_FxUnitBase
{
public:
    kaFx_PassThroughUnit() = default;
    ~kaFx_PassThroughUnit() override = default;

    void reset() noexcept override { ++resetCount; }
    void prepare (juce::dsp::ProcessSpec spec) override { processSpec = spec; }

    void process (const kaFx_SlotLoan& loan) noexcept override;

    void setParameter (const juce::String& id, const float& value) override;

    /** The last value received for control 0..7 ("param1".."button4"), or -1 if none arrived. */
    [[nodiscard]] float getControlValue (int index) const noexcept;

    /** How often `reset` was called. */
    [[nodiscard]] int getResetCount() const noexcept { return resetCount.load(); }

private:
    std::array<std::atomic<float>, 8> controls{ { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f } };
    std::atomic<int> resetCount{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFx_PassThroughUnit)
};
