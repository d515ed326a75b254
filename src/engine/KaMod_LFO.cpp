/*
 * Produces a low-frequency modulation signal block by block from a shared phasor. The seven table
 * waves write each sample's phase into a buffer and then read it through a lookup table. The
 * random wave holds a level and draws a new one when the phase passes 1. Parameter writes reach
 * the audio thread only through atomics, and rate and sync just raise rateChanged so that run
 * re-derives the increment at the next block start. process renders samples and advance only moves
 * the phase with the same arithmetic. When publishFlag is set, run publishes the phase and passes
 * the held level through heldShared and heldPending to copyDisplayValues.
 */
#include "engine/KaMod_LFO.h"

#include "engine/kamod.h"

#include <cmath>

namespace
{
// Wave-shape index of each table wave.
constexpr std::array<int, 7> lfoShapes{ 0, 2, 4, 5, 6, 7, 11 };

// Largest phase the ramp path reads: 1 - 17 * 2^-24.
constexpr float maxRampPhase = 0.99999899f;
} // namespace

KaMod_LFO::KaMod_LFO (int slotIndex)
    : KaModEngine_UnitBase (slotIndex)
{
    // The phase table is built here, before initialize, because the no-wrap ramp path of run reads
    // it.
    phasor.makePhaseTable();
}

KaMod_LFO::~KaMod_LFO()
{
    // Stops the timer before the members are destroyed, so no callback can run on a half-destroyed
    // object.
    stopTimer();
}

void KaMod_LFO::initialize()
{
    // The base is initialized first, and only then is the phasor pointed back at this unit and its
    // rate derived.
    KaModEngine_UnitBase::initialize();
    phasor.owner = this;

    // Each table covers phase 0..1 with 128 points, and table w uses the shape index lfoShapes[w],
    // so table index and wave number agree for waves 0..6.
    for (size_t w = 0; w < waveTables.size(); ++w)
        waveTables[w].initialise (kamod::getWavetableFunc (lfoShapes[w]), 0.0f, 1.0f, 128);

    phasor.updateRate();
}

void KaMod_LFO::reset()
{
    // Before prepare the buffer has no samples, so there is nothing to clear.
    if (phasor.phaseBuffer.getNumSamples() > 0)
        phasor.phaseBuffer.clear();
    phasor.phase = 0.0f;
}

void KaMod_LFO::setBpm (float bpm)
{
    // A zero or negative tempo falls back to 120 so that samples-per-beat stays finite.
    phasor.bpm = bpm > 0.0f ? bpm : 120.0f;
    // Only a synced rate is re-derived when the tempo changes.
    if (phasor.synced.load (std::memory_order_relaxed))
        phasor.updateRate();
}

void KaMod_LFO::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const int size = (int) spec.maximumBlockSize;
    // The buffer is reallocated only when its shape differs, so repeated prepare calls with the
    // same block size keep the existing memory.
    if (phasor.phaseBuffer.getNumChannels() != 1 || phasor.phaseBuffer.getNumSamples() != size)
        phasor.phaseBuffer.setSize (1, size);

    // The pending flag is dropped because updateRate runs directly below, and reset then restarts
    // the phase at 0.
    rateChanged.store (false);
    phasor.updateRate();
    reset();
}

void KaMod_LFO::parameterChanged (const juce::String& id, float value)
{
    // The case numbers follow the order of this unit's own IDs in paramIndex.
    switch (paramIndex.find (id))
    {
        case 0: // "_lfo_wave"
            // The wave number is truncated and clamped to 0..7, so 7 selects the random wave.
            wave.store (juce::jlimit (0, numWaves - 1, (int) value), std::memory_order_relaxed);
            break;
        case 1: // "_lfo_rate"
            phasor.rateValue.store (value, std::memory_order_relaxed);
            // The release store pairs with the acquire exchange at the top of run, so the new rate
            // and sync values are visible when the increment is recomputed.
            rateChanged.store (true, std::memory_order_release);
            break;
        case 2: // "_lfo_sync"
            phasor.synced.store (value > 0.0f, std::memory_order_relaxed);
            rateChanged.store (true, std::memory_order_release);
            break;
        case 3: // "_lfo_ph"
            // The offset is read at every block start and needs no rate update.
            phasor.phaseOffset.store (value, std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

namespace
{
/** std::fmod (x, 1) with the usual phases (0 .. 2) done without the library call; the same value,
    as subtracting 1 from a float in 1 .. 2 is exact. */
inline float wrapPhase (float x) noexcept
{
    // Phases inside 0..2 skip the library call, for example 1.25 becomes 0.25 exactly; negative or
    // larger values fall through to std::fmod.
    if (x >= 0.0f && x < 1.0f)
        return x;
    if (x >= 1.0f && x < 2.0f)
        return x - 1.0f;
    return std::fmod (x, 1.0f);
}
} // namespace

void KaMod_LFO::syncToPpq (float ppq)
{
    if (!phasor.synced.load (std::memory_order_relaxed))
        return;

    // Increment times samples-per-beat is cycles per beat, so scaling by the song position gives
    // total cycles. For example, 0.25 cycles per beat at ppq 6 gives 1.5, and the phase becomes
    // 0.5.
    const float x = phasor.increment * phasor.samplesPerBeat * ppq;
    phasor.phase = x - std::floor (x);
}

void KaMod_LFO::process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);
    // process and advance share one body; the template flag decides whether samples are written.
    run<true> (out, playing, ppq, numSamples);
}

void KaMod_LFO::advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);
    run<false> (scratch, playing, ppq, numSamples);
}

template <bool renderSamples>
void KaMod_LFO::run (float* out, bool playing, float ppq, int numSamples) noexcept
{
    // Rate changes from the parameter side are applied here, so only this thread writes the increment.
    if (rateChanged.exchange (false, std::memory_order_acquire))
        phasor.updateRate();

    // Song-position locking is applied only while the transport plays, and syncToPpq itself does
    // nothing unless synced.
    if (playing)
        syncToPpq (ppq);

    const int n = numSamples;
    const float p0 = phasor.phase;
    const float inc = phasor.increment;
    // The unwrapped phase after this block; for example, p0 0.9, increment 0.01 and 20 samples
    // give an end of 1.1.
    const float end = inc * (float) n + p0;
    const int selected = wave.load (std::memory_order_relaxed);
    float published = 0.0f;

    if (selected == randomWave)
    {
        phasor.phase = end;
        // If the phase does not pass 1 in this block, the whole block keeps the held level.
        if (!(end > 1.0f))
        {
            juce::FloatVectorOperations::fill (out, heldValue, n);
        }
        else
        {
            phasor.phase = std::fmod (end, 1.0f);
            // The wrapped phase divided by the increment counts the samples since the wrap. In the
            // example, phase 0.1 over 0.01 gives 10, so the last 10 samples take the new level and
            // the first 10 keep the old one; the result is clamped to 0..n.
            const int k = juce::jlimit (0, n, inc > 0.0f ? (int) (phasor.phase / inc) : 0);
            reseedRandom();
            const float r = random.nextFloat();
            juce::FloatVectorOperations::fill (out, heldValue, n - k);
            juce::FloatVectorOperations::fill (out + (n - k), r, k);
            heldValue = r;
        }
        // For the random wave the published value is the wrapped phase without the offset.
        published = phasor.phase;
    }
    else
    {
        float* phases = phasor.phaseBuffer.getWritePointer (0);
        const float offset = phasor.phaseOffset.load (std::memory_order_relaxed);

        // When even offset plus end stays below 1, no sample in the block wraps, so the phases
        // form one straight ramp from offset + p0 to offset + end.
        if (offset + end < 1.0f)
        {
            phasor.phase = end;
            const float s = juce::jlimit (0.0f, 1.0f, offset + p0);
            const float e = juce::jlimit (0.0f, 1.0f, offset + end);
            // The ramp step is the per-sample change of the clamped ramp; a zero-length block gets
            // step 0 so there is no division by zero.
            const float step = n > 0 ? (e - s) / (float) n : 0.0f;

            // Each ramp point is clamped to at most maxRampPhase before going through the phase
            // table.
            if constexpr (renderSamples)
                for (int i = 0; i < n; ++i)
                    phases[i] = phasor.phaseTable.processSampleUnchecked (juce::jlimit (0.0f, maxRampPhase, s + (float) i * step));
            else
                juce::ignoreUnused (step, phases);

            // The published phase is the clamped offset end of the ramp.
            published = e;
        }
        else if constexpr (renderSamples)
        {
            // This path handles blocks that wrap: the phase is summed one increment at a time, and
            // only the offset phase written to the buffer is wrapped.
            float phase = phasor.phase;
            for (int i = 0; i < n; ++i)
            {
                phase += inc;
                phases[i] = std::fmod (phase + offset, 1.0f);
            }
            phasor.phase = phase;
            // The last rendered phase is published, or 0 for an empty block.
            published = n > 0 ? phases[n - 1] : 0.0f;
        }
        else
        {
            // The same running sum as above, so the phase lands where rendering would leave it.
            float phase = phasor.phase;
            for (int i = 0; i < n; ++i)
                phase += inc;
            phasor.phase = phase;
            // Advancing without rendering publishes the same offset phase as rendering would, with
            // wrapPhase standing in for std::fmod.
            published = n > 0 ? wrapPhase (phase + offset) : 0.0f;
        }

        if constexpr (renderSamples)
        {
            // The random wave is handled before this point, so the clamp to 0..6 keeps the index
            // inside the seven tables.
            const auto& table = waveTables[(size_t) juce::jlimit (0, 6, selected)];
            for (int i = 0; i < n; ++i)
                out[i] = table.processSampleUnchecked (phases[i]);
        }

        // The stored phase is wrapped and clamped to 0..1 after every block, so the running sum
        // never grows past one cycle.
        phasor.phase = juce::jlimit (0.0f, 1.0f, wrapPhase (phasor.phase));
    }

    // The exchange clears the request, so each request publishes exactly one block's values.
    if (publishFlag.exchange (false, std::memory_order_relaxed))
    {
        heldShared.store (heldValue, std::memory_order_relaxed);
        // The release store makes heldShared visible before copyDisplayValues sees heldPending.
        heldPending.store (true, std::memory_order_release);
        storeDisplayValue ((double) published);
    }
}

void KaMod_LFO::copyDisplayValues()
{
    KaModEngine_UnitBase::copyDisplayValues();

    // The acquire exchange pairs with the release in run, and it takes a level only when one was
    // published since the last copy.
    if (heldPending.exchange (false, std::memory_order_acquire))
        randomLevelValue = (double) heldShared.load (std::memory_order_relaxed);
}
