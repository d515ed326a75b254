/*
 * Checks an envelope display panel: the grid path it draws over its field, and the position bar
 * that follows a juce::Value. subPathBounds splits a path into one bounding box per sub-path so
 * each grid line can be measured. The Panel fixture ties the panel's position value to its own, so
 * a test can set a position and pump messages until the listeners and the bar animator have run.
 * Rises glide, falls jump, a disabled panel holds the bar still, and any input is read as a
 * fraction in [0, 1].
 */
#include "gui/modulation/KaMPE_EnvPanel.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Each startNewSubPath opens a new box at its point, and every later element widens that box by
// its end point (x1, y1) only, so a curve's control points never count. closePath carries no point
// and is skipped. An empty path yields an empty vector.
std::vector<juce::Rectangle<float>> subPathBounds (const juce::Path& path)
{
    std::vector<juce::Rectangle<float>> result;
    juce::Path::Iterator it (path);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto flush = [&]
    { result.push_back (juce::Rectangle<float>::leftTopRightBottom (x0, y0, x1, y1)); };
    bool open = false;
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::closePath)
            continue;
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            // The first startNewSubPath has nothing before it, and flushing there would push a box
            // of zeros.
            if (open)
                flush();
            open = true;
            x0 = x1 = it.x1;
            y0 = y1 = it.y1;
            continue;
        }
        x0 = juce::jmin (x0, it.x1);
        x1 = juce::jmax (x1, it.x1);
        y0 = juce::jmin (y0, it.y1);
        y1 = juce::jmax (y1, it.y1);
    }
    // The last sub-path is never followed by another start, so it is pushed here.
    if (open)
        flush();
    return result;
}

/** A 540 x 300 panel following `position` as if it were the engine's. */
struct Panel
{
    KaMPE_EnvPanel panel;
    juce::Value position{ 0.0 };

    Panel()
    {
        panel.setSize (540, 300);
        panel.setEngine (nullptr);
        // After referTo, both Values share one source, so assigning `position` reaches the panel's
        // listeners.
        panel.getPositionValue().referTo (position);
    }

    void moveTo (const juce::var& value)
    {
        position = value;
        // Value changes are delivered asynchronously, so the message loop must run before the
        // panel reacts.
        katest::TestProcessor::pumpMessages (10);
    }
};
} // namespace

TEST (KaMPE_EnvPanel, GridHasFifteenVerticalsTheNinthThickAndThreeThinHorizontals)
{
    Panel p;
    const auto field = p.panel.getFieldArea();
    const float t = p.panel.getGridThickness();
    // With a height of 300 this is 300 − 30.6 − 7.5 − 24 = 237.9, so t should be about 0.476.
    const float fh = 300.0f - 2.0f * 0.051f * 300.0f - 0.025f * 300.0f - 0.08f * 300.0f;
    EXPECT_NEAR (t, 0.002f * fh, 1.0e-5f);

    const auto parts = subPathBounds (p.panel.getGridPath());
    ASSERT_EQ (parts.size(), 1u + 15u + 3u) << "frame, 15 verticals, 3 horizontals";

    // m = 15.3 and iw = 509.4, so vertical 8 sits at 15.3 + 8 × 31.84 = 270, half of 540, and the
    // thick ninth sits at 301.8.
    const float m = 0.051f * 300.0f, iw = 540.0f - 2.0f * m;
    for (int k = 1; k <= 15; ++k)
    {
        const auto& line = parts[(size_t) k];
        EXPECT_NEAR (line.getCentreX(), m + (float) k * iw / 16.0f, 1.0e-3f) << "vertical " << k;
        EXPECT_NEAR (line.getWidth(), k == 9 ? 2.0f * t : t, 1.0e-4f) << "vertical " << k;
    }
    for (int j = 0; j < 3; ++j)
    {
        const auto& line = parts[16u + (size_t) j];
        EXPECT_NEAR (line.getHeight(), 0.1f * t, 1.0e-4f);
        EXPECT_NEAR (line.getCentreY(), (float) field.getY() + 0.25f * (float) (j + 1) * (float) field.getHeight(), 1.0f);
    }
}

TEST (KaMPE_EnvPanel, TheBarGlidesWhenThePositionRisesAndJumpsWhenItFalls)
{
    Panel p;
    auto& bar = p.panel.getPositionBar();
    const int fw = p.panel.getFieldArea().getWidth();
    // Pumps until the animator stops; EXPECT_TRUE on the result checks that it did stop.
    const auto settled = [&p]
    { return katest::TestProcessor::pumpMessagesUntil ([&p]
                                                       { return !p.panel.getAnimator().isAnimating(); }); };

    p.moveTo (0.5);
    EXPECT_EQ (p.panel.getLastMoveMilliseconds(), KaMPE_EnvPanel::riseMilliseconds);
    EXPECT_EQ (p.panel.getBarTarget().getX(), (int) ((float) fw * 0.5f)) << "counted from the panel's edge";
    EXPECT_TRUE (settled());
    EXPECT_EQ (bar.getX(), (int) ((float) fw * 0.5f));
    EXPECT_TRUE (bar.isVisible());

    p.moveTo (0.1);
    EXPECT_EQ (p.panel.getLastMoveMilliseconds(), 0) << "a restart jumps";
    EXPECT_TRUE (settled());
    EXPECT_EQ (bar.getX(), (int) ((float) fw * 0.1f));

    p.panel.setEnabled (false);
    p.moveTo (0.9);
    EXPECT_TRUE (settled());
    EXPECT_EQ (bar.getX(), (int) ((float) fw * 0.1f)) << "a disabled panel keeps the bar still";
}

// The position arrives as text from another object; it could be anything.
TEST (KaMPE_EnvPanel, ThePositionIsReadAsAFiniteFraction)
{
    struct Case
    {
        juce::var value;
        float expected;
    };
    // NaN, the infinities and non-numeric text read as 0; numbers outside [0, 1] clamp, so 2.5
    // gives 1 and −0.5 gives 0; numeric text such as "0.25" is parsed.
    const Case cases[] = {
        { std::numeric_limits<double>::quiet_NaN(), 0.0f },
        { std::numeric_limits<double>::infinity(), 0.0f },
        { "inf", 0.0f },
        { "garbage", 0.0f },
        { 2.5, 1.0f },
        { -0.5, 0.0f },
        { "0.25", 0.25f },
    };

    for (const auto& c : cases)
    {
        Panel p;
        const int fw = p.panel.getFieldArea().getWidth();
        // Starting at 0.6 makes every case a change from the current value: cases that read as 0
        // are falls, and 2.5 is a rise that animates before the bar settles.
        p.moveTo (0.6);
        p.moveTo (c.value);
        EXPECT_EQ (p.panel.getBarTarget().getX(), (int) ((float) fw * c.expected)) << c.value.toString();
        EXPECT_TRUE (katest::TestProcessor::pumpMessagesUntil ([&p]
                                                               { return !p.panel.getAnimator().isAnimating(); }));
        EXPECT_EQ (p.panel.getPositionBar().getX(), (int) ((float) fw * c.expected)) << c.value.toString();
    }
}

TEST (KaMPE_EnvPanel, WithoutAnEngineTheBarFollowsTheFieldsFallbackValue)
{
    KaMPE_EnvPanel panel;
    panel.setSize (540, 300);
    panel.setEngine (nullptr);
    panel.getField().getFallbackPositionValue() = 0.5;
    katest::TestProcessor::pumpMessages (10);
    EXPECT_EQ (panel.getBarTarget().getX(), panel.getFieldArea().getWidth() / 2);
}
