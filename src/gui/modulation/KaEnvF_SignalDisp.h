#pragma once

#include "kaModulator_GuiCommon.h"

/** The envelope follower's trace: each published level adds one point, left to right, 130 points
    per sweep (about 5.2 s at the engine's 40 ms), then a new sweep starts at the left, continuing
    from the last level. Only the current sweep is kept. A disabled trace ignores levels.
    Message thread only. */
class KaEnvF_SignalDisp : public kaModulator_GuiCommon
{
public:
    static constexpr int highestStep = 129;

    KaEnvF_SignalDisp();
    ~KaEnvF_SignalDisp() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    /** The trace line's colour; the editor sets it to its base colour brighter by 0.3. */
    void setTraceColour (juce::Colour colour) { traceColour = colour; }

    [[nodiscard]] int getStep() const noexcept { return step; }
    [[nodiscard]] const juce::Path& getTracePath() const noexcept { return tracePath; }
    [[nodiscard]] const juce::Path& getFillPath() const noexcept { return fillPath; }
    [[nodiscard]] juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }
    [[nodiscard]] float getLineThickness() const noexcept { return lineThickness; }

    /** Refers to the engine's display value (the follower level, 0..1); read as a number. */
    juce::Value levelValue;

private:
    int step = highestStep;
    juce::Path tracePath, fillPath;
    float x0 = 0.0f, y0 = 0.0f;
    juce::Colour traceColour{ getBaseColour() };
    juce::ColourGradient fillGradient, lineGradient;
    float lastLevel = 1.0f;
    juce::Rectangle<float> plotArea;
    float lineThickness = 1.0f;
    bool firstLayout = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaEnvF_SignalDisp)
};
