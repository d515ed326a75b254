#pragma once

#include "engine/KaModEngine_UnitBase.h"
#include "engine/KaParamIdIndex.h"
#include "engine/KaSmoothingFilter.h"

#include <array>
#include <atomic>

/** The modulation section: two slots, each with one source of every type (0 LFO, 1 step LFO,
    2 step sequencer, 3 envelope follower, 4 multi-point envelope), the selected type per slot and a
    smoothing low-pass per slot whose amount glides one step per block. */
class KaTrivex_ModManager
{
public:
    static constexpr int numSlots = 2;
    static constexpr int numTypes = 5;

    KaTrivex_ModManager();
    ~KaTrivex_ModManager();

    /** Prepares every source, sets the smoothing ramps' lengths and the filters for the new rate,
        then resets. May allocate. */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Clears the smoothing filters and every source's running state. */
    void reset() noexcept;

    /** A new host tempo (above 0) for all ten sources. Audio thread. */
    void setBpm (float bpm) noexcept;

    /** Restarts the step LFO and the step sequencer of both slots (transport start). Audio thread. */
    void restartStepSources() noexcept;

    /** Renders slot 1 into channel 0 and slot 2 into channel 1 of `modBuffer`, numSamples each, and
        smooths them. Audio thread. */
    void process (juce::AudioBuffer<float>& modBuffer, const juce::dsp::ProcessContextReplacing<float>& context, bool playing, float ppq, int numSamples) noexcept;

    /** Whether anything listens to the slot's signal (some depth off its centre). An unheard slot's
        source only advances, and its channel holds zeros. Audio thread, before `process`. */
    void setSlotListened (int slot, bool listened) noexcept { slotListened[(size_t) slot] = listened; }

    /** Slot types and smoothing, or the ID goes to the source whose list holds it. Any thread. */
    void parameterChanged (const juce::String& id, float value);

    /** Every ID the manager takes: slot types, smoothing and the sources' lists. */
    [[nodiscard]] juce::StringArray getParamIds() const;

    /** The source at slot 0/1 and type 0..4, or nullptr. Message thread or state restore. */
    [[nodiscard]] KaModEngine_UnitBase* getEngine (int slot, int type) const;

    /** Text form of the slot's envelope table; empty without a manager or an envelope source. */
    [[nodiscard]] static juce::String getEnvelopeTableText (const KaTrivex_ModManager* manager, int slot);

    /** Smoothing cutoff in Hz for an amount 0..1 (the filter is off at exactly 0). */
    [[nodiscard]] static float smoothingCutoffHz (float amount) noexcept;

    [[nodiscard]] bool isSmoothingActive (int slot) const noexcept { return smoothingOn[(size_t) slot]; }
    [[nodiscard]] float getSmoothingAmount (int slot) const noexcept { return smoothRamp[(size_t) slot].getCurrentValue(); }

private:
    void buildParamIdLists();
    void createEngines();
    void buildIdIndex();
    void applySmoothing (int slot, float amount) noexcept;

    juce::dsp::ProcessSpec spec{ 44100.0, 0, 2 };
    std::array<juce::OwnedArray<KaModEngine_UnitBase>, numSlots> engines;
    std::array<std::atomic<int>, numSlots> slotType{};
    std::array<KaSmoothingFilter, numSlots> smoothFilter;
    std::array<bool, numSlots> smoothingOn{};              // audio thread (and preparation) only
    std::array<bool, numSlots> slotListened{ true, true }; // audio thread only
    std::array<bool, numSlots> slotWasIdle{};
    // An idle source advances into this instead of its channel, so the channel stays cleared.
    juce::AudioBuffer<float> advanceScratch;
    // An idle slot's channel as last cleared: where, and how many leading samples hold zeros.
    std::array<const float*, numSlots> clearChannel{};
    std::array<int, numSlots> clearLength{};
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numSlots> smoothRamp;
    std::array<std::atomic<float>, numSlots> smoothTarget{};

    const std::array<juce::String, numSlots> typeIds{ "m1_typ", "m2_typ" };
    const std::array<juce::String, numSlots> smoothingIds{ "m1_smth", "m2_smth" };

    // Per type, per slot: the IDs that go to that source.
    std::array<std::array<juce::StringArray, numSlots>, numTypes> idLists;
    // The lists' IDs to type * numSlots + slot; slot types and smoothing to their own numbers.
    static constexpr int typeOwner = numTypes * numSlots, smoothingOwner = typeOwner + numSlots, ignoredOwner = smoothingOwner + numSlots;
    KaParamIdIndex idIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_ModManager)
};
