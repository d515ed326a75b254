/*
 * Tests the plugin's top-level editor and its main panel against a test processor. It covers the
 * fixed layout at 1198 by 711, base-colour parsing and spreading, the opening size and
 * corner-resizer limits, the delayed storing of user resizes, meter feeding through a request
 * flag, the randomiser's clear and random buttons, envelope points handed to the engine, state
 * written back on close, look-and-feel registration, tooltips, the full binding audit and an audio
 * thread that must not allocate. openEditor creates the editor through the processor as a host
 * would. HostWindow plays a host window that grants sizes later, and buttonWithId finds randomiser
 * buttons by component ID.
 */
#include "gui/editor/KatrivexAudioProcessorEditor.h"
#include "gui/modulation/KaMPE_MainPanel.h"
#include "processor/KatrivexAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/BindingAudit.h"
#include "support/GuiRender.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using Editor = KatrivexAudioProcessorEditor;

std::unique_ptr<Editor> openEditor (KatrivexAudioProcessor& processor)
{
    // The dynamic_cast gives null when createEditor returns another type, and tests guard that
    // with ASSERT_NE.
    return std::unique_ptr<Editor> (dynamic_cast<Editor*> (processor.createEditor()));
}

// Reads the normalised 0 to 1 value, not the value in the parameter's own range.
float normalised (katest::TestProcessor& tp, const juce::String& id) { return tp.processor.parameterState->getParameter (id)->getValue(); }

void setNormalised (katest::TestProcessor& tp, const juce::String& id, float value)
{
    tp.processor.parameterState->getParameter (id)->setValueNotifyingHost (value);
}

/** Holds the editor the way JUCE's LV2 wrapper does inside a host's window: the wrapper takes each
    size the editor takes and asks the host for it; the host answers later (`answer`) with its
    window's size, which the wrapper hands to the editor through the editor's constrainer. A host
    that cannot shrink its window (jalv's) grants only what is not smaller than the window. */
struct HostWindow : juce::Component, private juce::ComponentListener
{
    HostWindow (Editor& e, bool canShrink) : editor (e), shrinks (canShrink)
    {
        // Starts with the editor's opening size as the size the host has granted.
        window = { e.getWidth(), e.getHeight() };
        setSize (window.x, window.y);
        addAndMakeVisible (editor);
        editor.addComponentListener (this);
    }

    ~HostWindow() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
    }

    // Plays the host's late reply: it resizes to the granted window, which resized() then hands to
    // the editor.
    void answer() { setSize (window.x, window.y); }

    void resized() override
    {
        // handingOn marks this resize as coming from the host, so componentMovedOrResized does not
        // take it for a new request from the editor.
        const juce::ScopedValueSetter<bool> fromHost (handingOn, true);
        editor.setBoundsConstrained (getLocalBounds());
    }

    Editor& editor;
    const bool shrinks;
    juce::Point<int> window;

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        // Ignores moves and the host's own hand-downs; only a size the editor takes by itself is
        // treated as a request.
        if (!wasResized || handingOn)
            return;
        const juce::Point<int> asked{ editor.getWidth(), editor.getHeight() };
        // A shrinking host grants exactly what was asked. Otherwise each side keeps the larger of
        // window and request, so a request for 599 by 355 against 1797 by 1066 leaves the window
        // at 1797 by 1066.
        window = shrinks ? asked : juce::Point<int>{ juce::jmax (window.x, asked.x), juce::jmax (window.y, asked.y) };
        // Follows the editor at once, as the wrapper does, before answer() restores the granted
        // window.
        setSize (asked.x, asked.y);
    }

    bool handingOn = false;
};

juce::Button& buttonWithId (juce::Component& root, const juce::String& id)
{
    // Looks at direct children first, then one level further down inside each child; a later match
    // overwrites an earlier one.
    auto* found = dynamic_cast<juce::Button*> (root.findChildWithID (id));
    if (found == nullptr)
        for (auto* child : root.getChildren())
            if (auto* inner = child->findChildWithID (id))
                found = dynamic_cast<juce::Button*> (inner);
    if (found == nullptr)
    {
        // A static dummy button lets the caller go on after the recorded failure instead of
        // dereferencing null.
        static juce::TextButton none;
        ADD_FAILURE() << "no button " << id;
        return none;
    }
    return *found;
}
} // namespace

TEST (KaTrivex_GuiMain, LaysOutTheSectionsAtTheBaseSize)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    ASSERT_NE (editor, nullptr);
    auto& main = *editor->guiMain;
    ASSERT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, 1198, 711));

    const auto& a = main.getAreas();
    const std::pair<const char*, std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> cases[]{
        { "title", { a.title, { 16, 8, 1166, 27 } } },
        { "menu bar", { a.menuBar, { 190, 9, 818, 25 } } },
        { "colour button", { a.colourButton, { 1030, 8, 48, 27 } } },
        { "frame", { a.frame, { 5, 42, 1188, 634 } } },
        { "filter", { a.filter, { 5, 42, 1188, 272 } } },
        { "modulation", { a.mod, { 8, 318, 787, 262 } } },
        { "effects", { a.fx, { 799, 318, 392, 262 } } },
        { "randomiser", { a.randomizer, { 7, 585, 472, 89 } } },
        { "input", { a.input, { 483, 585, 304, 89 } } },
        { "output", { a.output, { 791, 585, 400, 89 } } },
        { "info icon", { a.infoIcon, { 14, 686, 15, 15 } } },
    };
    // Streams each case's name so a failure names the area.
    for (const auto& [name, rects] : cases)
        EXPECT_EQ (rects.first, rects.second) << name;
    EXPECT_EQ (main.getTitleFontHeight(), 16);

    EXPECT_EQ (main.filterPanel->getBounds(), a.filter);
    EXPECT_EQ (main.modPanel->getBounds(), a.mod);
    EXPECT_EQ (main.outputPanel->getBounds(), a.output);
    EXPECT_EQ (main.menuPanel->getBounds(), a.menuBar);
    EXPECT_EQ (main.colourButton.getBounds(), a.colourButton);
}

TEST (KaTrivex_GuiMain, ReadsTheBaseColourTextAsHex)
{
    // The expectations read the text as hex: an empty string gives 0, the sign of "-10" is
    // dropped, and "123456789" keeps only its low eight digits.
    const std::pair<const char*, juce::uint32> cases[]{ { "ff59bed2", 0xff59bed2 }, { "12", 0x00000012 }, { "", 0 }, { "-10", 0x00000010 }, { "123456789", 0x23456789 } };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (KaTrivex_GuiMain::parseBaseColour (text), expected) << text;

    katest::TestProcessor tp;
    tp.processor.baseColour = "12";
    auto editor = openEditor (tp.processor);
    EXPECT_EQ (editor->guiMain->getBaseColour().getARGB(), 0x00000012u);
    // The colour button is expected to show the base colour with alpha 0x7f.
    EXPECT_EQ (editor->guiMain->colourButton.findColour (juce::TextButton::buttonColourId).getARGB(), 0x7f000012u);
}

TEST (KaTrivex_GuiMain, ANewColourReachesTheSixSectionsOnly)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    auto& main = *editor->guiMain;
    const auto menuBefore = main.menuPanel->getBaseColour();

    const juce::Colour chosen (0x80123456);
    // Sets both the button's colour and its value; the change reaches the sections only after the
    // messages are pumped.
    main.colourButton.currentColour = chosen;
    main.colourButton.colourValue = (int) chosen.getARGB();
    katest::TestProcessor::pumpMessages (30);

    EXPECT_EQ (main.getBaseColour(), chosen);
    for (KaTrivex_GuiCommon* section : { (KaTrivex_GuiCommon*) main.filterPanel.get(), (KaTrivex_GuiCommon*) main.modPanel.get(), (KaTrivex_GuiCommon*) main.fxPanel.get(), (KaTrivex_GuiCommon*) main.inputPanel.get(), (KaTrivex_GuiCommon*) main.outputPanel.get(), (KaTrivex_GuiCommon*) main.randomizerPanel.get() })
        EXPECT_EQ (section->getBaseColour(), chosen);
    // The menu bar keeps its colour, so only the six sections follow a new base colour.
    EXPECT_EQ (main.menuPanel->getBaseColour(), menuBefore);
}

TEST (KatrivexAudioProcessorEditor, OpeningSizeFollowsTheScaleAlone)
{
    // Scales 0.1 and 20 fall outside the limits and are clamped to 479 by 284 and 9584 by 5688,
    // 0.4 and 8 times the base size. The stored window size of 100 by 100 plays no part.
    const std::pair<float, juce::Point<int>> cases[]{ { 1.0f, { 1198, 711 } }, { 0.1f, { 479, 284 } }, { 20.0f, { 9584, 5688 } } };
    for (const auto& [scale, size] : cases)
    {
        katest::TestProcessor tp;
        tp.processor.windowScale = scale;
        tp.processor.windowSize = { 100, 100 };
        auto editor = openEditor (tp.processor);
        EXPECT_EQ (editor->getWidth(), size.x) << scale;
        EXPECT_EQ (editor->getHeight(), size.y) << scale;
    }
}

TEST (KatrivexAudioProcessorEditor, CornerResizerRules)
{
    katest::TestProcessor on;
    auto editor = openEditor (on.processor);
    EXPECT_TRUE (editor->isResizable());
    ASSERT_NE (editor->getConstrainer(), nullptr);
    const auto* rules = editor->getConstrainer();
    EXPECT_EQ (rules->getMinimumWidth(), 479);
    EXPECT_EQ (rules->getMinimumHeight(), 284);
    EXPECT_EQ (rules->getMaximumWidth(), 9584);
    EXPECT_EQ (rules->getMaximumHeight(), 5688);
    // The fixed ratio is 1198 / 711, the base width over the base height.
    EXPECT_DOUBLE_EQ (rules->getFixedAspectRatio(), 1.684950828552246);

    katest::TestProcessor off;
    // With resizeRightCorner off, the editor is fixed-size and creates no corner resizer.
    off.processor.resizeRightCorner = false;
    auto fixed = openEditor (off.processor);
    EXPECT_FALSE (fixed->isResizable());
    EXPECT_EQ (fixed->resizableCorner, nullptr);
}

TEST (KatrivexAudioProcessorEditor, OpeningRunsTimersOneThreeFiveAndStoresNoSize)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    for (int id = 0; id <= 6; ++id)
        EXPECT_EQ (editor->isTimerRunning (id), id == 1 || id == 3 || id == 5) << id;
    EXPECT_EQ (editor->getTimerInterval (1), 2000);
    EXPECT_EQ (editor->getTimerInterval (3), 2000);
    EXPECT_EQ (editor->getTimerInterval (5), 40);
}

TEST (KatrivexAudioProcessorEditor, AUserResizeStoresWidthHeightAndScale)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    // The stored size is set apart from the editor's size, so the test can see when a resize is
    // written.
    tp.processor.windowSize = { 838, 497 };

    const auto settings = tp.folder.getChildFile ("config/RI-Revuziz/KA-Trivex.ini");
    const auto storedValue = [&] (const juce::String& key)
    {
        if (auto xml = juce::parseXML (settings))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");
        return juce::String();
    };

    editor->setSize (640, 380);
    editor->setSize (599, 355);
    // Each resize restarts the 500 ms timer, so only the last size of a drag gets stored.
    EXPECT_TRUE (editor->isTimerRunning (Editor::storeSizeTimer));
    EXPECT_EQ (editor->getTimerInterval (Editor::storeSizeTimer), 500) << "each step starts the delay again";
    EXPECT_EQ (tp.processor.windowScale, 1.0f) << "stored before the delay";
    // Fires the timer by hand: it stores 599 by 355 and a scale of 599 / 1198, writes the settings
    // file and stops itself.
    editor->timerCallback (Editor::storeSizeTimer);
    EXPECT_FALSE (editor->isTimerRunning (Editor::storeSizeTimer));
    EXPECT_EQ (tp.processor.windowSize, (DozeruVettingState::Size{ 599, 355 }));
    EXPECT_EQ (tp.processor.windowScale, 599.0f / 1198.0f);
    EXPECT_EQ (storedValue ("window_width"), "599");
    EXPECT_EQ (storedValue ("window_height"), "355");

    // Only the width is compared, but the settings are saved all the same.
    tp.processor.presetLocationStepLfo = "/height/only";
    // Only the height changed, so the stored size stays 599 by 355; the settings file is still
    // rewritten, as the folder value shows.
    editor->setSize (599, 400);
    editor->timerCallback (Editor::storeSizeTimer);
    EXPECT_EQ (tp.processor.windowSize, (DozeruVettingState::Size{ 599, 355 }));
    EXPECT_EQ (storedValue ("presetLocation_steplfo"), "/height/only");

    // With the corner resizer turned off, a resize is not stored at all.
    tp.processor.resizeRightCorner = false;
    editor->setSize (700, 415);
    editor->timerCallback (Editor::storeSizeTimer);
    EXPECT_EQ (tp.processor.windowSize.width, 599);
}

TEST (KatrivexAudioProcessorEditor, EndsAtTheHostWindowsSizeAndStoresIt)
{
    // Opened at 150% (1797 by 1066), then made as small as it goes: by the corner resizer, dragged
    // past the minimum, or by the "50%" item. A host that shrinks its window follows; one that
    // cannot leaves the window as it was, and the editor must fill it, not stop a pixel short.
    struct Case
    {
        const char* name;
        bool hostShrinks, byCorner;
        juce::Point<int> size;
    };
    const Case cases[]{ { "shrinking host, corner", true, true, { 479, 284 } },
                        { "shrinking host, 50%", true, false, { 599, 355 } },
                        { "growing-only host, corner", false, true, { 1797, 1066 } },
                        { "growing-only host, 50%", false, false, { 1797, 1066 } } };
    for (const auto& c : cases)
    {
        katest::TestProcessor tp;
        // 1.5 times the base size opens at 1797 by 1066, with 711 times 1.5 = 1066.5 cut to 1066.
        tp.processor.windowScale = 1.5f;
        auto editor = openEditor (tp.processor);
        HostWindow host (*editor, c.hostShrinks);
        ASSERT_EQ (host.window, (juce::Point<int>{ 1797, 1066 })) << c.name;

        if (c.byCorner)
        {
            ASSERT_NE (editor->resizableCorner, nullptr);
            katest::SyntheticMouse mouse (host);
            // A press three pixels inside the bottom-right corner must land on the corner resizer.
            mouse.press ({ 1794.0f, 1063.0f });
            ASSERT_EQ (mouse.getPressedComponent(), editor->resizableCorner.get()) << c.name;
            // Dragging to (10, 10) goes past the minimum, so the constrainer stops the size at 479
            // by 284.
            mouse.drag ({ 10.0f, 10.0f }, 4);
            mouse.release ({ 10.0f, 10.0f });
        }
        else
        {
            // The first scale item gives 50 %, 599 by 355.
            editor->handleMenuResult (Editor::firstScaleId);
        }
        host.answer();

        EXPECT_EQ (host.window, c.size) << c.name;
        // The editor must fill the host's window exactly, even when the host kept the larger
        // window.
        EXPECT_EQ (editor->getBounds(), host.getLocalBounds()) << c.name << ": editor " << editor->getBounds().toString();
        editor->timerCallback (Editor::storeSizeTimer);
        EXPECT_EQ (tp.processor.windowSize, (DozeruVettingState::Size{ c.size.x, c.size.y }))
            << c.name << ": stored " << tp.processor.windowSize.width << " by " << tp.processor.windowSize.height;
        // The stored scale is the stored width divided by the base width of 1198.
        EXPECT_EQ (tp.processor.windowScale, (float) c.size.x / 1198.0f) << c.name;
    }
}

TEST (KatrivexAudioProcessorEditor, CoveringSizeKeepsTheProportionsAndLimits)
{
    const std::pair<juce::Point<int>, juce::Point<int>> cases[]{
        { { 1198, 711 }, { 1198, 711 } },   // the base size covers itself
        { { 1797, 1066 }, { 1797, 1066 } }, // 1797 / 1.6849508 = 1066.49997
        { { 1796, 1066 }, { 1796, 1066 } }, // 1066 x 1.6849508 = 1796.16
        { { 1797, 1067 }, { 1798, 1067 } }, // taller than the proportions: the height decides
        { { 1900, 900 }, { 1900, 1128 } },  // wider: the width decides
        { { 100, 100 }, { 479, 284 } },     // the minimum
        { { 20000, 100 }, { 9584, 5688 } }, // the maximum, even though it falls short
    };
    // Each expected size keeps the base proportions and covers the area in both directions, unless
    // the minimum or maximum limits the result.
    for (const auto& [area, expected] : cases)
        EXPECT_EQ (Editor::sizeCovering (area.x, area.y), expected) << area.toString();
}

TEST (KatrivexAudioProcessorEditor, MetersAreFedOnlyWhileTheFlagIsClear)
{
    katest::TestProcessor tp;
    tp.processor.prepareToPlay (48000.0, 256);
    auto editor = openEditor (tp.processor);
    auto& inputLeft = editor->guiMain->inputPanel->getMeterUnit().getLeftMeter();
    auto& outputRight = editor->guiMain->outputPanel->getMeterUnit().getRightMeter();

    // No audio: the request stays open and nothing is read.
    tp.processor.meterSnapshotRequested = true;
    editor->timerCallback (Editor::meterTimer);
    EXPECT_TRUE (tp.processor.meterSnapshotRequested.load());
    inputLeft.useTimeSlice();
    EXPECT_EQ (inputLeft.getHeldPeak(), 0.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    tp.processor.processBlock (buffer, midi);
    // Processing a block clears the flag, which marks a snapshot as ready.
    ASSERT_FALSE (tp.processor.meterSnapshotRequested.load());

    // The timer now reads the snapshot into the meters and sets the request again for the next
    // block.
    editor->timerCallback (Editor::meterTimer);
    EXPECT_TRUE (tp.processor.meterSnapshotRequested.load());
    for (auto* meter : { &inputLeft, &outputRight })
    {
        meter->useTimeSlice();
        EXPECT_GT (meter->getHeldPeak(), 0.0f);
    }
}

TEST (KatrivexAudioProcessorEditor, FilterClearInSvfResetsExactlyItsFiveRows)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    // filt_mode 0 selects the SVF filter, whose clear button is then pressed.
    setNormalised (tp, "filt_mode", 0.0f);
    const juce::StringArray ids{ "svf_mode", "svf_drive", "svf_cf", "svf_reso", "svf_offset", "svf_cf_mod1", "svf_drive_mod2", "svf_cf_smth" };
    for (const auto& id : ids)
        setNormalised (tp, id, 0.37f);
    katest::TestProcessor::pumpMessages (20);

    editor->buttonClicked (&buttonWithId (*editor->guiMain->randomizerPanel, "clr_filt"));

    for (int i = 0; i < ids.size(); ++i)
    {
        const auto* parameter = tp.processor.parameterState->getParameter (ids[i]);
        // The first five ids are the SVF rows that get reset to their defaults; the
        // modulation-depth and smoothing ids keep 0.37.
        if (i < 5)
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << ids[i];
        else
            EXPECT_FLOAT_EQ (parameter->getValue(), 0.37f) << ids[i];
    }
}

TEST (KatrivexAudioProcessorEditor, FilterRandomiseInXoverLeavesMixAndLevelAlone)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    // 2/4 normalised maps to mode index 2, the crossover filter, which the assertion below checks
    // with the same times 4.99 truncation.
    setNormalised (tp, "filt_mode", 2.0f / 4.0f);
    // Turns on the modulation-depth option, so random also changes depths such as
    // xover_low_mix_mod1.
    setNormalised (tp, "rndopt_m", 1.0f);
    katest::TestProcessor::pumpMessages (20);
    ASSERT_EQ ((int) (normalised (tp, "filt_mode") * 4.99f), 2);

    const juce::StringArray untouched{ "xover_low_mix", "xover_low_level", "xover_high_mix", "xover_high_level" };
    std::vector<float> before;
    for (const auto& id : untouched)
        before.push_back (normalised (tp, id));
    const float depthBefore = normalised (tp, "xover_low_mix_mod1");
    const float driveBefore = normalised (tp, "xover_low_drive");

    auto& randomise = buttonWithId (*editor->guiMain->randomizerPanel, "rnd_filt");
    // Five random presses; the mix and level rows must still not have moved, while drive and depth
    // must have.
    for (int i = 0; i < 5; ++i)
        editor->buttonClicked (&randomise);

    for (int i = 0; i < untouched.size(); ++i)
        EXPECT_EQ (normalised (tp, untouched[i]), before[(size_t) i]) << untouched[i];
    EXPECT_NE (normalised (tp, "xover_low_mix_mod1"), depthBefore);
    EXPECT_NE (normalised (tp, "xover_low_drive"), driveBefore);
}

TEST (KatrivexAudioProcessorEditor, AHiddenEnvelopeHandsItsNewPointsToTheEngineBeforeAnyPaint)
{
    // Slot 1 plays the multi-point envelope while MOD2 is on view; the randomiser's "R" of "Mod1"
    // changes the points of a field that does not paint.
    katest::TestProcessor tp;
    // Type 1 for slot 1 and modunit 1 for the view, as set up in the comment above, before the
    // editor opens.
    tp.processor.parameterState->getParameter ("m1_typ")->setValueNotifyingHost (1.0f);
    tp.processor.parameterState->getParameter ("mod_modunit")->setValueNotifyingHost (1.0f);
    auto editor = openEditor (tp.processor);
    katest::TestProcessor::pumpMessages (50);
    auto* envelope = dynamic_cast<KaMPE_MainPanel*> (editor->getEnvelopeEditor (0));
    ASSERT_NE (envelope, nullptr);
    auto& field = envelope->getField();
    // The field is disabled because its slot is hidden, yet it still has a non-empty size to
    // sample at.
    ASSERT_FALSE (field.isEnabled()) << "slot 1 is hidden";
    ASSERT_FALSE (field.getBounds().isEmpty());

    const auto engineTable = [&]
    {
        juce::MemoryBlock block;
        // The engine's table comes as a base64 string of raw floats; decoding it into a vector
        // allows an exact comparison.
        block.fromBase64Encoding (tp.processor.engine->getModManager()->getEngine (0, 4)->getTableAsString());
        const auto* values = static_cast<const float*> (block.getData());
        return std::vector<float> (values, values + block.getSize() / sizeof (float));
    };
    const auto before = engineTable();

    editor->buttonClicked (&buttonWithId (*editor->guiMain->randomizerPanel, "rnd_mod1"));
    katest::TestProcessor::pumpMessages (50);
    const auto points = field.getState().createCopy();
    ASSERT_GT (points.getNumChildren(), 2) << "the points were randomised";

    // The same points sampled by a field of the same size that paints.
    KaMPE_EnvPointsControlField reference;
    reference.setSize (field.getWidth(), field.getHeight());
    reference.setState (points);
    juce::ignoreUnused (katest::renderComponent (reference));
    katest::TestProcessor::pumpMessages (20);

    const auto after = engineTable();
    ASSERT_EQ (after.size(), 1024u);
    EXPECT_NE (after, before);
    // Every one of the 1024 samples must match exactly, with no tolerance.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (after[(size_t) i], reference.getTable()[i]) << "sample " << i;
}

TEST (KatrivexAudioProcessorEditor, EnvelopeRequestCodesReachTheRightEditor)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    auto* first = editor->getEnvelopeEditor (0);
    auto* second = editor->getEnvelopeEditor (1);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto pointsText = [] (kaModulator_GuiCommon* e)
    { return e->getState().toXmlString(); };
    const auto request = [&] (int code)
    {
        // Each request is written as -1 first and then as the code, and the messages are pumped.
        tp.processor.mpenvRandomRequest = -1;
        tp.processor.mpenvRandomRequest = code;
        katest::TestProcessor::pumpMessages (20);
    };

    tp.processor.setRandomSeed (7);
    const auto firstEmpty = pointsText (first), secondEmpty = pointsText (second);
    // Codes 4, 9 and -5 must leave both editors' points as they were.
    for (int code : { 4, 9, -5 })
        request (code);
    EXPECT_EQ (pointsText (first), firstEmpty);
    EXPECT_EQ (pointsText (second), secondEmpty);

    // Code 2 changes only the second editor, codes 0 and 1 change the first, and code 3 leaves
    // both with equal points.
    request (2);
    EXPECT_EQ (pointsText (first), firstEmpty);
    EXPECT_NE (pointsText (second), secondEmpty);
    request (0);
    EXPECT_NE (pointsText (first), firstEmpty);
    const auto randomised = pointsText (first);
    request (1);
    EXPECT_NE (pointsText (first), randomised);
    request (3);
    EXPECT_EQ (pointsText (second), pointsText (first)) << "both reset";
}

TEST (KatrivexAudioProcessorEditor, UndoOnAnEmptyHistoryDoesNothing)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    tp.processor.undoManager.clearUndoHistory();
    const float before = normalised (tp, "in_lev");
    editor->buttonClicked (&editor->guiMain->menuPanel->undoButton);
    editor->buttonClicked (&editor->guiMain->menuPanel->redoButton);
    EXPECT_EQ (normalised (tp, "in_lev"), before);
}

TEST (KatrivexAudioProcessorEditor, ClosingWritesBackPointsColourAndFolders)
{
    katest::TestProcessor tp;
    {
        // The editor lives only inside this block, so the checks after it see what its destruction
        // wrote back.
        auto editor = openEditor (tp.processor);
        tp.processor.setRandomSeed (3);
        editor->getEnvelopeEditor (0)->randomiseOrReset (0);
        editor->getEnvelopeEditor (1)->randomiseOrReset (0);
        auto& button = editor->guiMain->colourButton;
        button.currentColour = juce::Colour (0x0000ff00);
        button.colourValue = (int) 0x0000ff00;
        katest::TestProcessor::pumpMessages (20);
        for (int kind = 0; kind < 3; ++kind)
            KaTrivex_ModPanelMain::setPresetFolder (editor->guiMain->modPanel.get(), kind, "/tmp/folder" + juce::String (kind));
    }
    // 0x0000ff00 is stored as hex text without leading zeros.
    EXPECT_EQ (tp.processor.baseColour.toString(), "ff00");
    EXPECT_EQ (tp.processor.presetLocationStepLfo, "/tmp/folder0");
    EXPECT_EQ (tp.processor.presetLocationStepSeq, "/tmp/folder1");
    EXPECT_EQ (tp.processor.presetLocationMpEnv, "/tmp/folder2");
    const auto stored0 = tp.processor.getModUnitState (0).toXmlString();
    const auto stored1 = tp.processor.getModUnitState (1).toXmlString();
    EXPECT_NE (stored0, stored1);

    // A second editor on the same processor must load the written-back points, colour and folders.
    auto reopened = openEditor (tp.processor);
    EXPECT_EQ (reopened->getEnvelopeEditor (0)->getState().toXmlString(), stored0);
    EXPECT_EQ (reopened->getEnvelopeEditor (1)->getState().toXmlString(), stored1);
    EXPECT_EQ (reopened->guiMain->getBaseColour().getARGB(), 0x0000ff00u);
    EXPECT_EQ (KaTrivex_ModPanelMain::getPresetFolder (reopened->guiMain->modPanel.get(), 2), "/tmp/folder2");
}

TEST (KatrivexAudioProcessorEditor, TimerOneCopiesThePointTreesIntoTheProcessor)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    editor->getEnvelopeEditor (0)->randomiseOrReset (0);
    ASSERT_FALSE (tp.processor.getModUnitState (0).isEquivalentTo (editor->getEnvelopeEditor (0)->getState()));
    // The copy timer writes the editor's point tree into the processor without the editor closing.
    editor->timerCallback (Editor::copyPointsTimer);
    auto stored = tp.processor.getModUnitState (0);
    EXPECT_TRUE (stored.isEquivalentTo (editor->getEnvelopeEditor (0)->getState()));
}

TEST (KatrivexAudioProcessorEditor, ClosingOneOfTwoEditorsKeepsTheOthersLook)
{
    katest::TestProcessor first, second;
    auto a = openEditor (first.processor);
    auto b = openEditor (second.processor);
    // Opening an editor installs the plugin's look and feel as the JUCE default.
    auto* installed = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (dynamic_cast<KaCLAF_Trivex_Main*> (installed), nullptr);

    // Closing one of two editors leaves the default in place and the registration count at 1;
    // closing the last one removes it.
    b.reset();
    EXPECT_NE (dynamic_cast<KaCLAF_Trivex_Main*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_EQ (KaCLAF_DefaultLookAndFeel::getNumRegistered(), 1);
    a.reset();
    EXPECT_EQ (KaCLAF_DefaultLookAndFeel::getNumRegistered(), 0);
    EXPECT_EQ (dynamic_cast<KaCLAF_Trivex_Main*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (TooltipComponent, SitsOnTheTooltipRow)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    EXPECT_EQ (editor->tooltipBar.getBounds(), juce::Rectangle<int> (43, 685, 727, 17));
    EXPECT_EQ (editor->tooltipBar.getName(), "tooltip");
    // At the minimum size the tooltip row scales down with the editor.
    editor->setSize (479, 284);
    EXPECT_EQ (editor->tooltipBar.getBounds(), juce::Rectangle<int> (16, 273, 291, 7));
}

TEST (TooltipComponent, ShowsTheTipOfTheControlUnlessAModalIsInFront)
{
    TooltipComponent bar;
    juce::Component panel;
    juce::TextButton withTip, withoutTip;
    withTip.setTooltip ("Mix/DryWet  :  set the mix(dry/wet) value");
    panel.addAndMakeVisible (withTip);
    panel.addAndMakeVisible (withoutTip);

    EXPECT_EQ (bar.getTipFor (&withTip), "Mix/DryWet  :  set the mix(dry/wet) value");
    EXPECT_EQ (bar.getTipFor (&withoutTip), "");
    EXPECT_EQ (bar.getTipFor (&panel), "");
    EXPECT_EQ (bar.getTipFor (nullptr), "");

    juce::Component dialog;
    juce::TextButton dialogButton;
    dialogButton.setTooltip ("inside");
    dialog.addAndMakeVisible (dialogButton);
    dialog.setBounds (0, 0, 100, 100);
    dialog.addToDesktop (0);
    dialog.setVisible (true);
    dialog.enterModalState (false);
    // While the dialog is modal, only controls inside it give a tip; after it closes, the first
    // button's tip comes back.
    EXPECT_EQ (bar.getTipFor (&withTip), "");
    EXPECT_EQ (bar.getTipFor (&dialogButton), "inside");
    dialog.exitModalState (0);
    dialog.removeFromDesktop();
    EXPECT_EQ (bar.getTipFor (&withTip), "Mix/DryWet  :  set the mix(dry/wet) value");
}

TEST (BindingAudit, KatrivexAudioProcessorEditor)
{
    katest::TestProcessor tp;
    auto editor = openEditor (tp.processor);
    const auto binders = editor->guiMain->getAllBinders();
    // All of the editor's binders together must bind 608 parameter ids with a clean audit.
    KATEST_EXPECT_CLEAN_AUDIT (binders, tp.processor, 608);

    // Each row is bound exactly once, and only the two LFO modes have no control.
    juce::StringArray bound;
    for (const auto* binder : binders)
        for (const auto& binding : binder->getBindings())
            bound.add (binding.paramId);
    juce::StringArray distinct (bound);
    // The false argument keeps the comparison case-sensitive; equal sizes before and after mean no
    // id is bound twice.
    distinct.removeDuplicates (false);
    EXPECT_EQ (bound.size(), distinct.size());
    juce::StringArray unbound;
    for (const auto& id : tp.processor.paramIds)
        if (!distinct.contains (id))
            unbound.add (id);
    EXPECT_EQ (unbound, juce::StringArray ({ "m1_lfo_mode", "m2_lfo_mode" }));
}

TEST (KatrivexAudioProcessorEditor, AudioThreadAllocatesNothingWhileTheEditorLives)
{
    if (!katest::AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";

    katest::TestProcessor tp;
    tp.processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> warm (2, 256);
    juce::MidiBuffer warmMidi;
    // One block is processed before counting starts, so any first-use allocations happen outside
    // the count.
    tp.processor.processBlock (warm, warmMidi);

    std::atomic<bool> running{ true };
    std::atomic<std::size_t> allocations{ 0 };
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // The counter lives on the audio thread, so it counts only that thread's allocations.
        const katest::AllocationCounter counter;
        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.25f * std::sin ((float) i * 0.1f));
            tp.processor.processBlock (buffer, midi);
            // The 2 ms sleep between blocks leaves the message thread time to run the editor.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        allocations = counter.count(); });

    // The editor is opened, pumped and destroyed twice while blocks keep running, so both opening
    // and closing fall inside the count.
    for (int round = 0; round < 2; ++round)
    {
        auto editor = openEditor (tp.processor);
        katest::TestProcessor::pumpMessages (300);
    }
    running = false;
    audio.join();
    EXPECT_EQ (allocations.load(), 0u);
}
