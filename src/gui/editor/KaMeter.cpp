/*
 * Turns analysed audio into a segmented peak bar. analyseSamples, on the analysis thread, keeps
 * the largest magnitude of the current 128-sample window in windowPeak and at each window boundary
 * raises the atomic heldPeak to it. timerCallback, on the message thread, maps heldPeak to a
 * lit-segment count, decays it and repaints when the count or the images changed. paint draws two
 * images pre-rendered by renderImages: the lit bar in full, then the unlit bar over the rows above
 * the lit count.
 */
#include "KaMeter.h"

void KaMeter::analyseSamples()
{
    const auto& buffer = getSampleBuffer();

    if (buffer.getNumChannels() == 0)
        return;

    // Only channel 0 is read, and never past the end of the buffer.
    const int n = juce::jmin (getNumSamplesToAnalyse(), buffer.getNumSamples());

    // By magnitude: a block that peaks below zero is as loud as one that peaks above it.
    float m = 0.0f;
    if (n > 0)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (0), n);
        m = juce::jmax (-range.getStart(), range.getEnd());
    }

    if (m > windowPeak)
        windowPeak = m;

    for (int i = 0; i < n; ++i)
    {
        // sampleCounter persists across calls, so a window may span blocks; the whole block's peak
        // is already folded in when a boundary falls inside it.
        if (++sampleCounter >= peakWindowLength)
        {
            auto held = heldPeak.load();
            // Only ever raises heldPeak: on failure compare_exchange_weak reloads held, and the
            // loop ends once the stored value is already at least windowPeak.
            while (windowPeak > held && !heldPeak.compare_exchange_weak (held, windowPeak))
            {
            }

            // The next window starts from silence.
            windowPeak = 0.0f;
            sampleCounter = 0;
        }
    }
}

int KaMeter::litCountFor (float heldPeakLinear) noexcept
{
    // 1.0 is 0 dB, giving 14; 0.5 is about -6.02 dB, 14 - 2.01 rounds to 12; 2.0 gives 16 and 4.0
    // gives 18, not clamped; 0 becomes -100 dB, 14 - 33.3 is negative and clamps to 0.
    const float dB = heldPeakLinear > 0.0f ? juce::jmax (20.0f * std::log10 (heldPeakLinear), -100.0f) : -100.0f;
    return juce::jmax (0, juce::roundToInt ((float) (numSegments - numTopSegments) + dB / dbPerSegment));
}

void KaMeter::timerCallback()
{
    // Kept so the repaint below happens only when the count moved.
    previousLitCount = litCount;

    auto held = heldPeak.load();
    litCount = litCountFor (held);

    // The analysis may commit a new peak meanwhile; the decay then applies to that one.
    while (!heldPeak.compare_exchange_weak (held, juce::jmax (0.0f, held * 0.93f)))
    {
    }

    // imagesChanged, set by renderImages and moved, forces a repaint even when the count is
    // unchanged.
    if (litCount != previousLitCount || imagesChanged)
        repaint();
}

void KaMeter::paint (juce::Graphics& g)
{
    g.fillAll (unlitColour);

    if (litImage.isValid() && unlitImage.isValid())
    {
        const int h = litImage.getHeight();
        const int w = litImage.getWidth();
        // Lit rows in proportion to the count: h = 160 and litCount 12 give k = 120, so the top 40
        // rows get the unlit image; a count above 16 makes k exceed h and unlitRows clamps to 0.
        const int k = juce::roundToInt ((float) h * (float) litCount / (float) numSegments);
        g.drawImageAt (litImage, 0, 0);

        const int unlitRows = juce::jmax (0, h - k);
        if (unlitRows > 0)
            g.drawImage (unlitImage, 0, 0, w, unlitRows, 0, 0, w, unlitRows);
    }

    // Any paint consumes the pending image change.
    imagesChanged = false;
}

void KaMeter::resized()
{
    renderImages();
}

void KaMeter::moved()
{
    // The images do not depend on position, so a move only forces the next repaint.
    imagesChanged = true;
}

void KaMeter::setBandColours (juce::Colour bottom, juce::Colour middle, juce::Colour top)
{
    bottomColour = bottom;
    middleColour = middle;
    topColour = top;

    // With no size yet the images would come out empty; resized renders them once the bar has one.
    if (!getLocalBounds().isEmpty())
        renderImages();
}

void KaMeter::renderImages()
{
    const int w = getWidth();
    const int h = getHeight();

    // With no images, paint only fills the unlit colour.
    if (w <= 0 || h <= 0)
    {
        litImage = {};
        unlitImage = {};
        imageWidth = imageHeight = 0;
        imagesChanged = true;
        return;
    }

    litImage = juce::Image (juce::Image::ARGB, w, h, true);
    unlitImage = juce::Image (juce::Image::ARGB, w, h, true);
    imageWidth = w;
    imageHeight = h;

    juce::Graphics lit (litImage);
    juce::Graphics unlit (unlitImage);

    // Segments stack up from the bottom edge: h = 161 gives s = 10, segment 1 at y 150 and segment
    // 16 at y 0.
    const float s = (float) (h - 1) / (float) numSegments;
    // A one-pixel inset on each side, inside the border drawn last.
    const float segmentWidth = (float) (w - 2);

    for (int i = 1; i <= numSegments; ++i)
    {
        // Segments 1 to 10 take the bottom colour, 11 to 14 the middle one and 15 and 16 the top
        // one.
        const auto colour = i <= numBottomSegments                       ? bottomColour
                            : i <= numBottomSegments + numMiddleSegments ? middleColour
                                                                         : topColour;
        const float y = (float) (h - 1) - (float) i * s;

        lit.setColour (colour);
        lit.fillRect (1.0f, y, segmentWidth, s);
        unlit.setColour (unlitColour);
        unlit.fillRect (1.0f, y, segmentWidth, s);

        for (auto* g : { &lit, &unlit })
        {
            g->setColour (juce::Colours::black);
            // A black line on each segment's top edge separates the segments identically in both
            // images.
            g->drawLine (1.0f, y, (float) (w - 1), y, 2.0f);
        }
    }

    for (auto* g : { &lit, &unlit })
    {
        g->setColour (juce::Colours::black);
        // The border goes on last so it covers the segment ends.
        g->drawRect (0, 0, w, h, 1);
    }

    imagesChanged = true;
}
