/*
 * Renders the step LFO editor twice for a gallery sheet, once in each rate mode, after filling its
 * parameters with a varied state. addEditor builds a processor, fake ports and editor that live
 * only for one render. The editor is declared last, so it is destroyed before the state it was
 * attached to.
 */
#include "gui/step/KaStepLfo_Main.h"
#include "support/FakePorts.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

namespace
{
void addEditor (katest::GallerySheet& sheet, const juce::String& caption, bool rateMode2)
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    KaStepLfo_Main editor (fakes.ports());
    editor.setSize (800, 400);
    editor.attachToState (*tp.processor.parameterState, 0);
    editor.setBaseColour (juce::Colour (0xff59bed2));

    auto set = [&tp] (const juce::String& id, float v)
    {
        auto* p = tp.processor.parameterState->getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    for (int k = 1; k <= 16; ++k)
    {
        // Step k gets level 0.15 + 0.05k (0.2 to 0.95) and waveform (k - 1) % 13, which runs 0 to
        // 12 and then 0 to 2. Its two rate values are (3k) % 26 and k / 16.
        set ("m1_slfo_vl" + juce::String (k), 0.15f + 0.05f * (float) k);
        set ("m1_slfo_w" + juce::String (k), (float) ((k - 1) % 13));
        set ("m1_slfo_m1_r" + juce::String (k), (float) ((k * 3) % 26));
        set ("m1_slfo_m2_r" + juce::String (k), (float) k / 16.0f);
    }
    set ("m1_slfo_lk3", 1.0f);
    set ("m1_slfo_on5", 0.0f);
    set ("m1_slfo_start", 2.0f);
    set ("m1_slfo_size", 11.0f);
    set ("m1_slfo_wave", 2.0f);
    set ("m1_slfo_stepratemode", rateMode2 ? 1.0f : 0.0f);
    juce::Value step (6);
    editor.connectEngineValue (step);
    // 500 ms of message handling, so the asynchronous parameter updates and the engine value reach
    // the editor before rendering.
    katest::TestProcessor::pumpMessages (500);
    sheet.add (caption, katest::renderComponent (editor, 1.0f));
}
} // namespace

KATEST_GALLERY_SHEET (StepLfoEditor)
{
    addEditor (sheet, "rate mode 1, window 3..14, lock 3, step 5 off, playing 7", false);
    sheet.newRow();
    addEditor (sheet, "rate mode 2", true);
}
