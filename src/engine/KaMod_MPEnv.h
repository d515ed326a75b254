#pragma once

#include "engine/KaModEngine_UnitBase.h"

/** Modulation source type 4: plays a 1024-point table (values 0..1) as a looping shape, at a free
    rate of 0.01..10 Hz or at a tempo division D0..D27, locked to the host's song position while
    synced and playing. The display value is the phase.

    The editor and the state restore hand it tables on the message thread; the audio thread takes a
    new table at a block start with a try-lock, so it never waits and never sees half a table. */
class KaMod_MPEnv : public KaModEngine_UnitBase
{
public:
    static constexpr int tableSize = 1024;

    /** The owner fills `paramIds`, then calls `initialize`. */
    explicit KaMod_MPEnv (int slotIndex);
    ~KaMod_MPEnv() override;

    void initialize() override;
    void setBpm (float bpm) override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept override;
    void advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept override;

    /** Own IDs in order: "_mpenv_frate" (0..1), "_mpenv_srate" (division 0..27), "_mpenv_sync" (0/1). */
    void parameterChanged (const juce::String& id, float value) override;

    /** A new table of 1024 values (missing values count as 0). Message thread. */
    void setTable (const juce::Array<float>& table) override;

    /** The table as JUCE's base-64 memory-block text of 1024 little-endian floats ("4096." plus
        5462 characters). Message thread. */
    [[nodiscard]] juce::String getTableAsString() override;

    /** Restores a table from its text form; non-finite values become 0, others are clamped to 0..1.
        Text that is empty, does not decode or holds fewer than 4096 bytes is ignored. Message thread. */
    void setTableFromString (const juce::String& text) override;

    void syncToPpq (float ppq) override;

    [[nodiscard]] float getPhase() const noexcept { return phasor.phase; }
    [[nodiscard]] float getIncrement() const noexcept { return phasor.increment; }

private:
    template <bool renderSamples>
    void run (float* out, bool playing, float ppq, int numSamples) noexcept;

    void updateRate() noexcept;
    void storeTable (const float* values) noexcept;

    Phasor phasor;
    std::atomic<int> syncIndex{ 0 };
    std::array<float, tableSize + 1> playTable{};
    float playScale = 1023.0f;
    std::array<float, tableSize> pendingTable{};
    std::array<float, tableSize> savedTable{};
    juce::SpinLock tableLock;
    std::atomic<bool> tableChanged{ false };
    std::atomic<bool> rateChanged{ false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_MPEnv)
};
