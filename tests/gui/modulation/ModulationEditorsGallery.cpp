/*
 * Builds two gallery sheets that render the LFO and envelope-follower editors, each in several
 * configurations, at twice their size. addLfo sets an LFO editor's controls with synchronous
 * notifications, pumps messages, then forces the timer and wave-display updates so the render
 * shows the final state. addEnvF binds an envelope-follower editor to a fresh test processor's
 * parameters and feeds its trace a run of levels before rendering. Each helper builds its editor
 * as a local, so no sheet entry carries state into the next.
 */
#include "gui/modulation/KaEnvF_Main.h"
#include "gui/modulation/KaLfo_Main.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

#include <cmath>

namespace
{
const juce::Colour orange (0xffe0913a);

/** An LFO editor showing `wave` with the dot at `phase` (and the random level `level`). */
void addLfo (katest::GallerySheet& sheet, const juce::String& caption, int wave, double rate, double phase, bool sync, double level, juce::Colour base)
{
    KaLfo_Main lfo;
    lfo.setSize (346, 226);
    // The base colour is set only when it differs from the editor's current one.
    if (base != lfo.getBaseColour())
        lfo.setBaseColour (base);

    // Synchronous notifications let each control's listeners run before the next control is set.
    lfo.getSyncButton().setToggleState (sync, juce::sendNotificationSync);
    lfo.getRateKnob().setValue (rate, juce::sendNotificationSync);
    lfo.getPhaseKnob().setValue (phase, juce::sendNotificationSync);
    lfo.getWaveButtons().getWaveSlider().setValue (wave, juce::sendNotificationSync);
    katest::TestProcessor::pumpMessages (20);
    // Called directly so the editor refreshes now instead of waiting for its timer to fire.
    lfo.timerCallback();

    juce::Value phaseValue (0.3), levelValue (level);
    lfo.connectEngineValue (phaseValue);
    lfo.connectLfoValue (levelValue);
    // Forcing the pending update delivers the connected phase and level to the display before the
    // render.
    lfo.getWaveDisplay().handleAsyncUpdate();

    sheet.add (caption, katest::renderComponent (lfo, 2.0f));
}

void addEnvF (katest::GallerySheet& sheet, const juce::String& caption, int width, int height, juce::Colour base, int levels)
{
    // The fixture supplies the parameter state that the editor attaches to below.
    katest::TestProcessor tp; // the knobs show the parameters' defaults
    KaEnvF_Main envf;
    envf.attachToState (*tp.processor.parameterState, 0);
    envf.setSize (width, height);
    envf.setBaseColour (base);
    katest::TestProcessor::pumpMessages (20);

    auto& trace = envf.getTrace();
    for (int i = 0; i < levels; ++i)
    {
        // Decaying bursts, the way a drum loop drives a follower.
        const double t = std::fmod (i * 0.04, 0.5);
        trace.levelValue = 0.9 * std::exp (-t * 9.0) + 0.05;
        // Each level is pushed through the trace's update at once, so all of them reach the trace
        // before the render.
        trace.handleAsyncUpdate();
    }
    envf.getKnob (4).setValue (0.7);
    envf.getKnob (2).setValue (0.2);
    sheet.add (caption, katest::renderComponent (envf, 2.0f));
}
} // namespace

KATEST_GALLERY_SHEET (KaLfo_Main)
{
    const juce::Colour base (0xff59bed2);
    addLfo (sheet, "Sin, 0.447Hz, phase 25%", 0, 0.5, 0.25, false, 0.0, base);
    addLfo (sheet, "Tri, sync 1/4", 1, 14.0 / 26.0, 0.0, true, 0.0, base);
    sheet.newRow();
    addLfo (sheet, "UpC1, 20Hz", 4, 1.0, 0.5, false, 0.0, base);
    addLfo (sheet, "DownC1, orange", 5, 0.3, 0.75, false, 0.0, orange);
    sheet.newRow();
    addLfo (sheet, "RectDown", 6, 0.7, 0.1, false, 0.0, base);
    addLfo (sheet, "Rnd, level 0.65", 7, 0.5, 0.0, true, 0.65, base);
}

KATEST_GALLERY_SHEET (KaEnvF_Main)
{
    addEnvF (sheet, "346 x 226, 100 levels", 346, 226, juce::Colour (0xff59bed2), 100);
    addEnvF (sheet, "orange, full sweep", 346, 226, orange, 129);
    sheet.newRow();
    addEnvF (sheet, "wide 520 x 226, new sweep", 520, 226, juce::Colour (0xff59bed2), 150);
}
