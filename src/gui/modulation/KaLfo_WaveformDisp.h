#pragma once

#include "kaModulator_GuiCommon.h"

#include <array>

/** The LFO's wave display: a grid, the selected wave as a path, and a dot with a halo that follows
    the engine's phase along the wave (for the random wave, along a line at the current level).

    The LFO editor refers `phaseValue` (listened to) and `levelValue` to the engine's display
    values and sets `shape`. Message thread only. */
class KaLfo_WaveformDisp : public kaModulator_GuiCommon
{
public:
    static constexpr int numTableWaves = 7; // wave 7 ("Rnd") has no table
    static constexpr int randomWave = 7;
    static constexpr int tableSize = 512;

    KaLfo_WaveformDisp();
    ~KaLfo_WaveformDisp() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void updateColours() override;

    /** Rebuilds `wavePath` for `shape` at the current size; a shape outside 0..7 keeps the path. */
    void buildWavePath();

    /** Draws wave `newShape` (0..7): sets it, rebuilds the path and requests an update. */
    void showShape (int newShape);

    /** Dot table entry for an engine phase: trunc (511 p) with p clamped to 0..1 and a non-finite
        p taken as 0. */
    [[nodiscard]] static int dotIndexFor (float phase) noexcept;

    /** Dot positions of wave 0..6 as fractions of the width and height, entry 0..511. */
    [[nodiscard]] float getMarkerX (int wave, int index) const { return markerX[(size_t) wave][index]; }
    [[nodiscard]] float getMarkerY (int wave, int index) const { return markerY[(size_t) wave][index]; }

    [[nodiscard]] int getShape() const noexcept { return shape; }
    [[nodiscard]] juce::Point<float> getDotCentre() const noexcept { return dotCentre; }
    [[nodiscard]] float getDotRadius() const noexcept { return dotRadius; }
    [[nodiscard]] float getStrokeWidth() const noexcept { return strokeWidth; }
    [[nodiscard]] const juce::Path& getWavePath() const noexcept { return wavePath; }
    [[nodiscard]] const juce::Path& getDotPath() const noexcept { return dotPath; }

    int shape = 0;
    juce::Value phaseValue;
    juce::Value levelValue;

private:
    void fillTables();

    float levelY = 0.0f;
    std::array<juce::Array<float>, numTableWaves> markerX, markerY;
    juce::Rectangle<int> plotArea;
    juce::Path wavePath, dotPath, haloPath, gridPath;
    float plotWidth = 0.0f, plotHeight = 0.0f;
    float dotRadius = 1.0f;
    float strokeWidth = 1.0f;
    juce::ColourGradient waveGradient, gridGradient;
    juce::Point<float> dotCentre;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaLfo_WaveformDisp)
};
