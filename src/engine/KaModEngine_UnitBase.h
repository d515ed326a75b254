#pragma once

#include "engine/KaParamIdIndex.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

/** Base of the modulation sources. Each source writes one unipolar modulation sample per frame
    into its slot's channel of the modulation buffer.

    Threads: `process`, `setBpm`, `reset` and `syncToPpq` run on the audio thread; `parameterChanged`
    on the thread of the change (it only stores single values and asks the audio thread to
    recompute rates at its next block); the timer and the display value on the message thread.
    The audio thread hands display quantities over through atomics; the timer copies them into
    `displayValue`, at most once per tick. */
class KaModEngine_UnitBase : public juce::Timer
{
public:
    using Context = juce::dsp::ProcessContextReplacing<float>;

    /** Phase and rate of a periodic source. */
    struct Phasor
    {
        /** Builds the identity phase table over 0..1 (512 points). Message thread, allocates. */
        void makePhaseTable();

        /** Recomputes `samplesPerBeat` and `increment` from `bpm`, `synced`, `rateValue` and the
            owner's sample rate; the phase is not touched. */
        void updateRate() noexcept;

        KaModEngine_UnitBase* owner = nullptr;
        float phase = 0.0f;
        float increment = 0.0f;
        std::atomic<float> phaseOffset{ 0.0f };
        std::atomic<bool> synced{ false };
        float bpm = 120.0f;
        float samplesPerBeat = 0.0f;
        std::atomic<float> rateValue{ 0.5f };
        juce::AudioBuffer<float> phaseBuffer;
        juce::dsp::LookupTableTransform<float> phaseTable;
    };

    explicit KaModEngine_UnitBase (int slotIndex);
    ~KaModEngine_UnitBase() override;

    /** Message thread: copies the latest display quantities into the `juce::Value`s, then asks the
        audio thread for a new one. */
    void timerCallback() override;

    /** Indexes `paramIds` (filled by now); overrides call this first, then build tables and set
        owners. Once, after construction; message thread, allocates. */
    virtual void initialize();

    /** True if `parameterChanged` acts on `id`. After `initialize`; any thread. */
    [[nodiscard]] bool takesParameter (const juce::String& id) const noexcept { return paramIndex.find (id) >= 0; }

    /** Clears the running position. Audio thread or preparation. */
    virtual void reset() {}

    /** New host tempo in BPM; 0 or less counts as 120. Audio thread. */
    virtual void setBpm (float bpm) { juce::ignoreUnused (bpm); }

    /** Stores the rate and block size and sizes the buffers; may allocate. */
    virtual void prepare (const juce::dsp::ProcessSpec& newSpec) = 0;

    /** Writes out[0 .. numSamples - 1], each in 0..1. `ppq` is the host position in quarter notes
        (0 when stopped). Audio thread, allocation-free. */
    virtual void process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept = 0;

    /** Moves on by numSamples exactly as `process` would (phase, steps, display hand-over) where
        nobody listens to the samples; `scratch` (numSamples) is left holding finite values or is
        unused. Sources whose rendering is costly override it. Audio thread, allocation-free. */
    virtual void advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept
    {
        process (scratch, context, playing, ppq, numSamples);
    }

    /** A parameter change in range units, by ID. Any thread; writes single values only. */
    virtual void parameterChanged (const juce::String& id, float value) = 0;

    /** Envelope table hand-over; only the multi-point envelope uses these. Message thread. */
    virtual void setTable (const juce::Array<float>& table) { juce::ignoreUnused (table); }
    [[nodiscard]] virtual juce::String getTableAsString() { return {}; }
    virtual void setTableFromString (const juce::String& text) { juce::ignoreUnused (text); }

    /** A `juce::Value` sharing the source's display quantity. Message thread. */
    [[nodiscard]] virtual juce::Value getDisplayValue() { return juce::Value (displayValue); }

    /** Sets a synced phase from the host position. Audio thread. */
    virtual void syncToPpq (float ppq) { juce::ignoreUnused (ppq); }

    /** Next step of a window of `length` steps (1..16) starting at `offset` (0..15) for a running
        `counter`, by direction mode 0 forward, 1 backward, 2 ping-pong, 3 ping-pong repeating the
        ends, 4 random, 5 random walk from window position `previous`. Returns the step 0..15 and
        writes it back into `counter`. Audio thread. */
    virtual int getNextStepIndex (int& counter, int mode, int offset, int length, int previous) noexcept;

    /** Fills the ping-pong orders and the wrap table. */
    virtual void makeStepOrderTables();

    /** Tempo-synced rate in Hz of a normalised division value (27 divisions, "16/1" .. "1/64"); 0
        outside the table. */
    [[nodiscard]] static float syncRateHz (float value, float bpm) noexcept;

    /** Number of step divisions D0 .. D27 ("1/64" .. "32/1"). */
    static constexpr int numDivisions = 28;

    /** Phase increment per sample of division D`division` at `bpm` and `sampleRate`: one cycle per
        division. Not finite gives 1e-7; a division outside 0..27 gives 0. */
    [[nodiscard]] static float divisionIncrement (int division, float bpm, double sampleRate) noexcept;

    /** Test hook: draws follow a fixed seed instead of being reseeded from the clock. */
    void setRandomSeedForTesting (juce::int64 seed) noexcept;

    /** The latest display quantity that the audio thread handed over (any thread). */
    [[nodiscard]] double getPendingDisplayValue() const noexcept { return displayShared.load (std::memory_order_relaxed); }

    [[nodiscard]] int getUnitIndex() const noexcept { return unitIndex; }

    juce::dsp::ProcessSpec spec{ 44100.0, 10, 1 };
    const int unitIndex;
    juce::Value displayValue;
    juce::StringArray paramIds; // own IDs, numbered by position; filled before `initialize`
    std::atomic<bool> publishFlag{ true };
    juce::Random random;

    static constexpr int maxOrderLength = 32;
    std::array<std::array<int, maxOrderLength>, 16> pingPongOrders{};
    std::array<std::array<int, maxOrderLength>, 16> pingPongRepeatOrders{};
    std::array<int, 64> stepWrap{};

protected:
    /** Audio thread: hands a display quantity over to the message thread. */
    void storeDisplayValue (double value) noexcept;

    /** Message thread: copies pending display quantities into their `juce::Value`s. */
    virtual void copyDisplayValues();

    /** Reseeds the generator from the clock before a draw, unless a test fixed the seed. */
    void reseedRandom() noexcept;

    /** Set by sources whose display quantity is a step index. */
    bool displayIsInteger = false;

    /** `paramIds` by position, so a change finds its case with one probe. */
    KaParamIdIndex paramIndex;

private:
    std::atomic<double> displayShared{ 0.0 };
    std::atomic<bool> displayPending{ false };
    bool fixedSeed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModEngine_UnitBase)
};
