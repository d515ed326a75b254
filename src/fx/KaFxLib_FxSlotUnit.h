#pragma once

#include "engine/KaParamIdIndex.h"
#include "fx/KaFxLib_FxParamValStorage.h"
#include "fx/KaFxLib_FxProcBase.h"
#include "fx/KaFxLib_FxTypeInfo.h"
#include "fx/KaFxLib_FxUnitFactory.h"
#include "fx/KaFxLib_SharedDelayMemory.h"
#include "fx/kaFx_FxUnitBase.h"

/** One effect slot ("fx1" for slot index 0, "fx2" for 1): owns a unit of each of the 18 effect types,
    runs the selected one in place and wraps it with the on/off fade, the fade-in after a type change,
    the dry/wet ramps, the dry copy, the shared delay memory and the host tempo. The fades move per
    sample and take one step per 512 samples at every block size, the type fade two while the slot
    runs its unit. A running unit fades out over 512 samples before it is swapped for another type,
    and after a switch-off the input comes back over 512 samples from where the fade ended.

    Parameter changes may come from any thread; they only store values and requests, which the audio
    thread takes over at the start of its next block. */
class KaFxLib_FxSlotUnit : public KaFxLib_FxProcBase
    , public KaFxLib_FxParamValStorage
{
public:
    static constexpr int numTypes = 18;
    static constexpr int numControls = 8;

    /** Makes the unit of one effect type. */
    using UnitFactory = std::unique_ptr<kaFx_FxUnitBase> (*) (int type);

    /** Slot 0 ("fx1_" IDs) or 1 ("fx2_"); its units come from `factory`, one per type in type order. */
    explicit KaFxLib_FxSlotUnit (int slotIndex, UnitFactory factory = &KaFxLib_FxUnitFactory::createUnit);
    ~KaFxLib_FxSlotUnit() override;

    void initialize() override;

    /** Prepares for the engine's rate and maximum block size, stereo. Host preparation thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Prepares for a spec; a rate <= 0 works at 44100 Hz and a block size of 0 as 1024. Allocates. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    /** Clears the shared filters' states and the dry copy; units and memory stay. */
    void reset() override;

    /** Runs the block in place (at most its first two channels). Before the first `prepare` the block
        passes untouched. Reads the tempo from the play head set with `setPlayHead`. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples) noexcept override;

    /** One of the slot's eleven IDs ("fx1_on", "fx1_typ", "fx1_mix", "fx1_k1".."fx1_k4",
        "fx1_b1".."fx1_b4", or the "fx2_" ones) in range units; anything else is ignored. Any thread. */
    void parameterChanged (const juce::String& id, float value) override;

    /** Off, settled and passing blocks untouched, with nothing waiting to be taken over: `process`
        would leave the block as it is. Audio thread. */
    [[nodiscard]] bool isResting() const noexcept
    {
        return !runningOn && !onOffRamp.isSmoothing() && !typeFadeRamp.isSmoothing() && lastOutputGain == 1.0f && returnLeft == 0 && pendingType < 0
               && !isOn.load (std::memory_order_relaxed) && typeRequest.load (std::memory_order_relaxed) < 0
               && !mixPending.load (std::memory_order_relaxed) && !unitResetPending.load (std::memory_order_relaxed);
    }

    /** At transport start: while on, zeroes the shared delay memory for the delay and modulation
        types (0..6) or resets the reverb (11). Audio thread, allocation-free. */
    void clearTails() noexcept;

    //==============================================================================
    [[nodiscard]] int getSlotIndex() const noexcept { return slotIndex; }
    [[nodiscard]] const juce::StringArray& getParamIds() const noexcept { return paramIds; }
    [[nodiscard]] int getCurrentType() const noexcept { return currentType.load(); }
    [[nodiscard]] bool getIsOn() const noexcept { return isOn.load(); }

    /** The unit of type 0..17. */
    [[nodiscard]] kaFx_FxUnitBase* getUnit (int type) const noexcept { return units[type]; }

    /** The shared delay memory the slot lends its delay and modulation units. */
    [[nodiscard]] KaFxLib_SharedDelayMemory& getSharedMemory() noexcept { return sharedMemory; }

    /** True while a newly selected unit waits, silent, for what it reads to be cleared (a share per
        sample of the wait, which ends at the sample the clearing does): for a delay or modulation
        unit the memory earlier units wrote, for the reverb its own lines after it has run. */
    [[nodiscard]] bool isHoldingForClear() const noexcept { return holdingForClear; }

    /** Samples still to be cleared before the selected unit may start: per channel of the shared
        memories it reads (the delay memory, and for the reverse delay the reverse memory too), plus
        its own lines. */
    [[nodiscard]] int getLeftToClear() const noexcept { return leftToClearFor (runningType); }

    /** Samples of memory (all channels together) cleared per frame of audio while a new unit
        waits: 384 bytes per frame. */
    static constexpr int clearSamplesPerFrame = 96;

    /** The block size the slot works with (the prepared maximum, 1024 for 0). */
    [[nodiscard]] int getBlockSize() const noexcept { return blockSize; }

private:
    void createUnits (UnitFactory factory);
    void applyPendingChanges() noexcept;
    void carryOutTypeChange() noexcept;
    [[nodiscard]] int processChunk (juce::dsp::AudioBlock<float> block) noexcept;
    static void rampBlock (juce::dsp::AudioBlock<float> block, float from, float to) noexcept;
    static void multiplyBy (juce::dsp::AudioBlock<float> block, const float* gains) noexcept;
    void clearMemoryFor (int type) noexcept;
    void clearShare (int type, int budget) noexcept;
    void startUnit (int type) noexcept;
    [[nodiscard]] int memoryLeftFor (int type) const noexcept;
    [[nodiscard]] int leftToClearFor (int type) const noexcept;
    [[nodiscard]] int budgetToClear (int type) const noexcept;
    void clearTailsFor (int type) noexcept;

    juce::SharedResourcePointer<KaFxLib_FxTypeInfo> typeInfo;
    const int slotIndex;
    juce::String idPrefix;
    juce::StringArray paramIds;
    KaParamIdIndex paramIndex; // `paramIds` by position

    // Written by parameterChanged, taken over by the audio thread.
    std::atomic<bool> isOn{ false };
    std::atomic<int> currentType{ 0 };
    std::atomic<int> typeRequest{ -1 };
    std::atomic<float> mixValue{ 0.5f };
    std::atomic<bool> mixPending{ false };
    std::atomic<bool> unitResetPending{ true };
    std::array<std::atomic<float>, numControls> controlValues;
    std::atomic<bool> isPrepared{ false };

    // Audio-thread state.
    bool runningOn = false;
    int runningType = 0;
    bool typeChanged = true;
    int pendingType = -1; // waits while the running unit fades out

    // The fades' gains at the end of the last block, where the next block's per-sample ramps start:
    // on the unit's input (the type fade's first step) and on the whole output.
    float lastInputFade = 0.0f, lastOutputGain = 0.0f;
    bool processedLastBlock = false; // the samples just before ran through the unit
    int swapFadeLeft = 0;             // samples the running unit still fades out before a swap
    int returnLeft = 0;               // samples the passing input still takes to reach its gain
    float returnFrom = 0.0f;          // the gain that return started from
    int dirtyDelayLength = 0, dirtyReverseLength = 0; // beyond these the memories are zero
    bool holdingForClear = false;
    bool unitStarted = false; // the selected unit's resets have run since it was selected

    juce::OwnedArray<kaFx_FxUnitBase> units;

    kaFx_Ramp wetRamp, dryRamp;
    // Tens of thousands of steps: counted in double precision, so that they land on their targets
    // without overshooting them. The steps left tell where in a block a fade ends.
    struct FadeRamp : juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>
    {
        [[nodiscard]] int getStepsLeft() const noexcept { return countdown; }
    };
    FadeRamp typeFadeRamp, onOffRamp;

    kaFx_FilterChain filterChainA, filterChainB;
    kaFx_ChannelFilters channelFilters;
    kaFx_Shaper shaper = nullptr;

    KaFxLib_SharedDelayMemory sharedMemory;

    juce::dsp::Gain<float> inputGain, outputGain;

    juce::HeapBlock<char> dryStorage, passStorage;
    juce::HeapBlock<float> typeGains, outputGains; // one block of the fades' per-sample values
    juce::dsp::AudioBlock<float> dryBlock;
    juce::dsp::AudioBlock<float> passBlock; // the input as it entered, for the switch-on crossfade

    float workingRate = 44100.0f;
    int blockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_FxSlotUnit)
};
