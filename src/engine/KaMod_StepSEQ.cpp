#include "engine/KaMod_StepSEQ.h"

#include <cmath>

namespace
{
constexpr int mainDivisionOffset = 3;
constexpr int maxSpeedIndex = 24;
} // namespace

KaMod_StepSEQ::KaMod_StepSEQ (int slotIndex)
    : KaModEngine_UnitBase (slotIndex)
{
    displayIsInteger = true;
    cyclePhasor.makePhaseTable();
    swing.ratio = 1.0f;

    for (auto& on : stepOn)
        on = true;

    // The display value crosses to the message thread only through this timer.
    startTimer (40);
}

KaMod_StepSEQ::~KaMod_StepSEQ()
{
    stopTimer();
}

void KaMod_StepSEQ::initialize()
{
    cyclePhasor.owner = this;
    stepPhasor.owner = this;

    for (int w = 0; w < kamod::numWaveShapes; ++w)
        waveTables[(size_t) w].initialise (kamod::getWavetableFunc (w), 0.0f, 1.0f, 128);

    for (auto* phasor : { &cyclePhasor, &stepPhasor })
    {
        phasor->phaseBuffer.setSize (1, 512);
        phasor->phaseBuffer.clear();
        phasor->updateRate();
    }
}

void KaMod_StepSEQ::reset()
{
    cycleCount = 0;
    lastCycleStep = -1;
}

void KaMod_StepSEQ::setBpm (float bpm)
{
    cyclePhasor.bpm = stepPhasor.bpm = bpm > 0.0f ? bpm : 120.0f;
    updateStepRate();
}

void KaMod_StepSEQ::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    for (auto* phasor : { &cyclePhasor, &stepPhasor })
    {
        phasor->phaseBuffer.setSize (1, (int) spec.maximumBlockSize);
        phasor->phaseBuffer.clear();
        phasor->updateRate();
    }

    rateChanged = false;
    updateStepRate();
}

void KaMod_StepSEQ::updateStepRate() noexcept
{
    const int speed = speedIndex.load (std::memory_order_relaxed);
    if (speed < 0 || speed > maxSpeedIndex)
        return;

    const double rate = spec.sampleRate;
    const float bpm = cyclePhasor.bpm;
    cyclePhasor.samplesPerBeat = (float) rate * 60.0f / bpm;

    const float stepIncrement = divisionIncrement (speed + mainDivisionOffset, bpm, rate);
    stepPhasor.increment = stepIncrement;
    cyclePhasor.increment = stepIncrement * 0.0625f;
}

void KaMod_StepSEQ::parameterChanged (const juce::String& id, float value)
{
    switch (paramIds.indexOf (id))
    {
        case 0:
            direction.store ((int) value, std::memory_order_relaxed);
            return;
        case 1:
            // A speed outside the table leaves the rate as it was.
            if (juce::isPositiveAndNotGreaterThan ((int) value, maxSpeedIndex))
            {
                speedIndex.store ((int) value, std::memory_order_relaxed);
                rateChanged.store (true, std::memory_order_release);
            }
            return;
        case 2:
            windowStart.store ((int) value, std::memory_order_relaxed);
            return;
        case 3:
            windowSize.store ((int) value, std::memory_order_relaxed);
            return;
        case 4:
            swingAmount.store (value * 0.5f + 0.5f, std::memory_order_relaxed);
            return;
        default:
            break;
    }

    if (!stepParamMap.contains (id))
        return;

    const int position = stepParamMap[id];
    const auto step = (size_t) (position % numSteps);
    switch (position / numSteps)
    {
        case 0:
            stepWave[step].store (juce::jlimit (0, kamod::numWaveShapes - 1, (int) value), std::memory_order_relaxed);
            break;
        case 1:
            stepLevel[step].store (value, std::memory_order_relaxed);
            break;
        case 2:
            stepOn[step].store (value > 0.0f, std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

void KaMod_StepSEQ::syncToPpq (float ppq)
{
    const float x = cyclePhasor.increment * cyclePhasor.samplesPerBeat * ppq;
    cyclePhasor.phase = x - std::floor (x);
}

void KaMod_StepSEQ::process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);

    const int start = juce::jlimit (0, 15, windowStart.load (std::memory_order_relaxed));

    if (!playing)
    {
        // Holding the last value keeps the slot's channel from replaying an old block.
        juce::FloatVectorOperations::fill (out, lastOutput, numSamples);
        storeDisplayValue ((double) start);
        return;
    }

    if (rateChanged.exchange (false, std::memory_order_acquire))
        updateStepRate();

    syncToPpq (ppq);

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

    const float stepIncrement = stepPhasor.increment;
    const float cycleIncrement = cyclePhasor.increment;
    const int mode = juce::jlimit (0, 5, direction.load (std::memory_order_relaxed));
    const int length = juce::jlimit (0, 15, windowSize.load (std::memory_order_relaxed)) + 1;

    const float amount = swingAmount.load (std::memory_order_relaxed);
    const bool swung = amount > 0.5f;
    swing.ratio = amount == 0.5f ? 1.0f : 1.5f * amount + 0.3f;
    if (swing.ratio != swing.lastRatio)
    {
        swing.lastRatio = swing.ratio;
        swing.rebuild();
    }

    float cyclePhase = cyclePhasor.phase;
    float stepPhase = stepPhasor.phase;
    bool stepChanged = false;

    for (int i = 0; i < numSamples; ++i)
    {
        cyclePhase += cycleIncrement;
        while (cyclePhase > 1.0f)
        {
            cyclePhase -= 1.0f;
            ++cycleCount;
        }

        const float p = swung ? swing.map (cyclePhase) : cyclePhase;
        const int s = (int) std::floor (p * 15.9999f);

        // Every new cycle step starts a step, even when the direction lands on the same one.
        if (s != lastCycleStep)
        {
            lastCycleStep = s;
            int counter = cycleCount * 16 + s;
            const int previous = ((currentStep - start) % 16 + 16) % 16;
            currentStep = getNextStepIndex (counter, mode, start, length, previous);
            latchStep (currentStep, wave, on, level);
            stepPhase = 0.0f;
            stepChanged = true;
        }

        stepPhase += stepIncrement;
        while (stepPhase > 1.0f)
            stepPhase -= 1.0f;

        out[i] = on ? level * waveTables[(size_t) wave].processSampleUnchecked (stepPhase) : 0.0f;
    }

    cyclePhasor.phase = cyclePhase;
    stepPhasor.phase = stepPhase;

    if (numSamples > 0)
        lastOutput = out[numSamples - 1];

    if (stepChanged)
        storeDisplayValue ((double) currentStep);
}
