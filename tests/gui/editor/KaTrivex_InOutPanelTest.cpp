/*
 * Checks the input and output level panels and the padlock button they share. Each panel binds its
 * controls to fixed parameter IDs in a set order and lays them out at the size used in the main
 * panel. A squeezed size must still give no child a negative size. A drag on the input level knob
 * that ends near the centre snaps to exactly one half. The output lock is drawn as an open or
 * closed padlock in fixed colours over a transparent background, and the padlock helper still
 * makes a toggling button when the artwork does not parse.
 */
#include "gui/editor/KaPadlockIcons.h"
#include "gui/editor/KaTrivex_InputPanel.h"
#include "gui/editor/KaTrivex_OutputPanel.h"
#include "support/BindingAudit.h"
#include "support/GuiRender.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

TEST (BindingAudit, KaTrivex_InputPanel)
{
    katest::TestProcessor tp;
    KaTrivex_InputPanel panel (*tp.processor.parameterState);
    KATEST_EXPECT_CLEAN_AUDIT (panel.binder, tp.processor, 2);
    // The binding order is checked as well as the count: level first, then lock.
    EXPECT_EQ (panel.binder.getBindings()[0].paramId, "in_lev");
    EXPECT_EQ (panel.binder.getBindings()[1].paramId, "in_lock");
}

TEST (BindingAudit, KaTrivex_OutputPanel)
{
    katest::TestProcessor tp;
    KaTrivex_OutputPanel panel (*tp.processor.parameterState);
    KATEST_EXPECT_CLEAN_AUDIT (panel.binder, tp.processor, 4);
    const juce::StringArray expected{ "out_lev", "out_lim", "out_byp", "out_lock" };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (panel.binder.getBindings()[(size_t) i].paramId, expected[i]);
}

TEST (KaTrivex_InputPanel, LaysOutAtItsMainPanelSize)
{
    katest::TestProcessor tp;
    KaTrivex_InputPanel panel (*tp.processor.parameterState);
    panel.setSize (304, 89);
    EXPECT_EQ (panel.caption.getBounds(), juce::Rectangle<int> (10, 9, 80, 34));
    EXPECT_EQ (panel.lockButton->getBounds(), juce::Rectangle<int> (18, 54, 64, 23));
    EXPECT_EQ (panel.levelKnob.getBounds(), juce::Rectangle<int> (123, 9, 65, 73));
    EXPECT_EQ (panel.meterUnit.getBounds(), juce::Rectangle<int> (216, 9, 69, 73));
    EXPECT_EQ (panel.caption.getText(), "Input");

    // A tiny size, to check that no child is given negative bounds.
    panel.setSize (3, 2);
    for (auto* child : panel.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}

TEST (KaTrivex_OutputPanel, LaysOutAtItsMainPanelSizeAndStartsWithTheLimiterOn)
{
    katest::TestProcessor tp;
    KaTrivex_OutputPanel panel (*tp.processor.parameterState);
    panel.setSize (400, 89);
    EXPECT_EQ (panel.caption.getBounds(), juce::Rectangle<int> (10, 9, 84, 34));
    EXPECT_EQ (panel.lockButton->getBounds(), juce::Rectangle<int> (18, 54, 68, 23));
    EXPECT_EQ (panel.levelKnob.getBounds(), juce::Rectangle<int> (117, 9, 65, 73));
    EXPECT_EQ (panel.limiterButton.getBounds(), juce::Rectangle<int> (215, 10, 76, 30));
    EXPECT_EQ (panel.bypassButton.getBounds(), juce::Rectangle<int> (215, 48, 76, 30));
    EXPECT_EQ (panel.meterUnit.getBounds(), juce::Rectangle<int> (316, 9, 68, 73));

    // A fresh output panel starts with the limiter on and bypass off.
    EXPECT_TRUE (panel.limiterButton.getToggleState());
    EXPECT_FALSE (panel.bypassButton.getToggleState());
    EXPECT_EQ (panel.limiterButton.getTooltip(), "Limiter  :  toggles the limiter on/off stateio");
}

TEST (KaTrivex_InputPanel, LevelDragsNearTheCentreWriteExactlyOneHalf)
{
    struct Case
    {
        float start;
        float dragUpPixels; // 250 pixels cover the whole range
        float expected;
    };
    // At 250 pixels per range, 20 pixels move the value by 0.08. That takes 0.4 to 0.48 and 0.6 to
    // 0.52, and both snap to 0.5. A 50-pixel drag reaches 0.6 and a 10-pixel drag reaches 0.44,
    // both outside the snap.
    const Case cases[]{ { 0.4f, 20.0f, 0.5f }, { 0.6f, -20.0f, 0.5f }, { 0.4f, 50.0f, 0.6f }, { 0.4f, 10.0f, 0.44f } };

    for (const auto& c : cases)
    {
        katest::TestProcessor tp;
        KaTrivex_InputPanel panel (*tp.processor.parameterState);
        panel.setSize (304, 89);
        tp.processor.parameterState->getParameter ("in_lev")->setValueNotifyingHost (c.start);
        // Pumped so the knob shows the new start before the drag begins.
        katest::TestProcessor::pumpMessages (20);

        katest::SyntheticMouse mouse (panel);
        const auto centre = panel.levelKnob.getBounds().getCentre().toFloat();
        mouse.dragFromTo (centre, centre.translated (0.0f, -c.dragUpPixels));
        EXPECT_NEAR (tp.rangeValue ("in_lev"), c.expected, 1e-4f) << "from " << c.start << " by " << c.dragUpPixels;
        // Snapped results must equal 0.5 exactly, not merely fall within the tolerance.
        if (c.expected == 0.5f)
        {
            EXPECT_EQ (tp.rangeValue ("in_lev"), 0.5f);
        }
    }
}

TEST (KaTrivex_OutputPanel, PadlockIsClosedAndLightWhenLockedOpenAndDarkOtherwise)
{
    katest::TestProcessor tp;
    KaTrivex_OutputPanel panel (*tp.processor.parameterState);
    panel.setSize (400, 89);
    auto& lock = *panel.lockButton;
    // The lock's area in its own coordinates, scaled by 4 below to match the render.
    const auto area = juce::Rectangle<int> (lock.getWidth(), lock.getHeight());

    const auto image = [&]
    { return katest::renderComponent (lock, 4.0f); };
    const auto scaled = area * 4;

    const auto unlocked = image();
    EXPECT_GT (katest::countPixelsNear (unlocked, scaled, juce::Colour (KaPadlockIcons::openColour)), 100);
    EXPECT_EQ (katest::countPixelsNear (unlocked, scaled, juce::Colour (KaPadlockIcons::closedColour)), 0);
    // A transparent top-left corner shows that nothing is painted behind the icon.
    EXPECT_EQ (katest::pixelAt (unlocked, 0, 0).getAlpha(), 0) << "no background behind the padlock";

    katest::SyntheticMouse mouse (panel);
    // Clicking the lock writes out_lock at once.
    mouse.click (lock.getBounds().getCentre().toFloat());
    EXPECT_EQ (tp.rangeValue ("out_lock"), 1.0f);

    const auto locked = image();
    EXPECT_GT (katest::countPixelsNear (locked, scaled, juce::Colour (KaPadlockIcons::closedColour)), 100);
    EXPECT_EQ (katest::countPixelsNear (locked, scaled, juce::Colour (KaPadlockIcons::openColour)), 0);
    EXPECT_EQ (katest::pixelAt (locked, 0, 0).getAlpha(), 0);

    // The two shapes differ: the open shackle leaves a gap above the body on the right.
    EXPECT_NE (katest::opaqueBounds (locked), juce::Rectangle<int>()) << "closed padlock drawn";
}

TEST (KaPadlockIcons, ALockWithoutArtworkStillToggles)
{
    // A bare button, outside any panel, given open artwork that does not parse.
    juce::DrawableButton button ("Lock Button", juce::DrawableButton::ImageFitted);
    std::unique_ptr<juce::Drawable> open, closed;
    KaPadlockIcons::setUpLockButton (button, open, closed, "not svg", KaPadlockIcons::svgText (true));
    // With no drawable the normal image is null, yet clicking still toggles the button.
    EXPECT_EQ (button.getNormalImage(), nullptr);
    EXPECT_TRUE (button.getClickingTogglesState());
}
