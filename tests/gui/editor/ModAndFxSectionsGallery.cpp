/*
 * Renders gallery pictures of the modulation section for each slot and source type, then of the
 * effect section for a list of effect settings. Every picture is made the same way: parameters are
 * set as a host would set them, queued messages are pumped, and then the component is rendered
 * onto the sheet. The modulation part ends with two reduced sizes. The effect part ends with a
 * delay knob pressed by a synthetic mouse, so that its value popup shows in the picture.
 */
#include "gui/editor/KaTrivex_FxPanelMain.h"
#include "gui/editor/KaTrivex_ModPanelMain.h"
#include "support/FakePorts.h"
#include "support/Gallery.h"
#include "support/GuiRender.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

namespace
{
// Converts a value in the parameter's own range to the normalised 0..1 form and sets it with host
// notification, so listeners react as they would to host automation. The id must name an existing
// parameter of the state.
void hostSets (katest::TestProcessor& tp, const juce::String& id, float rangeValue)
{
    auto* parameter = tp.processor.parameterState->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rangeValue));
}

// One effect picture: its caption, the unit index (0 gives the fx1_ prefix, 1 gives fx2_), the
// effect type number, the power state and extra suffix/value pairs set under that unit's prefix.
struct Look
{
    const char* caption;
    int unit;
    int type;
    bool on;
    std::initializer_list<std::pair<const char*, float>> values;
};

void addModSection (katest::GallerySheet& sheet)
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    // Declared after tp and fakes, so it is destroyed before the parameter state and ports it was
    // built on.
    KaTrivex_ModPanelMain section (*tp.processor.parameterState, fakes.ports());
    section.setSize (787, 262);
    section.setBaseColour (juce::Colour (0xff59bed2));

    const char* typeNames[]{ "LFO", "Step LFO", "Step SEQ", "EnvF", "MPEnv" };
    for (int slot = 0; slot < KaTrivex_ModPanelMain::numSlots; ++slot)
    {
        // Slot 0 gives "m1_", slot 1 gives "m2_", and so on.
        const auto prefix = "m" + juce::String (slot + 1) + "_";
        hostSets (tp, "mod_modunit", (float) slot);
        // The first slot gets a lower smoothing value than the others, so the pictures show both
        // settings.
        hostSets (tp, prefix + "smth", slot == 0 ? 0.25f : 0.8f);

        for (int type = 0; type < KaTrivex_ModUnitPanel::numEditors; ++type)
        {
            hostSets (tp, prefix + "typ", (float) type);
            // Lets the asynchronous parameter updates reach the panel before it is drawn.
            katest::TestProcessor::pumpMessages (40);
            sheet.add ("MOD" + juce::String (slot + 1) + " " + typeNames[type], katest::renderComponent (section, 1.0f));
            // After the third type (index 2) a new row starts, so each slot spans two rows of
            // pictures.
            if (type == 2)
                sheet.newRow();
        }
        sheet.newRow();
    }

    // Small sizes keep their proportions and lose the margin below 50 px high.
    hostSets (tp, "mod_modunit", 0.0f);
    // Returns to slot 1 with the LFO type, so both small pictures show the same content.
    hostSets (tp, "m1_typ", 0.0f);
    katest::TestProcessor::pumpMessages (40);
    section.setSize (393, 131);
    sheet.add ("MOD1 LFO at 393 x 131", katest::renderComponent (section, 1.0f));
    section.setSize (400, 45);
    sheet.add ("MOD1 LFO at 400 x 45 (no margin)", katest::renderComponent (section, 1.0f));
}

void addFxSection (katest::GallerySheet& sheet)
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

    // Counts the pictures placed so far, so that every third one ends a row.
    int inRow = 0;
    for (const auto& look : looks)
    {
        const auto prefix = "fx" + juce::String (look.unit + 1) + "_";
        hostSets (tp, "fx_unitsel", (float) look.unit);
        // The routing value follows the unit index; for unit 1 the caption reads "FX2 > FX1".
        hostSets (tp, "fx_rout", (float) look.unit);
        hostSets (tp, prefix + "typ", (float) look.type);
        hostSets (tp, prefix + "on", look.on ? 1.0f : 0.0f);
        for (const auto& [suffix, value] : look.values)
            hostSets (tp, prefix + suffix, value);
        // Called directly so the panel picks up the new values now, without waiting for its own
        // timer.
        section.timerCallback();
        katest::TestProcessor::pumpMessages (40);

        // Rendered at scale 2, while the modulation pictures use scale 1.
        sheet.add (look.caption, katest::renderComponent (section, 2.0f));
        if (++inRow % 3 == 0)
            sheet.newRow();
    }
    sheet.newRow();

    // A delay knob's value popup while it is held.
    hostSets (tp, "fx_unitsel", 0.0f);
    hostSets (tp, "fx1_typ", 0.0f);
    hostSets (tp, "fx1_on", 1.0f);
    // Clears b1, which the first delay picture had set to 1.
    hostSets (tp, "fx1_b1", 0.0f);
    section.timerCallback();
    katest::TestProcessor::pumpMessages (40);
    auto& knob = section.getUnitPanel (0)->knobs[0];
    katest::SyntheticMouse mouse (section);
    // The knob's centre is converted into section coordinates, because the synthetic mouse acts on
    // the section.
    const auto centre = section.getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    mouse.press (centre);
    sheet.add ("FX1 Simple Delay, Time held (popup)", katest::renderComponent (section, 2.0f));
    // Released only after rendering, so the picture captures the knob while it is held.
    mouse.release (centre);
}
} // namespace

// The modulation section per slot and source type, then the effect section per type, power on and off.
KATEST_GALLERY_SHEET (ModAndFxSections)
{
    // The effect pictures start on a fresh row below the modulation pictures.
    addModSection (sheet);
    sheet.newRow();
    addFxSection (sheet);
}
