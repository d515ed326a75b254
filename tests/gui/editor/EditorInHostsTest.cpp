// The editor the way hosts use it: several instances open at once, the window opened and closed
// many times on one instance while audio runs, and automation arriving from a host thread while it
// is open.
#include "gui/KaParamBinder.h"
#include "gui/editor/KatrivexAudioProcessorEditor.h"
#include "gui/lookandfeel/KaCLAF_EmbeddedFonts.h"
#include "processor/KatrivexAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/RecordingContext.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using Editor = KatrivexAudioProcessorEditor;

// Takes ownership of the processor's new editor as the concrete editor type, so the tests can
// reach its members.
std::unique_ptr<Editor> openEditor (KatrivexAudioProcessor& processor)
{
    return std::unique_ptr<Editor> (dynamic_cast<Editor*> (processor.createEditor()));
}

/** Paints `root` afresh: every cached image below it is dropped for the recording and restored after. */
katest::Recording recordUncached (juce::Component& root)
{
    // The tree is walked recursively to find every component with a cached image. Dropping those
    // caches makes the recording see each draw call, not cached bitmaps. Restoring uses
    // setBufferedToImage (true), which gives each component a fresh cache rather than the dropped
    // one.
    std::vector<juce::Component*> cached;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        if (c.getCachedComponentImage() != nullptr)
            cached.push_back (&c);
        for (auto* child : c.getChildren())
            collect (*child);
    };
    collect (root);
    for (auto* c : cached)
        c->setCachedComponentImage (nullptr);
    auto recording = katest::recordComponent (root);
    for (auto* c : cached)
        c->setBufferedToImage (true);
    return recording;
}

/** Number of threads in this process. */
int countThreads()
{
    // Linux lists one directory per thread under /proc/self/task. Each entry is counted but not
    // otherwise used.
    int n = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        juce::ignoreUnused (entry);
        ++n;
    }
    return n;
}

/** Reads how many Values sharing a source have listeners (JUCE keeps that set protected). */
struct ValueSourcePeek : juce::Value::ValueSource
{
    static int countWithListeners (juce::Value& value)
    {
        // A pointer to the protected member, formed inside the derived class, can then be applied
        // to any ValueSource, including one this class did not make.
        auto member = &ValueSourcePeek::valuesWithListeners;
        return (value.getValueSource().*member).size();
    }
};

/** Values of the processor that an editor listens to while open. */
int countValueListeners (KatrivexAudioProcessor& p)
{
    // The sum covers the preset name, colour, location, random request, every level value, and
    // each modulation engine's display values.
    int n = ValueSourcePeek::countWithListeners (p.presetName) + ValueSourcePeek::countWithListeners (p.baseColour)
            + ValueSourcePeek::countWithListeners (p.presetLocation) + ValueSourcePeek::countWithListeners (p.mpenvRandomRequest);
    for (auto& v : p.engine->inputLevelValues)
        n += ValueSourcePeek::countWithListeners (v);
    for (auto& v : p.engine->outputLevelValues)
        n += ValueSourcePeek::countWithListeners (v);
    // Covers 2 slots by 5 types. Slots without an engine are skipped.
    for (int slot = 0; slot < 2; ++slot)
        for (int type = 0; type < 5; ++type)
            if (auto* engine = p.engine->getModManager()->getEngine (slot, type))
            {
                n += ValueSourcePeek::countWithListeners (engine->displayValue);
                auto shown = engine->getDisplayValue();
                n += ValueSourcePeek::countWithListeners (shown);
            }
    return n;
}

/** Running timers of everything that outlives an editor: the processor and its engines. */
int countProcessorTimers (KatrivexAudioProcessor& p)
{
    int n = 0;
    // Checks MultiTimer ids 0 to 15. The cast selects the processor's MultiTimer base.
    for (int id = 0; id < 16; ++id)
        n += static_cast<juce::MultiTimer&> (p).isTimerRunning (id) ? 1 : 0;
    for (int slot = 0; slot < 2; ++slot)
        for (int type = 0; type < 5; ++type)
            if (auto* engine = p.engine->getModManager()->getEngine (slot, type))
                n += engine->isTimerRunning() ? 1 : 0;
    return n;
}

/** Runs blocks of a sine on a thread of its own at about real time, counting its allocations. */
class AudioThread
{
public:
    // The processor is prepared at 48 kHz with 256-sample blocks, and one warm-up block runs on
    // the constructing thread before the audio thread starts.
    explicit AudioThread (KatrivexAudioProcessor& p)
        : processor (p)
    {
        processor.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> warm (2, 256);
        juce::MidiBuffer midi;
        processor.processBlock (warm, midi);
        thread = std::thread ([this]
                              { run(); });
    }

    /** Stops the thread and returns the allocations it made. */
    std::size_t stop()
    {
        // allocations is read only after join(), once run() has written it.
        running = false;
        thread.join();
        return allocations;
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // The counter is made after the buffers, so only the block loop's allocations are counted.
        const katest::AllocationCounter counter;
        for (int block = 0; running; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.0575f * (float) (block * 256 + i)));
            processor.processBlock (buffer, midi);
            // A 256-sample block lasts about 5.3 ms at 48 kHz, so a 5 ms pause keeps the thread
            // near real time.
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        allocations = counter.count();
    }

    KatrivexAudioProcessor& processor;
    std::atomic<bool> running{ true };
    std::size_t allocations = 0;
    std::thread thread;
};
} // namespace

TEST (KatrivexAudioProcessorEditor, ClosingEitherOfTwoEditorsLeavesTheOtherDrawnInEmbeddedFaces)
{
    const juce::SharedResourcePointer<KaCLAF_EmbeddedFonts> fonts;
    for (const bool closeFirstOpened : { true, false })
    {
        SCOPED_TRACE (closeFirstOpened ? "the first opened closes" : "the later opened closes");
        katest::TestProcessor first, second;
        auto a = openEditor (first.processor);
        auto b = openEditor (second.processor);
        auto& closing = closeFirstOpened ? a : b;
        auto& staying = closeFirstOpened ? b : a;
        auto* firstLook = &juce::LookAndFeel::getDefaultLookAndFeel(); // the first editor's

        closing.reset();
        auto* look = &juce::LookAndFeel::getDefaultLookAndFeel();
        EXPECT_NE (dynamic_cast<KaCLAF_Trivex_Main*> (look), nullptr);
        // After the close, the default is still the first editor's look exactly when the
        // later-opened editor is the one that closed.
        EXPECT_EQ (look == firstLook, !closeFirstOpened) << "the open editor's own look is the default";

        const auto recording = recordUncached (*staying);
        ASSERT_GT (recording.texts.size(), 50u) << recording.allText();
        int foreign = 0;
        for (const auto& text : recording.texts)
        {
            // Every drawn text must use the embedded face for its typeface name. All foreign texts
            // are counted, but only the first three are reported.
            const auto expected = fonts->getTypeface (KaCLAF_EmbeddedFonts::faceForName (text.font.getTypefaceName()));
            if (text.font.getTypefacePtr() != expected && ++foreign <= 3)
                ADD_FAILURE() << "\"" << text.text << "\" drawn in " << text.font.getTypefacePtr()->getName()
                              << " instead of the embedded " << expected->getName();
        }
        EXPECT_EQ (foreign, 0);
        EXPECT_NE (recording.findText ("Filter Dry/Wet"), nullptr) << recording.allText();
    }
}

TEST (KatrivexAudioProcessorEditor, HundredOpenAndCloseCyclesWhileAudioRunsLeaveNothingBehind)
{
    katest::TestProcessor tp;
    auto& p = tp.processor;
    AudioThread audio (p);
    tp.pumpPastHistoryClearing(); // the processor's start-up timer has fired

    auto& desktop = juce::Desktop::getInstance();
    // Baselines are taken with audio running and the start-up timer already fired, so the loop is
    // compared against a steady state.
    const int desktopComponents = desktop.getNumComponents();
    const int threads = countThreads();
    const int timers = countProcessorTimers (p);
    const int valueListeners = countValueListeners (p);
    const int numRegistered = KaCLAF_DefaultLookAndFeel::getNumRegistered();

    for (int round = 0; round < 100; ++round)
    {
        auto editor = openEditor (p);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        katest::TestProcessor::pumpMessages (round % 10 == 0 ? 60 : 2); // now and then long enough for a meter tick
        editor.reset();
    }
    // Extra pumping lets teardown work posted by the last editor run before threads are counted.
    katest::TestProcessor::pumpMessages (20);
    EXPECT_EQ (countThreads(), threads) << "a meter thread outlived its editor";

    const auto allocations = audio.stop();
    // The allocation check applies only where the counter can count.
    if (katest::AllocationCounter::isAvailable())
    {
        EXPECT_EQ (allocations, 0u);
    }
    EXPECT_EQ (desktop.getNumComponents(), desktopComponents);
    EXPECT_EQ (countProcessorTimers (p), timers);
    EXPECT_EQ (countValueListeners (p), valueListeners);
    EXPECT_EQ (KaCLAF_DefaultLookAndFeel::getNumRegistered(), numRegistered);
}

namespace
{
/** Whether a bound control shows its parameter's current value. */
bool controlFollows (const KaParamBinder::Binding& binding, juce::AudioProcessorValueTreeState& state, juce::String& what)
{
    // Compares in real units: the slider within 1e-3, the button on when the normalised value is
    // at least 0.5, and the combo box index equal to the rounded real value. For example, a real
    // value of 2.4 expects index 2.
    auto* param = state.getParameter (binding.paramId);
    const float value = param->convertFrom0to1 (param->getValue());
    switch (binding.kind)
    {
        case KaParamBinder::Kind::slider:
        {
            const auto shown = dynamic_cast<juce::Slider*> (binding.control)->getValue();
            what = juce::String (shown) + " for " + juce::String (value);
            return std::abs (shown - value) < 1.0e-3;
        }
        case KaParamBinder::Kind::button:
        {
            const bool shown = dynamic_cast<juce::Button*> (binding.control)->getToggleState();
            what = juce::String ((int) shown) + " for " + juce::String (param->getValue());
            return shown == (param->getValue() >= 0.5f);
        }
        case KaParamBinder::Kind::comboBox:
        {
            const int shown = dynamic_cast<juce::ComboBox*> (binding.control)->getSelectedItemIndex();
            what = juce::String (shown) + " for " + juce::String (value);
            return shown == juce::roundToInt (value);
        }
    }
    // Reached only for a kind outside the three handled cases.
    return false;
}
} // namespace

// Named for the thread-sanitiser run (./test.sh --tsan picks up HostThread*).
TEST (HostThreadEditor, AutomationOfEveryParameterFromAHostThreadReachesTheOpenEditor)
{
    katest::TestProcessor tp;
    auto& p = tp.processor;
    p.prepareToPlay (48000.0, 256);
    auto editor = openEditor (p);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    katest::TestProcessor::pumpMessages (50);

    // The host's thread writes every parameter, then runs a block, twice over.
    std::atomic<bool> done{ false };
    // Seeded Random gives the same parameter values on every run. Each of the two rounds writes
    // all parameters and then processes one cleared block.
    std::thread host ([&]
                      {
        juce::Random random (48);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int round = 0; round < 2; ++round)
        {
            for (auto* param : p.getParameters())
                param->setValueNotifyingHost (random.nextFloat());
            buffer.clear();
            p.processBlock (buffer, midi);
        }
        done = true; });
    // The message thread keeps pumping while the host thread works, so editor updates posted from
    // that thread are handled.
    while (!done)
        katest::TestProcessor::pumpMessages (5);
    host.join();

    const auto binders = editor->guiMain->getAllBinders();
    // Counts bound controls that do not show their parameter. When a report is given, up to 10 are
    // listed.
    const auto mismatches = [&] (juce::StringArray* report)
    {
        int n = 0;
        for (const auto* binder : binders)
            for (const auto& binding : binder->getBindings())
            {
                juce::String what;
                if (binding.bound && !controlFollows (binding, *p.parameterState, what))
                {
                    ++n;
                    if (report != nullptr && report->size() < 10)
                        report->add (binding.paramId + ": " + what);
                }
            }
        return n;
    };
    // Waits up to 10000 ms for every control to catch up, then counts once more with a report for
    // the failure message.
    katest::TestProcessor::pumpMessagesUntil ([&]
                                              { return mismatches (nullptr) == 0; },
                                              10000);
    juce::StringArray report;
    EXPECT_EQ (mismatches (&report), 0) << report.joinIntoString ("\n");
    editor.reset();
}
