/*
 * Runs the modulation section: each of two slots owns one source of each of the five types, and
 * only the type selected for the slot is rendered into that slot's channel. The constructor builds
 * the ID lists first, then the sources, then an index that maps each ID to a single owner number,
 * which `parameterChanged` decodes. Each block, `process` moves every slot's smoothing amount one
 * ramp step and re-tunes its low-pass while the ramp moves. It then renders and smooths each heard
 * slot; an unheard slot only advances its source's clock and leaves a zeroed channel.
 */
#include "engine/KaTrivex_ModManager.h"

#include "engine/KaMod_EnvF.h"
#include "engine/KaMod_LFO.h"
#include "engine/KaMod_MPEnv.h"
#include "engine/KaMod_StepLFO.h"
#include "engine/KaMod_StepSEQ.h"
#include "platform/KaVectorOps.h"

namespace
{
// Slot 0 gives "m1" and slot 1 gives "m2".
juce::String slotPrefix (int slot) { return "m" + juce::String (slot + 1); }
} // namespace

KaTrivex_ModManager::KaTrivex_ModManager()
{
    // `buildIdIndex` asks each source whether it takes an ID, so the sources must exist before it
    // runs.
    buildParamIdLists();
    createEngines();
    buildIdIndex();
}

KaTrivex_ModManager::~KaTrivex_ModManager()
{
    // Deletes each slot's sources from the last created to the first, starting with slot 1.
    for (int slot = numSlots; --slot >= 0;)
        while (!engines[(size_t) slot].isEmpty())
            engines[(size_t) slot].removeLast();
}

void KaTrivex_ModManager::buildParamIdLists()
{
    const char* const lfo[] = { "_lfo_wave", "_lfo_rate", "_lfo_sync", "_lfo_ph" };
    const char* const stepLfo[] = { "_slfo_wave", "_slfo_spd", "_slfo_start", "_slfo_size", "_slfo_stepratemode", "_slfo_swg" };
    const char* const stepLfoSteps[] = { "_slfo_w", "_slfo_vl", "_slfo_lk", "_slfo_on", "_slfo_m1_r", "_slfo_m2_r" };
    const char* const stepSeq[] = { "_sseq_wave", "_sseq_dir", "_sseq_spd", "_sseq_start", "_sseq_size", "_sseq_swg" };
    const char* const stepSeqSteps[] = { "_sseq_w", "_sseq_vl", "_sseq_lk", "_sseq_on" };
    const char* const envFollower[] = { "_envf_hp", "_envf_lp", "_envf_atk", "_envf_rel", "_envf_gn", "_envf_lev" };
    const char* const mpEnv[] = { "_mpenv_frate", "_mpenv_srate", "_mpenv_sync" };

    // Builds the plain IDs first, then the step IDs step by step: the step LFO of slot 0 gets 6 +
    // 16 × 6 = 102 IDs, and its first step ID is "m1_slfo_w1". A count of zero skips the step loop
    // entirely.
    const auto fill = [this] (int type, auto& suffixes, const char* const* stepSuffixes, int numStepSuffixes)
    {
        for (int slot = 0; slot < numSlots; ++slot)
        {
            auto& list = idLists[(size_t) type][(size_t) slot];
            list.clear();
            for (const char* suffix : suffixes)
                list.add (slotPrefix (slot) + suffix);
            for (int step = 1; step <= 16 && numStepSuffixes > 0; ++step)
                for (int s = 0; s < numStepSuffixes; ++s)
                    list.add (slotPrefix (slot) + stepSuffixes[s] + juce::String (step));
        }
    };

    // These type numbers must match the order in which `createEngines` adds the sources, because
    // `buildIdIndex` pairs `idLists[type]` with `engines[slot][type]`.
    fill (0, lfo, nullptr, 0);
    fill (1, stepLfo, stepLfoSteps, (int) std::size (stepLfoSteps));
    fill (2, stepSeq, stepSeqSteps, (int) std::size (stepSeqSteps));
    fill (3, envFollower, nullptr, 0);
    fill (4, mpEnv, nullptr, 0);
}

void KaTrivex_ModManager::buildIdIndex()
{
    // Slot types and smoothing first, then the lists type by type, slot by slot. IDs a source does
    // not take (the step locks, which only the randomiser reads) are held as ignored, so that
    // automation of them is found at once instead of by text at every level.
    idIndex.clear();
    for (int slot = 0; slot < numSlots; ++slot)
    {
        // With 5 types and 2 slots, the slot types get owners 10 and 11, smoothing gets 12 and 13,
        // and ignored IDs get 14.
        idIndex.add (typeIds[(size_t) slot], typeOwner + slot);
        idIndex.add (smoothingIds[(size_t) slot], smoothingOwner + slot);
    }
    for (int type = 0; type < numTypes; ++type)
        for (int slot = 0; slot < numSlots; ++slot)
            for (const auto& id : idLists[(size_t) type][(size_t) slot])
                idIndex.add (id, engines[(size_t) slot][type]->takesParameter (id) ? type * numSlots + slot : ignoredOwner);
}

void KaTrivex_ModManager::createEngines()
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto prefix = slotPrefix (slot);
        auto& slotEngines = engines[(size_t) slot];

        auto* lfo = new KaMod_LFO (slot);
        for (const char* suffix : { "_lfo_wave", "_lfo_rate", "_lfo_sync", "_lfo_ph" })
            lfo->paramIds.add (prefix + suffix);
        lfo->initialize();
        lfo->startTimer (40);
        slotEngines.add (lfo);

        // Nothing is added to this source's lists here.
        auto* stepLfo = new KaMod_StepLFO (slot); // fills its own lists
        stepLfo->startTimer (40);
        slotEngines.add (stepLfo);

        auto* stepSeq = new KaMod_StepSEQ (slot);
        for (const char* suffix : { "_sseq_dir", "_sseq_spd", "_sseq_start", "_sseq_size", "_sseq_swg" })
            stepSeq->paramIds.add (prefix + suffix);
        for (int step = 1; step <= 16; ++step)
        {
            // Each step of the sequencer maps to a flat index: waves use 0..15, levels 16..31 and
            // on-switches 32..47, so "m2_sseq_vl3" maps to 18. Lock IDs are not mapped.
            stepSeq->stepParamMap.set (prefix + "_sseq_w" + juce::String (step), step - 1);
            stepSeq->stepParamMap.set (prefix + "_sseq_vl" + juce::String (step), 16 + step - 1);
            stepSeq->stepParamMap.set (prefix + "_sseq_on" + juce::String (step), 32 + step - 1);
        }
        stepSeq->makeStepOrderTables();
        stepSeq->initialize();
        stepSeq->updateStepRate();
        stepSeq->startTimer (40);
        slotEngines.add (stepSeq);

        auto* follower = new KaMod_EnvF (slot);
        for (const char* suffix : { "_envf_hp", "_envf_lp", "_envf_atk", "_envf_rel", "_envf_gn", "_envf_lev" })
            follower->paramIds.add (prefix + suffix);
        follower->initialize();
        follower->startTimer (40);
        slotEngines.add (follower);

        auto* envelope = new KaMod_MPEnv (slot);
        for (const char* suffix : { "_mpenv_frate", "_mpenv_srate", "_mpenv_sync" })
            envelope->paramIds.add (prefix + suffix);
        envelope->initialize();
        envelope->startTimer (40);
        slotEngines.add (envelope);

        smoothFilter[(size_t) slot].reset();
        // The length of 4 steps lasts only until `prepare` sets the length from the rate.
        smoothRamp[(size_t) slot].reset (4);
        smoothRamp[(size_t) slot].setCurrentAndTargetValue (0.0f);
    }
}

void KaTrivex_ModManager::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // At 48000 Hz this gives 4 steps, since 4.8 is truncated. The ramp advances once per block, so
    // a change of smoothing takes that many blocks to glide.
    const int rampSteps = (int) (0.0001 * spec.sampleRate);
    // Sized one sample above the largest block, so any block up to the prepared size can advance
    // into it.
    advanceScratch.setSize (1, (int) spec.maximumBlockSize + 1);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        for (auto* source : engines[(size_t) slot])
            source->prepare (spec);

        auto& ramp = smoothRamp[(size_t) slot];
        ramp.reset (rampSteps);
        // The ramp jumps straight to the stored amount, with no glide across a preparation.
        ramp.setCurrentAndTargetValue (smoothTarget[(size_t) slot].load());

        // A smoothing amount that arrived before this preparation (a restored state) or at another
        // rate takes effect now, at this rate.
        applySmoothing (slot, ramp.getCurrentValue());
    }

    reset();
}

void KaTrivex_ModManager::reset() noexcept
{
    // A null pointer never matches a channel, so the next idle block clears its channel again.
    clearChannel.fill (nullptr); // the owner may clear or replace the buffer with it
    for (auto& filter : smoothFilter)
        filter.reset();

    for (auto& slotEngines : engines)
        for (auto* source : slotEngines)
            source->reset();
}

void KaTrivex_ModManager::setBpm (float bpm) noexcept
{
    for (auto& slotEngines : engines)
        for (auto* source : slotEngines)
            source->setBpm (bpm);
}

void KaTrivex_ModManager::restartStepSources() noexcept
{
    for (auto& slotEngines : engines)
    {
        slotEngines[1]->reset();
        slotEngines[2]->reset();
    }
}

float KaTrivex_ModManager::smoothingCutoffHz (float amount) noexcept
{
    // With x = 1 − amount, the cutoff is 2.1 + 97.9·x⁴ Hz. An amount of 0.5 gives 2.1 + 97.9 ×
    // 0.0625 ≈ 8.2 Hz, and an amount of 1 gives about 2.1 Hz.
    const float x = std::max (1.0f - amount, 0.0001f);
    return 2.1f + 97.9f * (x * x * x * x);
}

void KaTrivex_ModManager::applySmoothing (int slot, float amount) noexcept
{
    // An amount of exactly 0 only switches the filter off and leaves its tuning as it was.
    smoothingOn[(size_t) slot] = amount != 0.0f;
    if (smoothingOn[(size_t) slot])
        smoothFilter[(size_t) slot].setLowPass (spec.sampleRate, (double) smoothingCutoffHz (amount));
}

void KaTrivex_ModManager::process (juce::AudioBuffer<float>& modBuffer, const juce::dsp::ProcessContextReplacing<float>& context, bool playing, float ppq, int numSamples) noexcept
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& ramp = smoothRamp[(size_t) slot];
        const float target = smoothTarget[(size_t) slot].load (std::memory_order_relaxed);
        // The target is read once per block, so a change from another thread takes effect at the
        // next block.
        if (target != ramp.getTargetValue())
            ramp.setTargetValue (target);

        if (ramp.isSmoothing())
            applySmoothing (slot, ramp.getNextValue());
    }

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto s = (size_t) slot;
        // An out-of-range type picks the nearest valid source: 7 becomes 4.
        const int type = juce::jlimit (0, numTypes - 1, slotType[s].load (std::memory_order_relaxed));
        auto* source = engines[s].getUnchecked (type); // the type is clamped above
        float* channel = modBuffer.getWritePointer (slot);

        if (!slotListened[s])
        {
            // Nothing scales this slot's signal by more than zero: keep its clock, not its samples.
            if (numSamples <= advanceScratch.getNumSamples())
            {
                source->advance (advanceScratch.getWritePointer (0), context, playing, ppq, numSamples);
            }
            else
            {
                source->advance (channel, context, playing, ppq, numSamples);
                clearChannel[s] = nullptr;
            }

            // A channel is cleared only when its buffer changed or the block is longer than the
            // zeroed part. For example, blocks of 512 and then 256 samples clear the channel once.
            if (clearChannel[s] != channel || clearLength[s] < numSamples)
            {
                kavec::clear (channel, numSamples);
                clearChannel[s] = channel;
                clearLength[s] = numSamples;
            }
            slotWasIdle[s] = true;
            continue;
        }

        clearChannel[s] = nullptr;

        source->process (channel, context, playing, ppq, numSamples);

        if (smoothingOn[s])
        {
            // The smoother saw no signal while the slot was idle: start it settled on the source.
            if (slotWasIdle[s] && numSamples > 0)
                smoothFilter[s].resetTo ((double) channel[0]);
            smoothFilter[s].processSamples (channel, numSamples);
        }

        slotWasIdle[s] = false;
    }
}

void KaTrivex_ModManager::parameterChanged (const juce::String& id, float value)
{
    const int owner = idIndex.find (id);
    // Unknown IDs and IDs that no source takes are dropped here.
    if (owner < 0 || owner == ignoredOwner)
        return;

    // The checks run from the highest owner range down. Owner 13 sets `smoothTarget[1]`, owner 11
    // sets `slotType[1]`, and owner 7 goes to `engines[1][3]`, the envelope follower of slot 2.
    if (owner >= smoothingOwner)
        smoothTarget[(size_t) (owner - smoothingOwner)] = value;
    else if (owner >= typeOwner)
        slotType[(size_t) (owner - typeOwner)] = (int) value;
    else
        engines[(size_t) (owner % numSlots)][owner / numSlots]->parameterChanged (id, value);
}

juce::StringArray KaTrivex_ModManager::getParamIds() const
{
    juce::StringArray ids;
    // The slot types and smoothing IDs come first, slot by slot, followed by the source lists in
    // type order.
    for (int slot = 0; slot < numSlots; ++slot)
        ids.addArray ({ typeIds[(size_t) slot], smoothingIds[(size_t) slot] });
    for (const auto& type : idLists)
        for (const auto& list : type)
            ids.addArray (list);
    return ids;
}

KaModEngine_UnitBase* KaTrivex_ModManager::getEngine (int slot, int type) const
{
    // Only the slot is checked here; a type outside 0..4 gives nullptr from the bounds-checked
    // `OwnedArray` lookup.
    if (!juce::isPositiveAndBelow (slot, numSlots))
        return nullptr;
    return engines[(size_t) slot][type];
}

juce::String KaTrivex_ModManager::getEnvelopeTableText (const KaTrivex_ModManager* manager, int slot)
{
    if (manager == nullptr)
        return {};
    // Type 4 is the multi-point envelope.
    if (auto* envelope = manager->getEngine (slot, 4))
        return envelope->getTableAsString();
    return {};
}
