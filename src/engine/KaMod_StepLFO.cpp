#include "engine/KaMod_StepLFO.h"

#include <cmath>

namespace
{
// Main speed index i plays division D(i + 3); a step's own rate index x plays D(x - 1).
constexpr int mainDivisionOffset = 3;
constexpr int maxSpeedIndex = 24;
constexpr int maxStepRateIndex = 25;
} // namespace

KaMod_StepLFO::KaMod_StepLFO (int slotIndex)
    : KaModEngine_UnitBase (slotIndex)
{
    displayIsInteger = true;
    cyclePhasor.makePhaseTable();
    swing.ratio = 1.0f;

    for (auto& on : stepOn)
        on = true;
    for (auto& multiplier : stepMultiplier)
        multiplier = 1.0f;

    const juce::String prefix = "m" + juce::String (slotIndex + 1);
    for (auto* suffix : { "_slfo_spd", "_slfo_start", "_slfo_size", "_slfo_stepratemode", "_slfo_swg" })
        paramIds.add (prefix + suffix);

    for (int j = 1; j <= numSteps; ++j)
    {
        stepParamMap.set (prefix + "_slfo_w" + juce::String (j), j - 1);
        stepParamMap.set (prefix + "_slfo_vl" + juce::String (j), 16 + j - 1);
        stepParamMap.set (prefix + "_slfo_m1_r" + juce::String (j), 32 + j - 1);
        stepParamMap.set (prefix + "_slfo_m2_r" + juce::String (j), 48 + j - 1);
        stepParamMap.set (prefix + "_slfo_on" + juce::String (j), 64 + j - 1);
    }

    makeStepOrderTables();
    initialize();
    updateRates();
    startTimer (40);
}

KaMod_StepLFO::~KaMod_StepLFO()
{
    stopTimer();
}

void KaMod_StepLFO::initialize()
{
    cyclePhasor.owner = this;
    stepPhasor.owner = this;

    for (int i = 0; i < (int) stepOrder.size(); ++i)
        stepOrder[(size_t) i] = i % 16;

    for (int w = 0; w < kamod::numWaveShapes; ++w)
        waveTables[(size_t) w].initialise (kamod::getWavetableFunc (w), 0.0f, 1.0f, 128);

    for (auto* phasor : { &cyclePhasor, &stepPhasor })
    {
        phasor->phaseBuffer.setSize (1, 512);
        phasor->phaseBuffer.clear();
        phasor->updateRate();
    }
}

void KaMod_StepLFO::reset()
{
    cycleCount = 0;
    currentStep = -1;
}

void KaMod_StepLFO::setBpm (float bpm)
{
    cyclePhasor.bpm = stepPhasor.bpm = bpm > 0.0f ? bpm : 120.0f;
    updateRates();
}

void KaMod_StepLFO::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    for (auto* phasor : { &cyclePhasor, &stepPhasor })
    {
        phasor->phaseBuffer.setSize (1, (int) spec.maximumBlockSize);
        phasor->phaseBuffer.clear();
        phasor->updateRate();
    }

    ratesChanged = false;
    updateRates();
}

void KaMod_StepLFO::updateRates() noexcept
{
    const double rate = spec.sampleRate;
    const float bpm = cyclePhasor.bpm;
    cyclePhasor.samplesPerBeat = (float) rate * 60.0f / bpm;

    const int speed = juce::jlimit (0, maxSpeedIndex, speedIndex.load (std::memory_order_relaxed));
    const float stepIncrement = divisionIncrement (speed + mainDivisionOffset, bpm, rate);
    stepPhasor.increment = stepIncrement;
    cyclePhasor.increment = stepIncrement * 0.0625f;

    for (int s = 0; s < numSteps; ++s)
    {
        const int index = juce::jlimit (0, maxStepRateIndex, stepRateIndex[(size_t) s].load (std::memory_order_relaxed));
        stepRateInc[(size_t) s] = index != 0 ? divisionIncrement (index - 1, bpm, rate) : 0.0f;
    }
}

void KaMod_StepLFO::parameterChanged (const juce::String& id, float value)
{
    switch (paramIds.indexOf (id))
    {
        case 0:
            speedIndex.store ((int) value, std::memory_order_relaxed);
            ratesChanged.store (true, std::memory_order_release);
            return;
        case 1:
            windowStart.store ((int) value, std::memory_order_relaxed);
            return;
        case 2:
            windowSize.store ((int) value, std::memory_order_relaxed);
            return;
        case 3:
            stepRateMode.store ((int) value, std::memory_order_relaxed);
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
            stepRateIndex[step].store ((int) value, std::memory_order_relaxed);
            ratesChanged.store (true, std::memory_order_release);
            break;
        case 3:
        {
            float multiplier = 1.0f;
            if (value > 0.5f)
                multiplier = 1.0f + 19.0f * 2.0f * (value - 0.5f);
            else if (value < 0.5f)
                multiplier = 0.1f + 0.9f * 2.0f * value;
            stepMultiplier[step].store (multiplier, std::memory_order_relaxed);
            break;
        }
        case 4:
            stepOn[step].store ((int) value != 0, std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

void KaMod_StepLFO::syncToPpq (float ppq)
{
    const float x = cyclePhasor.increment * cyclePhasor.samplesPerBeat * ppq;
    cyclePhasor.phase = x - std::floor (x);
}

KaMod_StepLFO::Latched KaMod_StepLFO::latch (int step, float mainIncrement) const noexcept
{
    const auto s = (size_t) step;
    Latched l;
    l.wave = stepWave[s].load (std::memory_order_relaxed);
    l.on = stepOn[s].load (std::memory_order_relaxed);
    l.level = stepLevel[s].load (std::memory_order_relaxed);
    l.increment = stepRateMode.load (std::memory_order_relaxed) == 0
                      ? stepRateInc[s]
                      : stepMultiplier[s].load (std::memory_order_relaxed) * mainIncrement;
    if (l.increment == 0.0f)
        l.increment = mainIncrement;
    return l;
}

void KaMod_StepLFO::process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept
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

    if (ratesChanged.exchange (false, std::memory_order_acquire))
        updateRates();

    syncToPpq (ppq);

    const float mainIncrement = stepPhasor.increment;
    const float cycleIncrement = cyclePhasor.increment;
    const int length = juce::jlimit (0, 15, windowSize.load (std::memory_order_relaxed)) + 1;
    auto current = latch (std::max (currentStep, 0), mainIncrement);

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
        const int position = ((cycleCount % length) * 16 + s) % length;
        const int k = stepOrder[(size_t) (position + start)];

        if (k != currentStep)
        {
            currentStep = k;
            current = latch (k, mainIncrement);
            stepPhase = 0.0f;
            stepChanged = true;
        }

        stepPhase += current.increment;
        while (stepPhase > 1.0f)
            stepPhase -= 1.0f;

        out[i] = current.on ? current.level * waveTables[(size_t) current.wave].processSampleUnchecked (stepPhase) : 0.0f;
    }

    cyclePhasor.phase = cyclePhase;
    stepPhasor.phase = stepPhase;

    if (numSamples > 0)
        lastOutput = out[numSamples - 1];

    if (stepChanged)
        storeDisplayValue ((double) currentStep);
}
