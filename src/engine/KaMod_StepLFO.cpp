/*
 * Computes a 16-step LFO in which each step plays its own wave, level and on switch, at either its
 * own tempo division or a multiple of the main step rate. The constructor registers the five main
 * IDs and builds a map for the 80 per-step IDs. parameterChanged stores values into atomics and
 * raises ratesChanged where an increment depends on them, and updateRates turns the indices into
 * per-sample increments. run uses the shared beginBlock, advanceCycle, stepSample and endBlock
 * helpers, and maps each cycle step through the window and stepOrder to the step that sounds.
 */
#include "engine/KaMod_StepLFO.h"

#include <cmath>

namespace
{
// Main speed index i plays division D(i + 3); a step's own rate index x plays D(x - 1).
constexpr int mainDivisionOffset = 3;
// The highest main speed index; with the offset it plays divisions up to D27.
constexpr int maxSpeedIndex = 24;
// The highest per-step rate index; index 0 means the step follows the main rate.
constexpr int maxStepRateIndex = 25;
} // namespace

KaMod_StepLFO::KaMod_StepLFO (int slotIndex)
    : KaMod_StepSourceBase (slotIndex, -1)
{
    // Every step starts with a multiplier of 1, the value the multiplier parameter gives at 0.5.
    for (auto& multiplier : stepMultiplier)
        multiplier = 1.0f;

    // IDs carry the one-based slot number, so slot 0 uses "m1_slfo_spd" and so on.
    const juce::String prefix = "m" + juce::String (slotIndex + 1);
    for (auto* suffix : { "_slfo_spd", "_slfo_start", "_slfo_size", "_slfo_stepratemode", "_slfo_swg" })
        paramIds.add (prefix + suffix);

    for (int j = 1; j <= numSteps; ++j)
    {
        // The step map numbers the IDs by kind times 16 plus the step: waves 0..15, levels 16..31,
        // own rates 32..47, multipliers 48..63 and on switches 64..79.
        stepParamMap.set (prefix + "_slfo_w" + juce::String (j), j - 1);
        stepParamMap.set (prefix + "_slfo_vl" + juce::String (j), 16 + j - 1);
        stepParamMap.set (prefix + "_slfo_m1_r" + juce::String (j), 32 + j - 1);
        stepParamMap.set (prefix + "_slfo_m2_r" + juce::String (j), 48 + j - 1);
        stepParamMap.set (prefix + "_slfo_on" + juce::String (j), 64 + j - 1);
    }

    makeStepOrderTables();
    // The step order tables are built first, then initialize runs, then the increments are derived
    // so the unit is usable right away.
    initialize();
    updateRates();
}

KaMod_StepLFO::~KaMod_StepLFO() = default;

void KaMod_StepLFO::initialize()
{
    for (int i = 0; i < (int) stepOrder.size(); ++i)
        stepOrder[(size_t) i] = i % 16;

    KaMod_StepSourceBase::initialize();
}

void KaMod_StepLFO::reset()
{
    cycleCount = 0;
    // Step -1 matches no real step, so the first sample after a reset latches a step and starts
    // its wave at phase 0.
    currentStep = -1;
}

void KaMod_StepLFO::updateRates() noexcept
{
    const double rate = spec.sampleRate;
    const float bpm = cyclePhasor.bpm;
    // Samples per beat is derived from the sample rate and tempo, the scale syncToPpq uses.
    cyclePhasor.samplesPerBeat = (float) rate * 60.0f / bpm;

    const int speed = juce::jlimit (0, maxSpeedIndex, speedIndex.load (std::memory_order_relaxed));
    const float stepIncrement = divisionIncrement (speed + mainDivisionOffset, bpm, rate);
    stepPhasor.increment = stepIncrement;
    // One cycle spans 16 steps, so the cycle phasor runs at a sixteenth of the step rate.
    cyclePhasor.increment = stepIncrement * 0.0625f;

    for (int s = 0; s < numSteps; ++s)
    {
        const int index = juce::jlimit (0, maxStepRateIndex, stepRateIndex[(size_t) s].load (std::memory_order_relaxed));
        // Rate index 0 stores increment 0, and latch replaces that with the main increment.
        stepRateInc[(size_t) s] = index != 0 ? divisionIncrement (index - 1, bpm, rate) : 0.0f;
    }
}

void KaMod_StepLFO::parameterChanged (const juce::String& id, float value)
{
    const int entry = paramIndex.find (id);
    switch (entry)
    {
        case 0: // "_slfo_spd"
            speedIndex.store ((int) value, std::memory_order_relaxed);
            ratesChanged.store (true, std::memory_order_release);
            return;
        case 1: // "_slfo_start"
            windowStart.store ((int) value, std::memory_order_relaxed);
            return;
        case 2: // "_slfo_size"
            windowSize.store ((int) value, std::memory_order_relaxed);
            return;
        case 3: // "_slfo_stepratemode"
            stepRateMode.store ((int) value, std::memory_order_relaxed);
            return;
        case 4: // "_slfo_swg"
            // Swing 0..1 is stored as 0.5..1.0.
            swingAmount.store (value * 0.5f + 0.5f, std::memory_order_relaxed);
            return;
        default:
            break;
    }

    if (entry < firstStepEntry)
        return;

    // After firstStepEntry, position / 16 gives the parameter kind and position % 16 gives the
    // step.
    const int position = entry - firstStepEntry;
    const auto step = (size_t) (position % numSteps);
    // When storeStepWaveOrLevel takes the value, nothing more is done; kinds 2 to 4 are handled
    // below.
    if (storeStepWaveOrLevel (position / numSteps, step, value))
        return;

    switch (position / numSteps)
    {
        case 2: // "_slfo_m1_r"j
            stepRateIndex[step].store ((int) value, std::memory_order_relaxed);
            ratesChanged.store (true, std::memory_order_release);
            break;
        case 3: // "_slfo_m2_r"j
        {
            float multiplier = 1.0f;
            if (value > 0.5f)
                multiplier = 1.0f + 19.0f * 2.0f * (value - 0.5f);
            else if (value < 0.5f)
                multiplier = 0.1f + 0.9f * 2.0f * value;
            stepMultiplier[step].store (multiplier, std::memory_order_relaxed);
            break;
        }
        case 4: // "_slfo_on"j
            stepOn[step].store ((int) value != 0, std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

KaMod_StepLFO::Latched KaMod_StepLFO::latch (int step, float mainIncrement) const noexcept
{
    const auto s = (size_t) step;
    Latched l;
    l.wave = stepWave[s].load (std::memory_order_relaxed);
    l.on = stepOn[s].load (std::memory_order_relaxed);
    l.level = stepLevel[s].load (std::memory_order_relaxed);
    // Rate mode 0 uses the step's own division, and any other mode scales the main increment by
    // the step's multiplier.
    l.increment = stepRateMode.load (std::memory_order_relaxed) == 0
                      ? stepRateInc[s]
                      : stepMultiplier[s].load (std::memory_order_relaxed) * mainIncrement;
    // A zero increment falls back to the main rate, so a step's wave always moves.
    if (l.increment == 0.0f)
        l.increment = mainIncrement;
    return l;
}

void KaMod_StepLFO::process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);
    run<true> (out, playing, ppq, numSamples);
}

void KaMod_StepLFO::advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);
    run<false> (scratch, playing, ppq, numSamples);
}

template <bool renderSamples>
void KaMod_StepLFO::run (float* out, bool playing, float ppq, int numSamples) noexcept
{
    // When beginBlock reports the block as handled, nothing else runs.
    if (beginBlock (out, playing, ppq, numSamples))
        return;

    const int start = juce::jlimit (0, 15, windowStart.load (std::memory_order_relaxed));
    const float mainIncrement = stepPhasor.increment;
    const float cycleIncrement = cyclePhasor.increment;
    // The window length is 1..16 steps.
    const int length = juce::jlimit (0, 15, windowSize.load (std::memory_order_relaxed)) + 1;
    // After a reset currentStep is -1, so step 0's values stand in until the first change.
    auto current = latch (std::max (currentStep, 0), mainIncrement);
    const bool swung = updateSwing();

    float cyclePhase = cyclePhasor.phase;
    float stepPhase = stepPhasor.phase;
    bool stepChanged = false;

    for (int i = 0; i < numSamples; ++i)
    {
        const int s = advanceCycle (cyclePhase, cycleIncrement, swung);
        // The position keeps counting across cycles even when the length does not divide 16. For
        // example, length 5, cycle count 2 and cycle step 3 give (2 × 16 + 3) mod 5 = 0, so the
        // first step of the window plays.
        const int position = ((cycleCount % length) * 16 + s) % length;
        const int k = stepOrder[(size_t) (position + start)];

        // A step change latches that step's values once and restarts its wave at phase 0.
        if (k != currentStep)
        {
            currentStep = k;
            current = latch (k, mainIncrement);
            stepPhase = 0.0f;
            stepChanged = true;
        }

        out[i] = stepSample<renderSamples> (stepPhase, current.increment, current.wave, current.on, current.level, i == numSamples - 1);
    }

    // endBlock gets the updated phases and whether any step changed in this block.
    endBlock (cyclePhase, stepPhase, out, numSamples, stepChanged);
}
