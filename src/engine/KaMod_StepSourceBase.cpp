/*
 * Shared timing and storage of the two step sources: 16 atomic step values, a cycle phasor locked
 * to the song position and a step phasor for the sounding step's wave. setBpm and prepare feed
 * tempo and block size to both phasors and then call the derived source's updateRates. A block
 * starts with beginBlock, which either fills a stopped block with the held value or syncs the
 * cycle phase to the song position, and ends with endBlock, which stores the phases and the last
 * sample. Step values are atomics, written by parameter changes and read on the audio thread.
 */
#include "engine/KaMod_StepSourceBase.h"

#include <cmath>

KaMod_StepSourceBase::KaMod_StepSourceBase (int slotIndex, int firstStep)
    : KaModEngine_UnitBase (slotIndex)
    , currentStep (firstStep)
{
    displayIsInteger = true;
    cyclePhasor.makePhaseTable();
    // Ratio 1 is the identity map; lastRatio stays 0, so the first updateSwing call still rebuilds
    // the table.
    swing.ratio = 1.0f;

    // Every step sounds until its on switch is changed.
    for (auto& on : stepOn)
        on = true;

    // The display value crosses to the message thread only through the 40 ms timer, which the owner
    // starts once the source is complete: a timer started here could fire on the message thread
    // while a host thread still builds the derived source.
}

KaMod_StepSourceBase::~KaMod_StepSourceBase()
{
    stopTimer();
}

void KaMod_StepSourceBase::initialize()
{
    KaModEngine_UnitBase::initialize();
    // Step positions are offset by firstStepEntry so that step position 0 cannot collide with
    // position 0 of the own ID list.
    for (juce::HashMap<juce::String, int>::Iterator entry (stepParamMap); entry.next();)
        paramIndex.add (entry.getKey(), firstStepEntry + entry.getValue());

    cyclePhasor.owner = this;
    stepPhasor.owner = this;

    // One 128-point table per wave shape, covering phase 0..1.
    for (int w = 0; w < kamod::numWaveShapes; ++w)
        waveTables[(size_t) w].initialise (kamod::getWavetableFunc (w), 0.0f, 1.0f, 128);

    // A 512-sample phase buffer serves until prepare resizes it to the maximum block size.
    for (auto* phasor : { &cyclePhasor, &stepPhasor })
    {
        phasor->phaseBuffer.setSize (1, 512);
        phasor->phaseBuffer.clear();
        phasor->updateRate();
    }
}

void KaMod_StepSourceBase::setBpm (float bpm)
{
    // A zero, negative or NaN tempo fails the test and falls back to 120.
    cyclePhasor.bpm = stepPhasor.bpm = bpm > 0.0f ? bpm : 120.0f;
    updateRates();
}

void KaMod_StepSourceBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    for (auto* phasor : { &cyclePhasor, &stepPhasor })
    {
        phasor->phaseBuffer.setSize (1, (int) spec.maximumBlockSize);
        phasor->phaseBuffer.clear();
        phasor->updateRate();
    }

    // The rates are recomputed here directly, so a flag set before preparation is dropped rather
    // than applied a second time.
    ratesChanged = false;
    updateRates();
}

void KaMod_StepSourceBase::syncToPpq (float ppq)
{
    // The increment times samples per beat is cycles per beat; with 0.25 (a four-beat cycle) and
    // ppq 5, x is 1.25 and the phase becomes 0.25.
    const float x = cyclePhasor.increment * cyclePhasor.samplesPerBeat * ppq;
    cyclePhasor.phase = x - std::floor (x);
}

bool KaMod_StepSourceBase::beginBlock (float* out, bool playing, float ppq, int numSamples) noexcept
{
    if (!playing)
    {
        // Holding the last value keeps the slot's channel from replaying an old block.
        juce::FloatVectorOperations::fill (out, lastOutput, numSamples);
        storeDisplayValue ((double) juce::jlimit (0, 15, windowStart.load (std::memory_order_relaxed)));
        return true;
    }

    // The exchange consumes the flag, so each change is applied once.
    if (ratesChanged.exchange (false, std::memory_order_acquire))
        updateRates();

    syncToPpq (ppq);
    return false;
}

bool KaMod_StepSourceBase::updateSwing() noexcept
{
    const float amount = swingAmount.load (std::memory_order_relaxed);
    // Amount 0.5 is forced to exactly 1 because the formula would give 1.05; amount 1 gives 1.8, a
    // 0.9 / 0.1 split of each pair.
    swing.ratio = amount == 0.5f ? 1.0f : 1.5f * amount + 0.3f;
    if (swing.ratio != swing.lastRatio)
    {
        swing.lastRatio = swing.ratio;
        swing.rebuild();
    }

    return amount > 0.5f;
}

void KaMod_StepSourceBase::endBlock (float cyclePhase, float stepPhase, const float* out, int numSamples, bool stepChanged) noexcept
{
    cyclePhasor.phase = cyclePhase;
    stepPhasor.phase = stepPhase;

    // An empty block keeps the previous held value.
    if (numSamples > 0)
        lastOutput = out[numSamples - 1];

    if (stepChanged)
        storeDisplayValue ((double) currentStep);
}

bool KaMod_StepSourceBase::storeStepWaveOrLevel (int kind, size_t step, float value) noexcept
{
    // The cast truncates, so 2.7 selects shape 2; the clamp keeps the index inside waveTables.
    if (kind == 0)
        stepWave[step].store (juce::jlimit (0, kamod::numWaveShapes - 1, (int) value), std::memory_order_relaxed);
    else if (kind == 1)
        stepLevel[step].store (value, std::memory_order_relaxed);
    else
        return false;

    return true;
}
