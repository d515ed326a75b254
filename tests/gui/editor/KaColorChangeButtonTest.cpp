/*
 * Tests the colour button that opens a ColourSelector in a call-out through the fake call-out
 * port. The rig places the button inside a parent, and open clicks on it and returns whatever
 * content the port last received as a selector. Later tests set colours on that selector and pump
 * messages to see the choice reach the button's colour, its two button colours and its Value.
 */
#include "gui/editor/KaColorChangeButton.h"
#include "support/FakePorts.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ColourButtonRig
{
    katest::FakePorts fakes;
    juce::Component parent;
    // Held in a unique_ptr so a test can destroy the button before the rig; fakes is declared
    // first because the button is given its call-out port.
    std::unique_ptr<KaColorChangeButton> button = std::make_unique<KaColorChangeButton> (fakes.callOut);

    ColourButtonRig()
    {
        parent.setSize (100, 40);
        parent.addAndMakeVisible (*button);
        button->setBounds (10, 10, 20, 20);
    }

    juce::ColourSelector* open()
    {
        katest::SyntheticMouse mouse (parent);
        // (20, 20) is the centre of the button placed at 10, 10 with size 20 x 20.
        mouse.click ({ 20.0f, 20.0f });
        // Null if the last content is not a ColourSelector.
        return dynamic_cast<juce::ColourSelector*> (fakes.callOut.lastContent());
    }
};
} // namespace

TEST (KaColorChangeButton, OpensATransparentSelectorAtTheCurrentColour)
{
    ColourButtonRig rig;
    EXPECT_TRUE (rig.button->colourValue.getValue().isVoid());
    rig.button->currentColour = juce::Colour (0x8059bed2);

    auto* selector = rig.open();
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getName(), "background");
    EXPECT_EQ (selector->getCurrentColour(), juce::Colour (0x8059bed2)) << "alpha kept";
    EXPECT_EQ (selector->getWidth(), 300);
    EXPECT_EQ (selector->getHeight(), 400);
    EXPECT_EQ (selector->findColour (juce::ColourSelector::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (KaColorChangeButton::selectorFlags, 27);
    EXPECT_EQ (rig.fakes.callOut.shown.back().screenArea, rig.button->getScreenBounds());
    EXPECT_TRUE (rig.button->colourValue.getValue().isVoid()) << "opening chooses nothing";
}

TEST (KaColorChangeButton, AChoiceBecomesTheColourTheSwatchAndTheValue)
{
    struct Case
    {
        juce::uint32 chosen;
        int storedInt;
        juce::uint32 swatch;
    };
    // 0xffff0000 read as a signed int is -65536; in both cases the swatch keeps the RGB with alpha
    // set to 0x7f.
    for (const auto& c : { Case{ 0x40123456, 0x40123456, 0x7f123456 }, Case{ 0xffff0000, -65536, 0x7fff0000 } })
    {
        ColourButtonRig rig;
        auto* selector = rig.open();
        ASSERT_NE (selector, nullptr);
        selector->setCurrentColour (juce::Colour (c.chosen));
        // The choice arrives as a change message, so nothing is checked until messages are pumped.
        katest::TestProcessor::pumpMessages (20);

        EXPECT_EQ (rig.button->currentColour.getARGB(), c.chosen);
        EXPECT_EQ (rig.button->findColour (juce::TextButton::buttonOnColourId).getARGB(), c.chosen);
        EXPECT_EQ (rig.button->findColour (juce::TextButton::buttonColourId).getARGB(), c.swatch);
        EXPECT_EQ ((int) rig.button->colourValue.getValue(), c.storedInt);
    }
}

TEST (KaColorChangeButton, QuickChangesEndAtTheLastColour)
{
    ColourButtonRig rig;
    auto* selector = rig.open();
    ASSERT_NE (selector, nullptr);
    for (juce::uint32 argb : { 0xff101010u, 0xff202020u, 0xff303030u, 0xc0a0b0c0u })
        selector->setCurrentColour (juce::Colour (argb));
    katest::TestProcessor::pumpMessages (20);
    EXPECT_EQ (rig.button->currentColour.getARGB(), 0xc0a0b0c0u);
}

TEST (KaColorChangeButton, DestroyingTheButtonClosesItsCallOutsAndStopsListening)
{
    ColourButtonRig rig;
    auto* first = rig.open();
    auto* second = rig.open();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    second->setCurrentColour (juce::Colours::orange); // its change message is still queued

    // Both call-outs are still open here.
    rig.button.reset();
    EXPECT_TRUE (rig.fakes.callOut.shown.empty()) << "every call-out the button opened is closed";
    katest::TestProcessor::pumpMessages (20); // nothing may reach the destroyed button
}
