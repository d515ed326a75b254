/*
 * Checks the randomise/clear button pair from the outside. A synthetic mouse clicks the centres of
 * the areas the pair reports, and a ClickCounter records which button reached the listener that
 * setIds registered. Other tests fix the colours and tooltips both buttons keep for any base
 * colour, and the bounds each button gets when the pair is sized.
 */
#include "gui/step/KaUI_RndRstButton.h"
#include "StepTestSupport.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

TEST (KaUI_RndRstButton, ReachesItsListenerOnceByTheIdsOfItsSuffix)
{
    KaUI_RndRstButton pair;
    pair.setSize (100, 24);
    katest::ClickCounter editor;
    // setIds runs twice with the same listener and suffix, yet the first click must arrive exactly
    // once, so a repeated call must not register the listener a second time.
    pair.setIds (&editor, "steponoff");
    pair.setIds (&editor, "steponoff");

    katest::SyntheticMouse mouse (pair);
    mouse.click (pair.getClearArea().getCentre().toFloat());
    ASSERT_EQ (editor.clicked.size(), 1u) << "one registration however often setIds ran";
    EXPECT_EQ (editor.clicked[0]->getComponentID(), "rst_steponoff");
    EXPECT_EQ (editor.clicked[0]->getButtonText(), "C");

    mouse.click (pair.getRandomiseArea().getCentre().toFloat());
    ASSERT_EQ (editor.clicked.size(), 2u);
    EXPECT_EQ (editor.clicked[1]->getComponentID(), "rnd_steponoff");
    EXPECT_EQ (editor.clicked[1]->getButtonText(), "R");
    EXPECT_FALSE (pair.getRandomiseButton().getToggleState()) << "momentary";

    // editor is declared after pair, so it is destroyed first; removing it here leaves neither
    // button holding a pointer to a destroyed listener.
    pair.getRandomiseButton().removeListener (&editor);
    pair.getClearButton().removeListener (&editor);
}

TEST (KaUI_RndRstButton, KeepsItsColoursAndTooltipsWhateverTheBaseColour)
{
    KaUI_RndRstButton pair;
    pair.setBaseColour (juce::Colour (0xffd24a4a));
    for (auto* b : { &pair.getRandomiseButton(), &pair.getClearButton() })
    {
        EXPECT_EQ (b->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffdddddd));
        EXPECT_EQ (b->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffdddddd));
        EXPECT_EQ (b->findColour (juce::TextButton::textColourOnId), juce::Colour (0xff080808));
        EXPECT_EQ (b->findColour (juce::TextButton::textColourOffId), juce::Colour (0xffdddddd));
    }
    EXPECT_EQ (pair.getRandomiseButton().getTooltip(), "Randomize  :   randomize target param velues");
    EXPECT_EQ (pair.getClearButton().getTooltip(), "Clear  :   initialize target param velues");
}

TEST (KaUI_RndRstButton, SplitsItsWidthIntoTwoButtonsAndAGap)
{
    struct Case
    {
        int width;
        int rx, rw, cx, cw;
    };
    // Each case gives the expected x and width of the randomise and clear buttons. At width 100
    // randomise covers x 0 to 48 and clear starts at 53 with width 47, leaving a gap of 5. At 37
    // the buttons are 17 and 18 wide with a gap of 1 between x 18 and 19. At 0 both collapse to
    // empty rectangles.
    for (const auto& c : { Case{ 100, 0, 48, 53, 47 }, Case{ 37, 1, 17, 19, 18 }, Case{ 0, 0, 0, 0, 0 } })
    {
        KaUI_RndRstButton pair;
        pair.setSize (c.width, 20);
        EXPECT_EQ (pair.getRandomiseButton().getBounds(), juce::Rectangle<int> (c.rx, 0, c.rw, 20)) << "width " << c.width;
        EXPECT_EQ (pair.getClearButton().getBounds(), juce::Rectangle<int> (c.cx, 0, c.cw, 20)) << "width " << c.width;
    }
}
