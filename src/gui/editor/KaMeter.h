#pragma once

#include "KaGraphComp.h"

/** A 16-segment peak meter bar: 10 bottom, 4 middle and 2 top segments of 3 dB each, 0 dB at the
    top of segment 14. The analysis keeps a held peak per 128-sample window; every 30 ms the timer
    turns it into a lit segment count, decays it by 0.93 and repaints when the count changed. The
    segments are pre-rendered into a lit and an unlit image on every size or colour change. */
class KaMeter : public KaGraphComp
{
public:
    static constexpr int numTopSegments = 2;
    static constexpr int numMiddleSegments = 4;
    static constexpr int numBottomSegments = 10;
    static constexpr int numSegments = numTopSegments + numMiddleSegments + numBottomSegments;
    static constexpr float dbPerSegment = 3.0f;
    static constexpr int peakWindowLength = 128;

    KaMeter() = default;
    ~KaMeter() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;

    /** Folds the buffer's largest magnitude into the window peak and commits the window peak to
        the held peak every 128 samples (the count runs on across calls). Analysis thread. */
    void analyseSamples() override;

    /** Lit count from the held peak, decay, repaint on change. Message thread, every 30 ms. */
    void timerCallback() override;

    /** Band colours, bottom to top; re-renders the images when the bar has a size. Message thread. */
    void setBandColours (juce::Colour bottom, juce::Colour middle, juce::Colour top);

    /** Lit segments from the last timer tick: 0 up, not clamped above 16. */
    [[nodiscard]] int getLitCount() const noexcept { return litCount; }

    /** The displayed peak as linear amplitude. Any thread. */
    [[nodiscard]] float getHeldPeak() const noexcept { return heldPeak.load(); }

    /** Lit count for a held peak (linear): 14 + dB / 3 rounded, at least 0; silence is -100 dB. */
    [[nodiscard]] static int litCountFor (float heldPeakLinear) noexcept;

    [[nodiscard]] juce::Colour getBottomColour() const noexcept { return bottomColour; }
    [[nodiscard]] juce::Colour getMiddleColour() const noexcept { return middleColour; }
    [[nodiscard]] juce::Colour getTopColour() const noexcept { return topColour; }

private:
    void renderImages();

    int litCount = 0;
    int previousLitCount = 0;

    // Analysis thread only.
    int sampleCounter = 0;
    float windowPeak = 0.0f;

    // Committed by the analysis, read and decayed by the timer.
    std::atomic<float> heldPeak{ 0.0f };

    bool imagesChanged = true;
    juce::Image litImage, unlitImage;
    juce::Colour unlitColour{ 0xff121212 };
    juce::Colour bottomColour{ 0xff1c746f }, middleColour{ 0xff3fbab4 }, topColour{ 0xff94d9d5 };
    int imageWidth = 0, imageHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMeter)
};
