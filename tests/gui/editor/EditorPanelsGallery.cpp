/*
 * Builds the EditorPanels gallery sheet, one row per group. The rows are a meter at six peaks, the
 * input and output panels with fed meters, the randomiser in two base colours, colour buttons with
 * their selector, and the menu bar at two sizes. The helpers make a meter show a chosen peak at
 * once: a block of equal samples is pushed in, then the meter's time slice and timer callback are
 * run directly. Each toggle changed for a picture is set back afterwards.
 */
#include "gui/editor/KaColorChangeButton.h"
#include "gui/editor/KaPluginMenuPanel.h"
#include "gui/editor/KaTrivex_InputPanel.h"
#include "gui/editor/KaTrivex_OutputPanel.h"
#include "gui/editor/KaTrivex_RandomizerPanel.h"
#include "gui/lookandfeel/KaCLAF_ColorButton.h"
#include "support/FakePorts.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

#include <vector>

namespace
{
void showPeak (KaMeter& meter, float peak)
{
    // One window's worth of samples, all equal to peak, so the analysed peak is that value.
    const std::vector<float> block ((size_t) KaMeter::peakWindowLength, peak);
    meter.setSamples (block.data(), (int) block.size());
    // Both steps are called here rather than waiting on the meter's thread and timer, so the level
    // is shown before rendering.
    meter.useTimeSlice();
    meter.timerCallback();
}

void showLevels (KaLevelMeterUnit& unit, float left, float right)
{
    // The unit's own thread may also analyse; a feed of equal blocks gives the same peak either way.
    showPeak (unit.getLeftMeter(), left);
    showPeak (unit.getRightMeter(), right);
}
} // namespace

KATEST_GALLERY_SHEET (EditorPanels)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    // Peaks go past 1.0 up to 4.0, and the label records how many segments are lit.
    for (float peak : { 0.0f, 0.1f, 0.5f, 1.0f, 2.0f, 4.0f })
    {
        KaMeter meter;
        meter.setSize (33, 71);
        // All three band colours are derived from the base colour 0xff59bed2.
        meter.setBandColours (juce::Colour (0xff59bed2).darker (0.55f), juce::Colour (0xff59bed2).brighter (0.1f), juce::Colour (0xff59bed2).brighter (0.99f));
        showPeak (meter, peak);
        sheet.add ("meter peak " + juce::String (peak, 2) + " (" + juce::String (meter.getLitCount()) + " lit)", katest::renderComponent (meter, 2.0f));
    }
    sheet.newRow();

    {
        KaTrivex_InputPanel input (state);
        input.setSize (304, 89);
        input.setBaseColour (juce::Colour (0xff59bed2));
        showLevels (input.getMeterUnit(), 0.5f, 0.7f);
        sheet.add ("input 304 x 89, unlocked", katest::renderComponent (input, 2.0f));

        KaTrivex_OutputPanel output (state);
        output.setSize (400, 89);
        output.setBaseColour (juce::Colour (0xff59bed2));
        // Synchronous notifications let the panel react before it is rendered.
        output.lockButton->setToggleState (true, juce::sendNotificationSync);
        output.bypassButton.setToggleState (true, juce::sendNotificationSync);
        showLevels (output.getMeterUnit(), 1.0f, 1.5f);
        sheet.add ("output 400 x 89, locked, bypass on", katest::renderComponent (output, 2.0f));
        output.lockButton->setToggleState (false, juce::sendNotificationSync);
        output.bypassButton.setToggleState (false, juce::sendNotificationSync);
    }
    sheet.newRow();

    {
        KaTrivex_RandomizerPanel randomizer (state, nullptr, nullptr);
        randomizer.setSize (500, 120);
        randomizer.setBaseColour (juce::Colour (0xff59bed2));
        randomizer.rangeKnobs[2].setValue (0.5, juce::sendNotificationSync);
        randomizer.modDepthToggle.setToggleState (true, juce::sendNotificationSync);
        sheet.add ("randomiser 500 x 120, Mod Depth on, Mod1 range 0.5", katest::renderComponent (randomizer, 2.0f));

        randomizer.setBaseColour (juce::Colour (0xffd2a059));
        sheet.add ("randomiser, base colour 0xffd2a059", katest::renderComponent (randomizer, 2.0f));
        randomizer.rangeKnobs[2].setValue (1.0, juce::sendNotificationSync);
        randomizer.modDepthToggle.setToggleState (false, juce::sendNotificationSync);
    }
    sheet.newRow();

    {
        katest::FakePorts fakes;
        KaCLAF_ColorButton swatchLookAndFeel;
        // The second colour has alpha 0x40, and buttonColourId takes each colour at alpha 0x7f.
        for (auto colour : { juce::Colour (0xff59bed2), juce::Colour (0x40ff0000) })
        {
            KaColorChangeButton button (fakes.callOut);
            button.setLookAndFeel (&swatchLookAndFeel);
            button.setSize (30, 30);
            button.setColour (juce::TextButton::buttonOnColourId, colour);
            button.setColour (juce::TextButton::buttonColourId, colour.withAlpha ((juce::uint8) 0x7f));
            sheet.add ("colour button " + colour.toDisplayString (true), katest::renderComponent (button, 2.0f));
            // Detaches the shared look-and-feel before this iteration's button is destroyed.
            button.setLookAndFeel (nullptr);
        }

        // Uses the button's selector flags, with an edge gap of 4 and a gap of 7 around the colour
        // space.
        juce::ColourSelector selector (KaColorChangeButton::selectorFlags, 4, 7);
        selector.setColour (juce::ColourSelector::backgroundColourId, juce::Colour (0x00000000));
        selector.setCurrentColour (juce::Colour (0xff59bed2));
        selector.setSize (300, 400);
        sheet.add ("its selector 300 x 400", katest::renderComponent (selector));
    }
    sheet.newRow();

    {
        // The preset name is set before the bar is built.
        tp.processor.presetName = "Warm Sweep*";
        KaPluginMenuPanel bar (tp.processor, nullptr);
        bar.setSize (818, 25);
        sheet.add ("menu bar 818 x 25", katest::renderComponent (bar, 2.0f));
        sheet.newRow();
        // dontSendNotification changes only the toggle's state, with no listener called.
        bar.modDepExpButton.setToggleState (true, juce::dontSendNotification);
        bar.setSize (1000, 30);
        sheet.add ("menu bar 1000 x 30, Mod Dep Exp on", katest::renderComponent (bar, 2.0f));
    }
}
