/*
 * Renders the FX section into a gallery sheet under eight settings, then once with a delay knob
 * held down. hostSets writes each parameter from its range value through setValueNotifyingHost, as
 * host automation would. Each look selects the unit, routing, type and power, then its knob and
 * button values; timerCallback and a message pump let the section take up the changes before it is
 * rendered at twice its size.
 */
#include "gui/editor/KaTrivex_FxPanelMain.h"
#include "support/Gallery.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

namespace
{
void hostSets (katest::TestProcessor& tp, const juce::String& id, float rangeValue)
{
    auto* parameter = tp.processor.parameterState->getParameter (id);
    // convertTo0to1 maps the range value to the normalised value the setter expects, so looks give
    // types and unit indexes as plain numbers.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rangeValue));
}

struct Look
{
    const char* caption;
    // Zero-based: unit 1 uses the "fx2_" parameters.
    int unit;
    int type;
    bool on;
    std::initializer_list<std::pair<const char*, float>> values;
};
} // namespace

KATEST_GALLERY_SHEET (FxSection)
{
    katest::TestProcessor tp;
    KaTrivex_FxPanelMain section (*tp.processor.parameterState);
    section.setSize (392, 262);
    section.setBaseColour (juce::Colour (0xff59bed2));

    const Look looks[]{
        { "FX1 Simple Delay, sync on, LP", 0, 0, true, { { "k1", 0.3f }, { "k2", 0.7f }, { "k3", 0.45f }, { "k4", 0.9f }, { "b1", 1.0f }, { "mix", 0.35f } } },
        { "FX1 PingPong Delay, Ping synced", 0, 1, true, { { "k1", 0.6f }, { "k2", 0.2f }, { "b1", 1.0f }, { "b2", 0.0f }, { "b4", 1.0f } } },
        { "FX1 Freq Shifter (knob 4 and buttons unused)", 0, 10, true, { { "k1", 0.8f }, { "mix", 1.0f } } },
        { "FX1 EnvShaper (knob 4 \"----\")", 0, 14, true, { { "k1", 0.1f }, { "b1", 1.0f } } },
        { "FX1 Bit Crusher", 0, 16, true, { { "k1", 0.26f }, { "k2", 0.5f }, { "b4", 1.0f } } },
        { "FX1 Reverb, power off", 0, 11, false, { { "k2", 0.75f } } },
        { "FX2 Compressor (mix \"D/w\"), FX2 > FX1", 1, 12, true, { { "k1", 0.2f }, { "k4", 0.65f } } },
        { "FX2 Flanger, power off", 1, 5, false, { { "b2", 1.0f }, { "b3", 1.0f } } },
    };

    int inRow = 0;
    for (const auto& look : looks)
    {
        const auto prefix = "fx" + juce::String (look.unit + 1) + "_";
        hostSets (tp, "fx_unitsel", (float) look.unit);
        // Routing takes the same index as the selected unit in every look.
        hostSets (tp, "fx_rout", (float) look.unit);
        hostSets (tp, prefix + "typ", (float) look.type);
        hostSets (tp, prefix + "on", look.on ? 1.0f : 0.0f);
        for (const auto& [suffix, value] : look.values)
            hostSets (tp, prefix + suffix, value);
        section.timerCallback();
        katest::TestProcessor::pumpMessages (40);

        sheet.add (look.caption, katest::renderComponent (section, 2.0f));
        // Breaks the row after the 3rd and 6th pictures, so the eight looks fill rows of three,
        // three and two.
        if (++inRow % 3 == 0)
            sheet.newRow();
    }
    // Closes the last, partial row before the held-knob picture.
    sheet.newRow();

    // A delay knob's value popup while it is held.
    hostSets (tp, "fx_unitsel", 0.0f);
    hostSets (tp, "fx1_typ", 0.0f);
    hostSets (tp, "fx1_on", 1.0f);
    hostSets (tp, "fx1_b1", 0.0f);
    section.timerCallback();
    katest::TestProcessor::pumpMessages (40);
    auto& knob = section.getUnitPanel (0)->knobs[0];
    katest::SyntheticMouse mouse (section);
    // Converted into section coordinates because the mouse was made on the section, not on the
    // knob.
    const auto centre = section.getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    mouse.press (centre);
    sheet.add ("FX1 Simple Delay, Time held (popup)", katest::renderComponent (section, 2.0f));
    // Released only after the render, so the picture catches the popup shown while held.
    mouse.release (centre);
}
