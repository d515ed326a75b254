#pragma once

#include "engine/KaLimiter.h"
#include "engine/KaParamIdIndex.h"
#include "engine/KaProcBase.h"
#include "engine/KaRingBuffer.h"
#include "engine/KaTrivex_Eq.h"
#include "engine/KaTrivex_ModManager.h"
#include "filters/KaTrivex_Amp.h"
#include "filters/KaTrivex_FilterMode_Base.h"
#include "fx/KaFxLib_FxSlotUnit.h"

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <vector>

/** The audio engine: runs the whole signal chain on each block (tempo and transport, modulation,
    input level, the selected filter engine with its dry/wet mix, EQ, amp/pan, the two effect slots,
    output level, limiter, bypass and fade-in) and routes every parameter change to its owner.

    Parameter changes arrive on any thread and only store single values; the audio thread takes
    them over at the start of its next block. */
class KaTrivex_MainEngine : public KaProcBase
{
public:
    /** Makes the filter engine of mode 0..4. */
    using FilterFactory = std::function<std::unique_ptr<KaTrivex_FilterMode_Base> (int mode)>;

    /** The filter engines come from `filterFactory` (the product's own by default). */
    explicit KaTrivex_MainEngine (FilterFactory filterFactory = {});
    ~KaTrivex_MainEngine() override;

    /** Builds the filter engines, effect slots, EQ, amp/pan stage, dry ring and modulation manager. */
    void initialize() override;

    /** Fills the ten section ID lists; called once after `initialize`. */
    void buildSectionParamIdLists();

    /** Holds the IDs of `allParamIds` that no list above holds as ignored, so that a change of a
        parameter the engine does not own is found at once too. After `buildSectionParamIdLists`. */
    void addIgnoredParamIds (const juce::StringArray& allParamIds) { sectionIndex.addList (allParamIds, ignoredSection); }

    /** Prepares everything again only when the rate or channel count changed or the block grew. */
    void prepare (double sampleRate, int maximumBlockSize, int numOutputChannels);
    using KaProcBase::prepare;

    void reset() override;

    /** Restarts the output fade-in at the next block. Any thread. */
    void startOutputFadeIn();

    /** Whether the host bypasses the plug-in from the next block on: the output then crossfades to
        the input delayed by the reported latency, as "out_byp" does, while the chain keeps running.
        Audio thread. */
    void setHostBypassed (bool shouldBeBypassed) noexcept { hostBypassed = shouldBeBypassed; }

    /** One host block in place (two channels); `analysis` channels 0/1 receive the input after the
        input level, 2/3 the output. Blocks longer than the prepared size run in pieces. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context, juce::dsp::AudioBlock<float>& analysis) override;

    /** Routes a change (value in range units) to the first owner whose list holds the ID. Any thread. */
    void parameterChanged (const juce::String& paramId, float value) override;

    [[nodiscard]] KaTrivex_FilterMode_Base* getFilterEngine (int mode) const { return filterEngines[mode]; }
    [[nodiscard]] KaTrivex_ModManager* getModManager() const { return modManager.get(); }
    [[nodiscard]] KaFxLib_FxSlotUnit* getFxSlot (int index) const { return fxSlots[index]; }
    [[nodiscard]] KaTrivex_Amp* getAmp() const { return amp.get(); }
    [[nodiscard]] const KaLimiter& getLimiter() const { return limiter; }

    /** True while some modulation depth of slot 0/1 sits off its centre. Any thread. */
    [[nodiscard]] bool isModSlotListened (int slot) const noexcept;

    /** Total number of IDs in the ten section lists. */
    [[nodiscard]] int getNumSectionIds() const;

    bool prepared = false;
    std::atomic<bool> fxResetPending{ false };
    std::atomic<bool> delayedTransportStart{ false };

    /** Input and output levels (left, right) shown by the editor; `reset` sets them to 0. */
    juce::Value inputLevelValues[2], outputLevelValues[2];

    juce::StringArray svfIds, resoIds, xoverIds, dualIds, vowelIds, eqIds, ampIds, mainIds, fx1Ids, fx2Ids;

private:
    struct Transport
    {
        bool playing = false;
        float ppq = 0.0f;
        float bpm = 0.0f; // 0: no new tempo
    };

    [[nodiscard]] Transport readTransport (int numSamples);
    void takeOverParameterTargets() noexcept;
    void processPiece (juce::dsp::AudioBlock<float> block, juce::dsp::AudioBlock<float>& analysis, size_t analysisOffset, int mode, bool eqOnNow, bool limiterOnNow, const Transport& transport) noexcept;
    void processAmpPan (const juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modulation, int numSamples) noexcept;
    void updateLatency (int filterLatency, bool limiterOnNow);
    void restartOutputFade() noexcept;
    void pushInputHistory (const juce::dsp::AudioBlock<float>& block, int n) noexcept;
    /** `n` samples of the input from `delay` samples ago into `bypassDryBuffer`. */
    void readDelayedInput (int delay, int n) noexcept;

    FilterFactory makeFilterEngine;
    // The ten lists' IDs to their list, "fx_rout" and the modulation section's IDs to their own numbers.
    static constexpr int ampSection = 6, fxRouteSection = 10, modSection = 11, ignoredSection = 12, firstDepthSection = 16;
    static constexpr int maxDepths = 128;
    void noteDepth (size_t depth, float value) noexcept;
    KaParamIdIndex sectionIndex;
    KaParamIdIndex mainIndex; // `mainIds` by position

    // Values written by parameter changes on any thread.
    std::atomic<int> filterMode{ 0 };
    std::atomic<bool> filterModeChanged{ true };
    int lastProcessedMode = -1; // audio thread: the engine that last wrote the shared target buffer
    std::atomic<int> fxRoute{ 0 };
    std::atomic<bool> eqOn{ false }, eqOnChanged{ false };
    std::atomic<float> inputLevelDb{ 0.0f }, outputLevelDb{ 0.0f };
    std::atomic<bool> limiterOn{ false }, limiterOnChanged{ false };
    std::atomic<float> bypassTarget{ 0.0f }, dryWetTarget{ 0.0f };
    std::atomic<bool> fadeInRequested{ false };

    // Every modulation depth: its section and slot, whether it sits off its centre, and per slot how
    // many do (a slot nobody listens to is only advanced).
    struct DepthOwner
    {
        int section = 0, slot = 0;
    };
    juce::StringArray depthIds;
    std::vector<DepthOwner> depthOwners;
    std::array<std::atomic<bool>, maxDepths> depthOffCentre{};
    std::array<std::atomic<int>, 2> offCentreDepths{};

    juce::OwnedArray<KaTrivex_FilterMode_Base> filterEngines;
    std::unique_ptr<KaTrivex_ModManager> modManager;
    juce::OwnedArray<KaFxLib_FxSlotUnit> fxSlots;
    juce::AudioPlayHead* slotsPlayHead = nullptr; // audio thread: what the slots were last handed
    bool transportStopped = true;
    int transportStartCounter = 0;
    std::unique_ptr<KaTrivex_Eq> eq;
    std::unique_ptr<KaTrivex_Amp> amp;
    juce::dsp::Gain<float> inputGain, outputGain;
    float inputGainDb = 0.0f, outputGainDb = 0.0f; // what the two gains were last set to

    /** Sets `gain` to `decibels` when that moved and runs it unless it rests at unity. */
    static void applyLevel (juce::dsp::Gain<float>& gain, float decibels, float& lastDecibels, const juce::dsp::ProcessContextReplacing<float>& context) noexcept;
    juce::AudioBuffer<float> modBuffer;
    juce::AudioBuffer<float> modTargetBuffer;
    KaLimiter limiter;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypass{ 0.0f }, hostBypass{ 0.0f };
    bool hostBypassed = false;
    bool hostBypassTaken = false;             // a block since the preparation took the host's bypass
    juce::AudioBuffer<float> bypassDryBuffer; // the delayed input for this block
    juce::AudioBuffer<float> inputHistory;
    int historyWrite = 0;
    // One block of each moving ramp's per-sample values.
    enum Ramp
    {
        bypassRamp,
        wetRamp,
        fadeRamp,
        numRamps
    };
    juce::AudioBuffer<float> rampGains;
    juce::HeapBlock<char> filterDryStorage;
    juce::dsp::AudioBlock<float> filterDryBlock;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryWet{ 0.0f };
    KaRingBuffer dryDelay;
    bool dryPathIdle = true;
    bool dryRingClear = true;
    bool filterResting = false; // the mix rested fully dry, so the engine did not run
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputFade{ 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_MainEngine)
};
