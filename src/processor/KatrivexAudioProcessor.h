#pragma once

#include "engine/KaTrivex_MainEngine.h"
#include "processor/DozeruVettingState.h"
#include "processor/KaBoundedEventQueue.h"
#include "processor/KaParamBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/** The plug-in processor: owns the engine, the parameter state and the analysis buffers, and wraps
    each engine call with its own steps (denormal guard, surplus-output clearing, mono copy,
    latency report, meter snapshot, output clip).

    Threads: the parameter state's tree, its `juce::Value`s, the undo manager, the preset name and
    every listener list belong to the plug-in's message thread. Hosts call the state operations, the
    parameter setters and the destructor from threads of their own: parameter changes reach the
    engine through the parameters' atomics on the calling thread and leave the rest to the message
    thread; the state operations and the destructor hand their work to the message thread and wait
    for it (the waiting thread holds nothing the message thread needs). When the message thread shows
    no sign of life for `silentMessageThreadMs` (a host whose UI thread waits for the calling thread,
    or no message loop at all) they fall back to paths that touch only thread-safe state. */
class KatrivexAudioProcessor : public juce::AudioProcessor
    , public KaParamBase
    , public DozeruVettingState
    , public juce::MultiTimer
{
public:
    explicit KatrivexAudioProcessor (Locations settingsLocations = Locations::platformDefault());

    /** Any thread. Timers are stopped and listeners removed on the message thread before anything
        they touch goes. */
    ~KatrivexAudioProcessor() override;

    const juce::String getName() const override { return "KA-Trivex"; }

    /** Ignored unless both the rate and the block size are positive; grows the analysis buffers
        and prepares the engine when the format changed. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    /** One block in place. Allocates nothing. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 1.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** The initial preset name for every index: hosts list the one program (an LV2 bundle's preset) by it. */
    const juce::String getProgramName (int) override { return initialPresetName; }
    void changeProgramName (int, const juce::String&) override {}

    /** Any thread: the document is written on the message thread, so it never shows half a restore. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Any thread: parsed and checked on the calling thread, applied on the message thread; when it
        returns every parameter holds the restored value. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Main input of at most two channels (or none), main output of exactly two. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void timerCallback (int timerId) override;
    using KaMidiLearnHandler::timerCallback;

    /** Every parameter change in range units, on the thread that made it: the engine first, then the
        processor's own IDs, then the undo and preset-name timers. Off the message thread it writes
        single atomic words only and queues crossover switch changes for the message thread. */
    void parameterChanged (const juce::String& paramId, float newValue) override;

    /** Host bypass: crossfades to the input delayed by the reported latency, so a bypassed plug-in
        stays time-aligned; the chain keeps running, so leaving the bypass plays no older audio. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    enum TimerIds
    {
        undoTransactionTimer = 0,
        offThreadChangeTimer = 1,
        presetNameTimer = 2,
        clearUndoHistoryTimer = 3
    };

    //==============================================================================
    /** Adds the state document's attributes and children to `root` (which carries the root tag).
        Message thread (or a host thread whose message thread is silent). */
    void writeStateXml (juce::XmlElement& root);

    /** Applies a state document; null, or a root tag other than "KATRIVEX" in any letter case, is
        ignored. Any thread: checked on the calling thread and applied on the message thread.
        True when the document was applied. */
    bool readStateXml (const juce::XmlElement* document);

    /** The state document on one line, without XML declaration (the clipboard form). */
    void copyStateToClipboard (juce::String& text);

    /** Applies clipboard text; text that is not a complete state document is ignored. True when
        it was applied. */
    bool pasteStateFromClipboard (const juce::String& text);

    /** The element of `text` when it parses as a whole XML document without error, else null: a
        cut-off document would otherwise set every parameter it no longer holds to 0. */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parseCompleteDocument (const juce::String& text);

    /** The state document as an element, for a preset file. */
    [[nodiscard]] juce::XmlElement saveStateToFile();

    /** The multi-point-envelope point tree of modulation slot 0 or 1. The editor's copy and a state
        save or restore on a host thread take the same lock, so neither sees a half-replaced tree. */
    [[nodiscard]] juce::ValueTree getModUnitState (int slot) const;
    void setModUnitState (int slot, const juce::ValueTree& tree);

    /** Counts the restores that put a document's point trees in place, so an open editor knows to
        take them rather than copy its own over them. Any thread. */
    [[nodiscard]] unsigned getPointTreesRestored() const noexcept { return pointTreesRestored.load(); }

    /** True while crossover switch changes made off the message thread wait for its next poll.
        Message thread. */
    [[nodiscard]] bool switchChangesWaiting() const noexcept;

    //==============================================================================
    /** Undo grouping: while no parameter gesture is open (the user is not editing; host automation
        opens none), the open transaction closes after this long, counted from its first change. */
    static constexpr double maxUndoTransactionAgeMs = 1000.0;

    /** Whatever is going on, the open transaction closes once it holds this many actions (one value
        change of every parameter), so continuous automation keeps the history to its limits. */
    static constexpr int maxUndoTransactionActions = ParamDefTable::numParams;

    /** The clock of the transaction age in milliseconds; tests substitute a simulated one. Message thread. */
    void setUndoClockForTesting (std::function<double()> clock);

    /** How long a host thread waits for a message thread that shows no sign of life before it takes
        the fallback path. */
    static constexpr double silentMessageThreadMs = 1000.0;

    /** Room for ten bursts of every crossover switch between two polls of the message thread. */
    static constexpr std::size_t switchEventCapacity = 64;

    std::unique_ptr<KaTrivex_MainEngine> engine;
    std::atomic<bool> modDepExp{ false };

    /** Sets "moddepexp" and hands it to the filter engines and the amp/pan stage as a state restore does. */
    void setModDepExp (bool on);

    juce::uint32 maxPreparedBlockSize = 0;
    juce::HeapBlock<char> analysisStorage, meterSnapshotStorage;
    juce::dsp::AudioBlock<float> analysisBuffer, meterSnapshot;
    std::atomic<bool> meterSnapshotRequested{ true };
    int meterSnapshotSamples = 0;

private:
    void takeOverEngineLatency();
    void applyDepthCurve (bool on);

    // The processor's own IDs by number: the six crossover switches (0..5 in `xoverIds` order), then these.
    enum OwnId
    {
        rndoptM = 6,
        rndoptF,
        rndrgF,
        rndrgA,
        rndrgM1,
        rndrgM2,
        rndrgF1,
        rndrgF2,
        inLock,
        outLock
    };
    KaParamIdIndex ownIdIndex;

    // The envelope editors' point trees; a host may save them on its own thread while the editor
    // replaces them, so they are reached only through the locked accessors.
    juce::ValueTree modUnitState[2];
    juce::CriticalSection modUnitStateLock;
    std::atomic<unsigned> pointTreesRestored { 0 };
    void restartChangeTimers();

    //==============================================================================
    // Threads. The message thread's ID as the message thread last reported it: a cheap first test
    // for the audio thread, which never matches it, before JUCE's own test (which takes a mutex).
    [[nodiscard]] bool isMessageThread() const noexcept;
    std::atomic<juce::Thread::ThreadID> knownMessageThread{ nullptr };
    // Shared by every instance: a message thread busy with other instances' work is alive too.
    static inline std::atomic<double> lastMessageThreadSign{ juce::Time::getMillisecondCounterHiRes() };

    /** Runs `work` on the message thread and waits for it; runs it at once on the message thread, on
        a thread that holds the message manager's lock or when there is no message manager. False,
        with `work` not run, when the message thread shows no sign of life. */
    bool runOnMessageThread (const std::function<void()>& work);

    /** Set to false on the message thread when the processor lets go of its state; work posted to
        the message thread earlier checks it first. */
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    void releaseState();

    // State document: applied on the message thread; a host thread whose message thread is silent
    // sets the parameters through their atomics and leaves the name and folder to the message thread.
    juce::CriticalSection documentLock;
    void applyStateXml (const juce::XmlElement& document, bool onMessageThread);
    void applyParameterValues (const juce::XmlElement& document, void (KatrivexAudioProcessor::*setValue) (int, float));
    void setParameterThroughAtomics (int index, float normalisedValue);

    //==============================================================================
    // Crossover interlock. Off the message thread a switch change is queued as (switch, value); the
    // message thread's poll replays the queue in order (the switch gets that value again, then the
    // interlock runs), and a change of its own made while older ones wait is queued behind them.
    // Changes that find the queue full are kept as the last value and order of each switch and
    // replayed as such, followed by a re-evaluation of the current switches. A state restore puts the
    // switches back as its document holds them: the interlock answers changes, not a stored set, and
    // the changes queued before the restore are dropped.
    struct SwitchEvent
    {
        int index = 0;
        bool on = false;
    };
    KaBoundedEventQueue<SwitchEvent, switchEventCapacity> switchEvents;
    std::atomic<bool> switchEventsLost{ false };
    std::array<bool, 6> switchMovedUnannounced{}; // message thread
    std::atomic<juce::uint32> lostSwitchCounter{ 0 };
    std::array<std::atomic<juce::uint32>, 6> lostSwitchOrder{};
    std::array<std::atomic<bool>, 6> lostSwitchValue{};
    // Where the queue and the lost changes stood when the last restore began: what lies before is dropped.
    std::atomic<std::size_t> switchEventsRestoredAt{ 0 };
    std::atomic<juce::uint32> lostSwitchesRestoredAt{ 0 };
    bool replayingSwitchEvents = false;
    std::atomic<juce::Thread::ThreadID> restoringThread{ nullptr };
    void handleXoverSwitch (int switchIndex, bool on);
    void queueSwitchEvent (int switchIndex, bool on) noexcept;
    void replaySwitchEvents();
    /** Tells the host and the editor of the switches a replay moved without telling them. Message thread, outside parameter callbacks. */
    void announceReplayedSwitches();
    void replaySwitchChange (int switchIndex, bool on);
    void runInterlock (int switchIndex, bool on);
    void runDeferredWork();

    //==============================================================================
    // Undo grouping (message thread).
    struct GestureWatch : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

        std::array<std::atomic<bool>, ParamDefTable::numParams> open{};
        std::atomic<int> numOpen{ 0 };
    };
    GestureWatch gestureWatch;
    std::function<double()> undoClock;
    double transactionFirstSeenMs = -1.0;
    int transactionActionsSeen = 0;
    void groupUndoTransactions();
    void beginUndoTransaction();

    // Changes from other threads (host automation arrives on the audio thread in VST3 and LV2) only
    // leave a note here; a message-thread timer turns it into the same timer restarts.
    std::atomic<juce::uint32> lastOffThreadChangeMs{ 0 };
    juce::uint32 handledOffThreadChangeMs = 0;

    /** One block, processed or crossfading to the host's bypass. */
    void processHostBlock (juce::AudioBuffer<float>& buffer, bool hostBypassed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KatrivexAudioProcessor)
};
