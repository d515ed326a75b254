/*
 * Runs a 16-step sequencer on the shared step-source machinery, with all steps sharing one rate
 * derived from the speed index. A direction mode and a window of start and length choose which
 * step plays at each new cycle step. parameterChanged stores values into atomics, and only an
 * in-range speed raises ratesChanged for updateStepRate. run latches a step's wave, on switch and
 * level whenever the cycle step changes, and renders them through stepSample.
 */
#include "engine/KaMod_StepSEQ.h"

#include <cmath>

namespace
{
constexpr int mainDivisionOffset = 3;
// The highest speed index; with the offset of 3 it plays divisions up to D27.
constexpr int maxSpeedIndex = 24;
} // namespace

KaMod_StepSEQ::KaMod_StepSEQ (int slotIndex)
    : KaMod_StepSourceBase (slotIndex, 0)
{
}

KaMod_StepSEQ::~KaMod_StepSEQ() = default;

void KaMod_StepSEQ::reset()
{
    cycleCount = 0;
    // The cycle step -1 never matches, so the first sample after a reset starts a new step.
    lastCycleStep = -1;
}

void KaMod_StepSEQ::updateStepRate() noexcept
{
    const int speed = speedIndex.load (std::memory_order_relaxed);
    // An out-of-range speed returns early and keeps the previous increments.
    if (speed < 0 || speed > maxSpeedIndex)
        return;

    const double rate = spec.sampleRate;
    const float bpm = cyclePhasor.bpm;
    cyclePhasor.samplesPerBeat = (float) rate * 60.0f / bpm;

    const float stepIncrement = divisionIncrement (speed + mainDivisionOffset, bpm, rate);
    stepPhasor.increment = stepIncrement;
    // One cycle spans 16 steps, so the cycle phasor runs at a sixteenth of the step rate.
    cyclePhasor.increment = stepIncrement * 0.0625f;
}

void KaMod_StepSEQ::parameterChanged (const juce::String& id, float value)
{
    const int entry = paramIndex.find (id);
    switch (entry)
    {
        case 0: // "_sseq_dir"
            // The direction is stored as given and clamped to 0..5 in run.
            direction.store ((int) value, std::memory_order_relaxed);
            return;
        case 1: // "_sseq_spd"
            // A speed outside the table leaves the rate as it was.
            if (juce::isPositiveAndNotGreaterThan ((int) value, maxSpeedIndex))
            {
                speedIndex.store ((int) value, std::memory_order_relaxed);
                ratesChanged.store (true, std::memory_order_release);
            }
            return;
        case 2: // "_sseq_start"
            windowStart.store ((int) value, std::memory_order_relaxed);
            return;
        case 3: // "_sseq_size"
            windowSize.store ((int) value, std::memory_order_relaxed);
            return;
        case 4: // "_sseq_swg"
            // Swing 0..1 is stored as 0.5..1.0.
            swingAmount.store (value * 0.5f + 0.5f, std::memory_order_relaxed);
            return;
        default:
            break;
    }

    if (entry < firstStepEntry)
        return;

    const int position = entry - firstStepEntry;
    const auto step = (size_t) (position % numSteps);
    // Kind 2 is the step's on switch, so any value above 0 turns the step on.
    if (!storeStepWaveOrLevel (position / numSteps, step, value) && position / numSteps == 2)
        stepOn[step].store (value > 0.0f, std::memory_order_relaxed);
}

void KaMod_StepSEQ::process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);
    run<true> (out, playing, ppq, numSamples);
}

void KaMod_StepSEQ::advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);
    run<false> (scratch, playing, ppq, numSamples);
}

template <bool renderSamples>
void KaMod_StepSEQ::run (float* out, bool playing, float ppq, int numSamples) noexcept
{
    if (beginBlock (out, playing, ppq, numSamples))
        return;

    // Copies one step's three values from the atomics, so each value stays fixed for as long as
    // that step plays.
    auto latchStep = [this] (int step, int& wave, bool& on, float& level)
    {
        const auto s = (size_t) step;
        wave = stepWave[s].load (std::memory_order_relaxed);
        on = stepOn[s].load (std::memory_order_relaxed);
        level = stepLevel[s].load (std::memory_order_relaxed);
    };

    int wave = 0;
    bool on = true;
    float level = 0.0f;
    latchStep (currentStep, wave, on, level);

    const int start = juce::jlimit (0, 15, windowStart.load (std::memory_order_relaxed));
    const float stepIncrement = stepPhasor.increment;
    const float cycleIncrement = cyclePhasor.increment;
    const int mode = juce::jlimit (0, 5, direction.load (std::memory_order_relaxed));
    // The window length is 1..16 steps.
    const int length = juce::jlimit (0, 15, windowSize.load (std::memory_order_relaxed)) + 1;
    const bool swung = updateSwing();

    float cyclePhase = cyclePhasor.phase;
    float stepPhase = stepPhasor.phase;
    bool stepChanged = false;

    for (int i = 0; i < numSamples; ++i)
    {
        const int s = advanceCycle (cyclePhase, cycleIncrement, swung);

        // Every new cycle step starts a step, even when the direction lands on the same one.
        if (s != lastCycleStep)
        {
            lastCycleStep = s;
            // The counter is the absolute step count since the cycle count started: 16 steps per
            // cycle plus the current cycle step.
            int counter = cycleCount * 16 + s;
            // The current step's position within the window, wrapped to 0..15. For example, step 2
            // with start 5 gives (-3 mod 16 + 16) mod 16 = 13.
            const int previous = ((currentStep - start) % 16 + 16) % 16;
            currentStep = getNextStepIndex (counter, mode, start, length, previous);
            latchStep (currentStep, wave, on, level);
            // Every new step restarts its wave at phase 0.
            stepPhase = 0.0f;
            stepChanged = true;
        }

        out[i] = stepSample<renderSamples> (stepPhase, stepIncrement, wave, on, level, i == numSamples - 1);
    }

    // endBlock gets the updated phases and whether any step started in this block.
    endBlock (cyclePhase, stepPhase, out, numSamples, stepChanged);
}
