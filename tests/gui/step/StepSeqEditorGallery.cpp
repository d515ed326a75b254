/*
 * Renders the step sequencer editor for a gallery sheet with each of two base colours, one row
 * each. Each pass builds a fresh processor and editor and gives every step a level and a waveform.
 * It locks two steps, switches two off, and sets the window, direction, swing and waveform. An
 * engine value marks the playing step, and messages are pumped before the render.
 */
#include "gui/step/KaStepSEQ_Main.h"
#include "support/FakePorts.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

KATEST_GALLERY_SHEET (StepSeqEditor)
{
    for (const auto& [caption, colour] : std::vector<std::pair<juce::String, juce::Colour>>{ { "default", juce::Colour (0xff59bed2) }, { "orange", juce::Colour (0xffe0913a) } })
    {
        katest::TestProcessor tp;
        katest::FakePorts fakes;
        KaStepSEQ_Main editor (fakes.ports());
        editor.setSize (692, 252);
        editor.attachToState (*tp.processor.parameterState, 0);
        auto set = [&tp] (const juce::String& id, float v)
        {
            auto* p = tp.processor.parameterState->getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (v));
        };
        for (int k = 1; k <= 16; ++k)
        {
            // Step k gets level 0.15 + 0.05k and waveform (k - 1) % 13, the same spread the LFO
            // gallery uses.
            set ("m1_sseq_vl" + juce::String (k), 0.15f + 0.05f * (float) k);
            set ("m1_sseq_w" + juce::String (k), (float) ((k - 1) % 13));
        }
        set ("m1_sseq_lk3", 1.0f);
        set ("m1_sseq_lk4", 1.0f);
        set ("m1_sseq_on6", 0.0f);
        set ("m1_sseq_on9", 0.0f);
        set ("m1_sseq_start", 14.0f);
        set ("m1_sseq_size", 11.0f);
        set ("m1_sseq_dir", 4.0f);
        set ("m1_sseq_swg", 0.3f);
        set ("m1_sseq_wave", 5.0f);
        editor.setBaseColour (colour);
        // Engine value 5 appears in the caption as step 6.
        juce::Value engine (5);
        editor.connectEngineValue (engine);
        katest::TestProcessor::pumpMessages (100);
        sheet.add ("step sequencer, window 15..10, R1, locks 3 4, steps 6 9 off, playing 6 (" + caption + ")", katest::renderComponent (editor, 1.0f));
        sheet.newRow();
    }
}
