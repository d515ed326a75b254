/*
 * Draws the small step widgets at twice their size for a gallery sheet, one row per base colour.
 * The widgets are the waveform selector, on a chosen button and on Lock; the popup waveform
 * selector; the randomise/clear pair; and the step on/off strip with a window set. Each widget is
 * built in its own block, so it is rendered and destroyed before the next. No parameters are
 * attached, so toggle states are set directly without notifications.
 */
#include "gui/step/KaStepLfo_WaveSelectPanel.h"
#include "gui/step/KaStepSEQ_StepOnOffPanel.h"
#include "gui/step/KaUI_RndRstButton.h"
#include "gui/step/kaModulator_PopupWaveSelector.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

namespace
{
void addRow (katest::GallerySheet& sheet, const juce::String& colourName, juce::Colour base)
{
    {
        KaStepLfo_WaveSelectPanel selector;
        selector.setSize (300, 24);
        selector.setBaseColour (base);
        selector.getButton (5).setToggleState (true, juce::dontSendNotification);
        sheet.add ("selector, Down (" + colourName + ")", katest::renderComponent (selector, 2.0f));
        // The same selector is rendered a second time after Lock is switched on.
        selector.getLockButton().setToggleState (true, juce::dontSendNotification);
        sheet.add ("selector, Lock (" + colourName + ")", katest::renderComponent (selector, 2.0f));
    }
    {
        kaModulator_PopupWaveSelector popup;
        popup.setSize (260, 40);
        popup.setBaseColour (base);
        popup.showWaveform (7);
        sheet.add ("popup, DownC1 (" + colourName + ")", katest::renderComponent (popup, 2.0f));
    }
    {
        KaUI_RndRstButton pair;
        pair.setSize (48, 20);
        pair.setBaseColour (base);
        sheet.add ("randomise/clear (" + colourName + ")", katest::renderComponent (pair, 2.0f));
    }
    {
        KaStepSEQ_StepOnOffPanel onOff;
        onOff.setSize (400, 14);
        onOff.setBaseColour (base);
        for (int i = 0; i < 16; ++i)
            onOff.getSwitch (i).setToggleState (i != 2 && i != 3 && i != 8 && i != 14, juce::dontSendNotification);
        // The caption reads this start and size as the window from step 15 round to step 4.
        onOff.setWindow (14, 5);
        sheet.add ("on/off, 3 4 9 15 off, window 15..4 (" + colourName + ")", katest::renderComponent (onOff, 2.0f));
    }
    sheet.newRow();
}
} // namespace

KATEST_GALLERY_SHEET (StepWidgets)
{
    addRow (sheet, "default", juce::Colour (0xff59bed2));
    addRow (sheet, "orange", juce::Colour (0xffe0913a));
}
