/*
 * Tests the popup waveform selector a step panel opens: which button is lit, how the buttons are
 * laid out, and how a choice reaches a step's two sliders. Step binds a value slider and a
 * waveform slider to step 5's parameters as a panel does. A test can then see the drawn shape (the
 * value slider's suffix) change at once and the waveform parameter follow after messages are
 * pumped.
 */
#include "gui/step/kaModulator_PopupWaveSelector.h"
#include "StepTestSupport.h"
#include "gui/KaParamBinder.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
void pump (int ms = 40)
{
    katest::TestProcessor::pumpMessages (ms);
}

std::vector<int> lit (kaModulator_PopupWaveSelector& popup)
{
    // Collects the buttons into a vector that katest::litButtons can index and read.
    std::vector<juce::Button*> buttons;
    for (int i = 0; i < kaModulator_PopupWaveSelector::numButtons; ++i)
        buttons.push_back (&popup.getButton (i));
    return katest::litButtons (buttons);
}

/** One step's two sliders, bound as a step panel binds them. */
struct Step
{
    explicit Step (katest::TestProcessor& tp)
        : binder (*tp.processor.parameterState)
    {
        valueSlider.setSliderStyle (juce::Slider::LinearVertical);
        binder.bind (valueSlider, "m1_sseq_vl5");
        binder.bind (waveSlider, "m1_sseq_w5");
        valueSlider.setTextValueSuffix ("7");
        // sendNotificationSync pushes waveform 7 through the binder, so after a pump the parameter
        // also reads 7, matching the suffix.
        waveSlider.setValue (7.0, juce::sendNotificationSync);
    }

    juce::Slider valueSlider, waveSlider;
    KaParamBinder binder;
};
} // namespace

TEST (kaModulator_PopupWaveSelector, AChoiceGivesTheStepItsShapeAtOnceAndItsParameterAfterAPump)
{
    katest::TestProcessor tp;
    Step step (tp);
    pump();
    ASSERT_EQ (tp.rangeValue ("m1_sseq_w5"), 7.0f);

    kaModulator_PopupWaveSelector popup;
    popup.setSize (260, 40);
    popup.showWaveform (7);
    popup.targetValueSlider = &step.valueSlider;
    popup.targetWaveSlider = &step.waveSlider;
    EXPECT_EQ (lit (popup), std::vector<int> ({ 7 })) << "\"DownC1\"";
    EXPECT_EQ (popup.getButton (7).getButtonText(), "DownC1");

    katest::SyntheticMouse mouse (popup);
    mouse.click (popup.getButtonArea (12).getCentre().toFloat());
    EXPECT_EQ (step.valueSlider.getTextValueSuffix(), "12") << "the shape changes at once";
    EXPECT_EQ (tp.rangeValue ("m1_sseq_w5"), 7.0f) << "the parameter follows asynchronously";
    pump();
    EXPECT_EQ (tp.rangeValue ("m1_sseq_w5"), 12.0f);
    EXPECT_EQ (lit (popup), std::vector<int> ({ 12 }));

    // Counts parameter changes from here on; clicking the lit button a second time must cause
    // none.
    katest::ParameterChangeCounter counter (*tp.processor.parameterState, "m1_sseq_w5");
    mouse.click (popup.getButtonArea (12).getCentre().toFloat());
    pump();
    EXPECT_EQ (counter.changes.load(), 0) << "choosing the lit waveform again changes nothing";
    EXPECT_EQ (lit (popup), std::vector<int> ({ 12 }));
}

TEST (kaModulator_PopupWaveSelector, WithoutBothTargetsOnlyItsOwnSelectionMoves)
{
    katest::TestProcessor tp;
    Step step (tp);
    pump();

    kaModulator_PopupWaveSelector popup;
    popup.setSize (260, 40);
    popup.showWaveform (7);
    popup.targetValueSlider = &step.valueSlider; // the waveform slider is missing

    // With only one target the popup still lights button 3 and reports it, but neither the suffix
    // nor the parameter moves.
    popup.getButton (3).setToggleState (true, juce::sendNotification);
    pump();
    EXPECT_EQ (popup.getCurrentIndex(), 3);
    EXPECT_EQ (lit (popup), std::vector<int> ({ 3 }));
    EXPECT_EQ (step.valueSlider.getTextValueSuffix(), "7");
    EXPECT_EQ (tp.rangeValue ("m1_sseq_w5"), 7.0f);
}

TEST (kaModulator_PopupWaveSelector, TargetsThatGoAwayLeaveAPopupThatTouchesNothing)
{
    kaModulator_PopupWaveSelector popup;
    popup.setSize (260, 40);
    {
        juce::Slider valueSlider, waveSlider;
        popup.targetValueSlider = &valueSlider;
        popup.targetWaveSlider = &waveSlider;
    }
    // The targets are SafePointers and read null once the sliders are destroyed; a later choice
    // then only moves the popup's own index.
    EXPECT_EQ (popup.targetValueSlider.getComponent(), nullptr);
    EXPECT_EQ (popup.targetWaveSlider.getComponent(), nullptr);

    popup.getButton (9).setToggleState (true, juce::sendNotification);
    pump();
    EXPECT_EQ (popup.getCurrentIndex(), 9);
}

TEST (kaModulator_PopupWaveSelector, OpensOnTheNearestWaveformAndLaysOutThirteenButtons)
{
    // Pairs of requested and lit waveform. Values above 12 light 12 and values below 0 light 0, so
    // any request lights exactly one button.
    const std::pair<int, int> opening[] = { { 15, 12 }, { 13, 12 }, { -3, 0 }, { 0, 0 }, { 12, 12 }, { 4, 4 } };
    for (const auto& [waveform, shown] : opening)
    {
        kaModulator_PopupWaveSelector popup;
        popup.showWaveform (waveform);
        EXPECT_EQ (lit (popup), std::vector<int> ({ shown })) << "waveform " << waveform;
        EXPECT_EQ (popup.getCurrentIndex(), shown) << "waveform " << waveform;
    }

    struct Case
    {
        int width, buttonWidth, firstX;
    };
    // Buttons take equal whole-pixel widths. 260 / 13 gives 20 each from x 0. 250 / 13 rounds down
    // to 19, leaving 3 pixels, of which 1 goes before the first button. Width 0 gives empty
    // buttons.
    for (const auto& c : { Case{ 260, 20, 0 }, Case{ 250, 19, 1 }, Case{ 0, 0, 0 } })
    {
        kaModulator_PopupWaveSelector popup;
        popup.setSize (c.width, 30);
        for (int i = 0; i < kaModulator_PopupWaveSelector::numButtons; ++i)
            EXPECT_EQ (popup.getButton (i).getBounds(), juce::Rectangle<int> (c.firstX + i * c.buttonWidth, 0, c.buttonWidth, 30))
                << "width " << c.width << ", button " << i;
    }
    // Lock is not among the popup's choices, and the text at index 12 is Bias.
    EXPECT_FALSE (kaModulator_PopupWaveSelector::getButtonTexts().contains ("Lock"));
    EXPECT_EQ (kaModulator_PopupWaveSelector::getButtonTexts()[12], "Bias");
}
