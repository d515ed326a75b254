#pragma once

#include "KaMeter.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <memory>

/** A stereo pair of meter bars with the "Meter Thread" that analyses both. The thread stops
    (waiting at most 1000 ms) before the bars are destroyed. Message thread, apart from the
    bars' analysis. */
class KaLevelMeterUnit : public KaTrivex_GuiCommon
{
public:
    KaLevelMeterUnit();
    ~KaLevelMeterUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Band colours from the base colour: darker 0.55, brighter 0.1, brighter 0.99. */
    void updateColours() override;

    /** The bars the editor's meter feed fills: left (first) and right (second). */
    [[nodiscard]] KaMeter& getLeftMeter() noexcept { return leftMeter; }
    [[nodiscard]] KaMeter& getRightMeter() noexcept { return rightMeter; }

    [[nodiscard]] const juce::TimeSliceThread& getMeterThread() const noexcept { return *meterThread; }

    static constexpr int threadStopTimeoutMs = 1000;

private:
    KaMeter leftMeter, rightMeter;
    std::unique_ptr<juce::TimeSliceThread> meterThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaLevelMeterUnit)
};
