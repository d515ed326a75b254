/*
 * Renders gallery pictures of the modulation section on its own: every slot is shown with each
 * source type at 787 x 262, then the first slot's LFO is shown at two smaller sizes.
 */
#include "gui/editor/KaTrivex_ModPanelMain.h"
#include "support/FakePorts.h"
#include "support/Gallery.h"
#include "support/GuiRender.h"
#include "support/TestProcessor.h"

namespace
{
// Converts a range value to the normalised form and sets it with host notification; the id must
// name an existing parameter.
void hostSets (katest::TestProcessor& tp, const juce::String& id, float rangeValue)
{
    auto* parameter = tp.processor.parameterState->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rangeValue));
}
} // namespace

KATEST_GALLERY_SHEET (ModSection)
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    // Built after the processor and the fake ports, so it is destroyed before them.
    KaTrivex_ModPanelMain section (*tp.processor.parameterState, fakes.ports());
    section.setSize (787, 262);
    section.setBaseColour (juce::Colour (0xff59bed2));

    const char* typeNames[]{ "LFO", "Step LFO", "Step SEQ", "EnvF", "MPEnv" };
    for (int slot = 0; slot < KaTrivex_ModPanelMain::numSlots; ++slot)
    {
        const auto prefix = "m" + juce::String (slot + 1) + "_";
        hostSets (tp, "mod_modunit", (float) slot);
        hostSets (tp, prefix + "smth", slot == 0 ? 0.25f : 0.8f);

        for (int type = 0; type < KaTrivex_ModUnitPanel::numEditors; ++type)
        {
            hostSets (tp, prefix + "typ", (float) type);
            // Lets queued parameter updates reach the panel before it is rendered.
            katest::TestProcessor::pumpMessages (40);
            sheet.add ("MOD" + juce::String (slot + 1) + " " + typeNames[type], katest::renderComponent (section, 1.0f));
            // Breaks the row after the third type, so each slot takes two rows.
            if (type == 2)
                sheet.newRow();
        }
        sheet.newRow();
    }

    // Small sizes keep their proportions and lose the margin below 50 px high.
    hostSets (tp, "mod_modunit", 0.0f);
    // Resets to slot 1 with the LFO type before the reduced-size pictures.
    hostSets (tp, "m1_typ", 0.0f);
    katest::TestProcessor::pumpMessages (40);
    section.setSize (393, 131);
    sheet.add ("MOD1 LFO at 393 x 131", katest::renderComponent (section, 1.0f));
    section.setSize (400, 45);
    sheet.add ("MOD1 LFO at 400 x 45 (no margin)", katest::renderComponent (section, 1.0f));
}
