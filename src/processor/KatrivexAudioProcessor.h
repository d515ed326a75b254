#pragma once

#include "engine/KaTrivex_MainEngine.h"
#include "processor/DozeruVettingState.h"
#include "processor/KaParamBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/** The plug-in processor: owns the engine, the parameter state and the analysis buffers, and wraps
    each engine call with its own steps (denormal guard, surplus-output clearing, mono copy,
    latency report, meter snapshot, output clip). */
class KatrivexAudioProcessor : public juce::AudioProcessor
    , public KaParamBase
    , public DozeruVettingState
    , public juce::MultiTimer
{
public:
    explicit KatrivexAudioProcessor (Locations settingsLocations = Locations::platformDefault());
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
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Main input of at most two channels (or none), main output of exactly two. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void timerCallback (int timerId) override;
    using KaMidiLearnHandler::timerCallback;

    /** Every parameter change in range units, on the thread that made it: the engine first, then the
        processor's own IDs, then the undo and preset-name timers. */
    void parameterChanged (const juce::String& paramId, float newValue) override;

    /** Host bypass: the input delayed by the reported latency, so a bypassed plug-in stays time-aligned. */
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
    /** Adds the state document's attributes and children to `root` (which carries the root tag). */
    void writeStateXml (juce::XmlElement& root);

    /** Applies a state document; null, or a root tag other than "KATRIVEX" in any letter case, is ignored. */
    void readStateXml (const juce::XmlElement* document);

    /** The state document on one line, without XML declaration (the clipboard form). */
    void copyStateToClipboard (juce::String& text);

    /** Applies clipboard text; text that is not an XML document is ignored. */
    void pasteStateFromClipboard (const juce::String& text);

    /** The state document as an element, for a preset file. */
    [[nodiscard]] juce::XmlElement saveStateToFile();

    /** The multi-point-envelope point tree of modulation slot 0 or 1. The editor's copy and a state
        save or restore on a host thread take the same lock, so neither sees a half-replaced tree. */
    [[nodiscard]] juce::ValueTree getModUnitState (int slot) const;
    void setModUnitState (int slot, const juce::ValueTree& tree);

    std::unique_ptr<KaTrivex_MainEngine> engine;
    juce::ValueTree modUnitState[2];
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
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parseCompleteDocument (const juce::String& text);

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

    juce::CriticalSection modUnitStateLock;
    void restartChangeTimers();
    [[nodiscard]] bool isMessageThread() const noexcept;
    const juce::Thread::ThreadID constructionThread = juce::Thread::getCurrentThreadId();
    void handleXoverSwitch (int switchIndex, bool on);
    void runDeferredWork();

    // Changes from other threads (host automation arrives on the audio thread in VST3 and LV2) only
    // leave a note here; a message-thread timer turns it into the same timer restarts and interlock.
    std::atomic<juce::uint32> lastOffThreadChangeMs{ 0 };
    juce::uint32 handledOffThreadChangeMs = 0;
    std::array<std::atomic<bool>, 6> xoverSwitchPending{};

    // Input history for the host bypass, written every block so that switching bypass is seamless.
    juce::AudioBuffer<float> bypassHistory;
    int bypassWritePosition = 0;
    void pushBypassHistory (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KatrivexAudioProcessor)
};
