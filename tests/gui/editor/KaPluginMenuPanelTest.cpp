/*
 * Checks the plugin's top menu bar: the layout of its ten children at two bar sizes, which buttons
 * pass clicks to the listener given at construction, how the preset caption follows the
 * processor's preset name, the mod-depth-exponent toggle reaching every depth curve, and colours
 * that ignore a base colour change. Each test builds a fresh processor and panel. The panel is
 * sized before any click or render so that child bounds are real. Clicks go through a synthetic
 * mouse at each child's centre, and asynchronous updates are reached by pumping the message loop.
 */
#include "gui/editor/KaPluginMenuPanel.h"
#include "support/GuiRender.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Collects the component IDs of clicked buttons in click order, so a test can compare the whole
// sequence with the expected IDs.
struct ClickRecorder : juce::Button::Listener
{
    juce::StringArray ids;
    void buttonClicked (juce::Button* button) override { ids.add (button->getComponentID()); }
};

// Returns the bounds of the ten children in the same order as the expected rectangles of the
// layout test, with the version label first and undo and redo last.
std::vector<juce::Rectangle<int>> childBounds (KaPluginMenuPanel& bar)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (auto* b : { &bar.versionLabel, &bar.menuButton, &bar.presetButton, &bar.previousButton, &bar.nextButton, &bar.saveButton, &bar.saveAsButton, &bar.modDepExpButton, &bar.undoButton, &bar.redoButton })
        bounds.push_back (b->getBounds());
    return bounds;
}

/** Bright pixels in the right half of the arrow's inner area minus those in its left half: a
    "<" triangle has its base, and so most of its area, on the right. */
int arrowRightHeaviness (const juce::Image& image, juce::Rectangle<int> area)
{
    // Shrinks the area by a fifth of its size on each side so that only the glyph is counted, not
    // the button border. For example, the 19 x 23 previous button at 4x is 76 x 92, loses 15 and
    // 18 pixels per side, and leaves 46 x 56.
    const auto inner = area.reduced (area.getWidth() / 5, area.getHeight() / 5);
    int balance = 0;
    // A red channel above 0x30 marks a bright glyph pixel. Pixels on or right of the centre column
    // add one and the rest subtract one.
    for (int y = inner.getY(); y < inner.getBottom(); ++y)
        for (int x = inner.getX(); x < inner.getRight(); ++x)
            if (katest::pixelAt (image, x, y).getRed() > 0x30)
                balance += x >= inner.getCentreX() ? 1 : -1;
    return balance;
}
} // namespace

TEST (KaPluginMenuPanel, LaysOutItsTenChildren)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        int width, height;
        std::vector<R> expected;
    };
    // Expected rectangles for each size, in childBounds order. Positions grow with the bar's
    // width: the menu button moves from x 172 at width 818 to x 210 at width 1000.
    const Case cases[]{
        { 818, 25, { R (2, 1, 78, 23), R (172, 1, 49, 23), R (226, 1, 209, 23), R (438, 1, 19, 23), R (460, 1, 19, 23), R (484, 1, 48, 23), R (537, 1, 63, 23), R (628, 1, 82, 23), R (730, 2, 41, 22), R (776, 2, 41, 22) } },
        { 1000, 30, { R (3, 1, 95, 28), R (210, 1, 60, 28), R (276, 1, 255, 28), R (535, 1, 23, 28), R (562, 1, 23, 28), R (591, 1, 59, 28), R (656, 1, 77, 28), R (768, 1, 100, 28), R (893, 2, 50, 27), R (949, 2, 50, 27) } },
    };
    for (const auto& c : cases)
    {
        katest::TestProcessor tp;
        // A null listener is accepted, so the layout can be checked with nothing listening.
        KaPluginMenuPanel bar (tp.processor, nullptr);
        bar.setSize (c.width, c.height);
        EXPECT_EQ (childBounds (bar), c.expected) << c.width << " x " << c.height;
    }
}

TEST (KaPluginMenuPanel, CommandClicksReachTheListenerAndTheVersionTakesNone)
{
    katest::TestProcessor tp;
    ClickRecorder recorder;
    KaPluginMenuPanel bar (tp.processor, &recorder);
    bar.setSize (818, 25);
    EXPECT_EQ (bar.versionLabel.getButtonText(), "ver 1.1.2");

    katest::SyntheticMouse mouse (bar);
    // The mod-depth-exponent button is not clicked here. The version label is clicked first but
    // must add no ID.
    for (auto* b : { &bar.versionLabel, &bar.menuButton, &bar.presetButton, &bar.previousButton, &bar.nextButton, &bar.saveButton, &bar.saveAsButton, &bar.undoButton, &bar.redoButton })
        mouse.click (b->getBoundsInParent().toFloat().getCentre());
    // There are eight IDs for nine clicks because the version label gives none, and the IDs arrive
    // in click order.
    EXPECT_EQ (recorder.ids, (juce::StringArray{ "menu", "preset", "preset_left", "preset_right", "save", "saveas", "undo", "redo" }));
    EXPECT_EQ (bar.previousButton.getButtonText(), "<");
    // Both arrows carry the same "<" text. The next arrow points right only in how it is drawn,
    // which the mirror test checks.
    EXPECT_EQ (bar.nextButton.getButtonText(), "<");
    EXPECT_EQ (bar.saveAsButton.getTooltip(), "Save as  :  creats a preset with a new name");
}

TEST (KaPluginMenuPanel, TheNextArrowIsMirroredToPointRight)
{
    // Kept alive for the whole test so that the render below uses the look-and-feel this scoped
    // object sets up.
    const katest::ScopedDefaultLookAndFeel embedded;
    katest::TestProcessor tp;
    KaPluginMenuPanel bar (tp.processor, nullptr);
    bar.setSize (818, 25);
    // The panel is rendered at 4x scale, so child bounds are multiplied by 4 to find each child in
    // the image.
    const auto image = katest::renderComponent (bar, 4.0f);
    // A margin of 40 pixels stops a nearly symmetric glyph from passing. A positive balance means
    // more bright area on the right, as a left-pointing triangle has.
    EXPECT_GT (arrowRightHeaviness (image, bar.previousButton.getBounds() * 4), 40) << "points left";
    EXPECT_LT (arrowRightHeaviness (image, bar.nextButton.getBounds() * 4), -40) << "points right";
}

TEST (KaPluginMenuPanel, PresetButtonFollowsTheNameButKeepsItOverAnEmptyOne)
{
    katest::TestProcessor tp;
    // With an empty name at construction, the panel falls back to the "Preset" caption.
    tp.processor.presetName = "";
    KaPluginMenuPanel bar (tp.processor, nullptr);
    EXPECT_EQ (bar.presetButton.getButtonText(), "Preset");

    tp.processor.presetName = "Warm Sweep";
    // The caption follows the name asynchronously, so messages are pumped before the check.
    katest::TestProcessor::pumpMessages (20);
    EXPECT_EQ (bar.presetButton.getButtonText(), "Warm Sweep");

    // Clearing the name later keeps the last non-empty caption instead of going back to "Preset".
    tp.processor.presetName = "";
    katest::TestProcessor::pumpMessages (20);
    EXPECT_EQ (bar.presetButton.getButtonText(), "Warm Sweep");
}

TEST (KaPluginMenuPanel, ModDepExpSwitchesTheFlagAndAllSixDepthCurvesAndBack)
{
    katest::TestProcessor tp;
    KaPluginMenuPanel bar (tp.processor, nullptr);
    bar.setSize (818, 25);
    katest::SyntheticMouse mouse (bar);

    // Checks the processor's atomic flag, the button's toggle state, the depth curves of five
    // filter engines and the amp, six curves in all. A click that updates only some of them fails
    // with the engine named in the message.
    const auto expectAll = [&] (bool on, const char* when)
    {
        EXPECT_EQ (tp.processor.modDepExp.load(), on) << when;
        EXPECT_EQ (bar.modDepExpButton.getToggleState(), on) << when;
        for (int mode = 0; mode < 5; ++mode)
            EXPECT_EQ (tp.processor.engine->getFilterEngine (mode)->isDepthCurveOn(), on) << when << ", filter engine " << mode;
        EXPECT_EQ (tp.processor.engine->getAmp()->isDepthCurveOn(), on) << when << ", amp/pan";
    };

    expectAll (false, "new instance");
    // Each click toggles the flag, the button and all six curves together.
    mouse.click (bar.modDepExpButton.getBounds().toFloat().getCentre());
    expectAll (true, "one click");
    mouse.click (bar.modDepExpButton.getBounds().toFloat().getCentre());
    expectAll (false, "two clicks");
}

TEST (KaPluginMenuPanel, KeepsItsColoursWhenTheBaseColourChanges)
{
    katest::TestProcessor tp;
    KaPluginMenuPanel bar (tp.processor, nullptr);
    // The text colour is captured before the change so the check shows that setBaseColour leaves
    // it alone.
    const auto before = bar.menuButton.findColour (juce::TextButton::textColourOffId);
    bar.setBaseColour (juce::Colours::red);
    EXPECT_EQ (bar.menuButton.findColour (juce::TextButton::textColourOffId), before);
    // The button face stays opaque black and the mod-depth-exponent text stays a fixed grey,
    // whatever the base colour.
    EXPECT_EQ (bar.menuButton.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (bar.modDepExpButton.findColour (juce::TextButton::textColourOffId).getARGB(), 0xff585858u);
}
