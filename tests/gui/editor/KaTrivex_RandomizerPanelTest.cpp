/*
 * Tests the randomiser panel built from the processor's parameter state and an optional button
 * listener, the third constructor argument. The panel has a caption, two option toggles and six
 * section columns, each with a label, a pair of momentary random and clear buttons and a range
 * knob. The tests audit its eight bindings, pin the layout at 500 by 120, check that degenerate
 * sizes never give negative rectangles, check that pair clicks reach the listener by component ID
 * and that nothing is reported without a listener, and check that a base colour recolours
 * everything except the caption.
 */
#include "gui/editor/KaTrivex_RandomizerPanel.h"
#include "support/BindingAudit.h"
#include "support/GuiRender.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ClickRecorder : juce::Button::Listener
{
    juce::StringArray ids;
    // Records the component ID of each clicked button in click order.
    void buttonClicked (juce::Button* button) override { ids.add (button->getComponentID()); }
};
} // namespace

TEST (BindingAudit, KaTrivex_RandomizerPanel)
{
    katest::TestProcessor tp;
    KaTrivex_RandomizerPanel panel (*tp.processor.parameterState, nullptr, nullptr);
    KATEST_EXPECT_CLEAN_AUDIT (panel.binder, tp.processor, 8);
}

TEST (KaTrivex_RandomizerPanel, LaysOutAtFiveHundredByHundredTwenty)
{
    katest::TestProcessor tp;
    KaTrivex_RandomizerPanel panel (*tp.processor.parameterState, nullptr, nullptr);
    panel.setSize (500, 120);

    EXPECT_EQ (panel.caption.getBounds(), juce::Rectangle<int> (6, 13, 96, 42));
    EXPECT_EQ (panel.modDepthToggle.getBounds(), juce::Rectangle<int> (21, 62, 66, 26));
    EXPECT_EQ (panel.fxTypeToggle.getBounds(), juce::Rectangle<int> (21, 89, 66, 26));
    for (int i = 0; i < KaTrivex_RandomizerPanel::numSections; ++i)
    {
        // The columns start at x = 117 and are 63 px apart; at 58 px wide that leaves a 5 px gap,
        // so column 5 starts at 117 + 315 = 432.
        const int x = 117 + 63 * i;
        EXPECT_EQ (panel.sectionLabels[(size_t) i].getBounds(), juce::Rectangle<int> (x, 15, 58, 26)) << "column " << i;
        EXPECT_EQ (panel.pairs[(size_t) i].getBounds(), juce::Rectangle<int> (x, 50, 58, 25)) << "column " << i;
        EXPECT_EQ (panel.rangeKnobs[(size_t) i].getBounds(), juce::Rectangle<int> (x, 89, 58, 21)) << "column " << i;
    }
    // The pair's buttons are placed in the pair's own coordinates: two 27 px buttons with 1 px at
    // the left edge and 2 px between them.
    EXPECT_EQ (panel.pairs[0].randomButton.getBounds(), juce::Rectangle<int> (1, 0, 27, 25));
    EXPECT_EQ (panel.pairs[0].clearButton.getBounds(), juce::Rectangle<int> (30, 0, 27, 25));
}

TEST (KaTrivex_RandomizerPanel, DegenerateSizesGiveNoNegativeRectangles)
{
    katest::TestProcessor tp;
    KaTrivex_RandomizerPanel panel (*tp.processor.parameterState, nullptr, nullptr);
    for (auto size : { juce::Point<int> (0, 120), juce::Point<int> (500, 0), juce::Point<int> (500, 30), juce::Point<int> (0, 0) })
    {
        panel.setSize (size.x, size.y);
        for (auto* child : panel.getChildren())
            EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << size.toString() << " " << child->getComponentID();
        if (size.x == 0)
        {
            EXPECT_EQ (panel.sectionLabels[0].getWidth(), 0);
        }
        if (size.y == 0)
        {
            EXPECT_EQ (panel.rangeKnobs[0].getHeight(), 0);
        }
    }
    // At 2 px high only the 1 px minimum gaps fit, so the knobs get nothing while the gap below
    // the labels stays at 1 px.
    panel.setSize (500, 2); // the 1-pixel minimum gaps alone pass the knobs' bottom line
    EXPECT_EQ (panel.rangeKnobs[0].getHeight(), 0) << "too short for the knobs";
    EXPECT_EQ (panel.pairs[0].getY() - panel.sectionLabels[0].getBottom(), 1);
}

TEST (KaTrivex_RandomizerPanel, PairClicksReachTheListenerByComponentId)
{
    katest::TestProcessor tp;
    ClickRecorder recorder;
    KaTrivex_RandomizerPanel panel (*tp.processor.parameterState, nullptr, &recorder);
    panel.setSize (500, 120);

    katest::SyntheticMouse mouse (panel);
    // Index 4 is the column whose pair IDs end in fx1.
    auto& fx1 = panel.pairs[4];
    for (auto* button : { &fx1.randomButton, &fx1.clearButton })
        mouse.click (panel.getLocalPoint (button, button->getLocalBounds().getCentre()).toFloat());
    EXPECT_EQ (recorder.ids, (juce::StringArray{ "rnd_fx1", "clr_fx1" }));
    // The random button is momentary: it does not stay toggled on after the click.
    EXPECT_FALSE (fx1.randomButton.getToggleState()) << "momentary";

    KaTrivex_RandomizerPanel silent (*tp.processor.parameterState, nullptr, nullptr);
    silent.setSize (500, 120);
    katest::SyntheticMouse silentMouse (silent);
    // Point (131, 62) lies on the first column's random button (pair at x 117, button from local x
    // 1 to 28, y 50 to 75); with a null listener the click must add nothing.
    silentMouse.click ({ 131.0f, 62.0f });
    EXPECT_EQ (recorder.ids.size(), 2);
}

TEST (KaTrivex_RandomizerPanel, KnobsAndTogglesFollowTheirParameters)
{
    katest::TestProcessor tp;
    KaTrivex_RandomizerPanel panel (*tp.processor.parameterState, nullptr, nullptr);
    panel.setSize (500, 120);

    panel.rangeKnobs[4].setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tp.rangeValue ("rndrg_f1"), 0.5f);
    // The knob writes its parameter at 0.5 while the processor's copy for that column reads 0.25.
    EXPECT_FLOAT_EQ (tp.processor.randomRanges[4], 0.25f);

    katest::SyntheticMouse mouse (panel);
    mouse.click (panel.modDepthToggle.getBounds().getCentre().toFloat());
    EXPECT_TRUE (panel.modDepthToggle.getToggleState());
    EXPECT_EQ (tp.rangeValue ("rndopt_m"), 1.0f);

    // A host write of the normalised maximum must reach the toggle after the messages are pumped.
    tp.processor.parameterState->getParameter ("rndopt_f")->setValueNotifyingHost (1.0f);
    katest::TestProcessor::pumpMessages (50);
    EXPECT_TRUE (panel.fxTypeToggle.getToggleState());
}

TEST (KaTrivex_RandomizerPanel, ABaseColourChangeRecoloursAllButTheCaption)
{
    katest::TestProcessor tp;
    KaTrivex_RandomizerPanel panel (*tp.processor.parameterState, nullptr, nullptr);
    // The caption's colours are saved first, so the test can show that setBaseColour leaves them
    // alone.
    const auto captionText = panel.caption.findColour (juce::Label::textColourId);
    const auto captionFrame = panel.caption.findColour (juce::Label::backgroundColourId);
    EXPECT_EQ (panel.rangeKnobs[0].findColour (juce::Slider::backgroundColourId), juce::Colour (0xff2f3337));

    const juce::Colour base (0xffc04020);
    panel.setBaseColour (base);
    // All six columns are recoloured: knob, label and both pair buttons.
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (panel.rangeKnobs[i].findColour (juce::Slider::backgroundColourId).getARGB(), 0x00161616u);
        EXPECT_EQ (panel.rangeKnobs[i].findColour (juce::Slider::textBoxTextColourId), katest::designBrighter (base, 0.2f));
        EXPECT_EQ (panel.sectionLabels[i].findColour (juce::Label::backgroundColourId), katest::designBrighter (base, 0.3f));
        EXPECT_EQ (panel.pairs[i].randomButton.findColour (juce::TextButton::buttonColourId), base.withAlpha ((juce::uint8) 0x66));
        EXPECT_EQ (panel.pairs[i].clearButton.findColour (juce::TextButton::textColourOffId), base.withAlpha ((juce::uint8) 0xb3));
    }
    EXPECT_EQ (panel.fxTypeToggle.findColour (juce::TextButton::textColourOnId), katest::designBrighter (base, 0.1f));
    EXPECT_EQ (panel.caption.findColour (juce::Label::textColourId), captionText);
    EXPECT_EQ (panel.caption.findColour (juce::Label::backgroundColourId), captionFrame);
}
