/*
 * Shared machinery of the modulation sources: tempo tables that turn a normalised sync value or a
 * step division into a rate, a phasor's rate update, step-order selection for step sequences, and
 * the display hand-over. The audio thread writes a display quantity with storeDisplayValue. The
 * message-thread timer copies it into displayValue and raises publishFlag so the audio thread
 * offers the next one. makeStepOrderTables must fill the ping-pong orders before getNextStepIndex
 * uses modes 2 and 3. Random draws go through reseedRandom, so a seed fixed by a test stays fixed.
 */
#include "engine/KaModEngine_UnitBase.h"

#include "engine/kautils.h"

#include <cmath>

namespace
{
struct Division
{
    float barCount; // for the sync table: bars per cycle; for the step list: notes per bar
    float factor;
};

constexpr float dotted = 0.67f;
constexpr float triplet = 1.5f;

// Slowest to fastest; a dotted row sits before the triplet row of the next longer note.
constexpr std::array<Division, 27> syncDivisions{ { { 16.0f, 1.0f }, { 8.0f, 1.0f }, { 4.0f, 1.0f }, { 2.0f, dotted }, { 4.0f, triplet }, { 2.0f, 1.0f }, { 1.0f, dotted }, { 2.0f, triplet }, { 1.0f, 1.0f }, { 0.5f, dotted }, { 1.0f, triplet }, { 0.5f, 1.0f }, { 0.25f, dotted }, { 0.5f, triplet }, { 0.25f, 1.0f }, { 0.125f, dotted }, { 0.25f, triplet }, { 0.125f, 1.0f }, { 0.0625f, dotted }, { 0.125f, triplet }, { 0.0625f, 1.0f }, { 0.03125f, dotted }, { 0.0625f, triplet }, { 0.03125f, 1.0f }, { 0.015625f, dotted }, { 0.03125f, triplet }, { 0.015625f, 1.0f } } };

// D0 .. D27 as notes per bar and factor, fastest first.
constexpr std::array<Division, KaModEngine_UnitBase::numDivisions> stepDivisions{ { { 64.0f, 1.0f }, { 32.0f, triplet }, { 64.0f, dotted }, { 32.0f, 1.0f }, { 16.0f, triplet }, { 32.0f, dotted }, { 16.0f, 1.0f }, { 8.0f, triplet }, { 16.0f, dotted }, { 8.0f, 1.0f }, { 4.0f, triplet }, { 8.0f, dotted }, { 4.0f, 1.0f }, { 2.0f, triplet }, { 4.0f, dotted }, { 2.0f, 1.0f }, { 1.0f, triplet }, { 2.0f, dotted }, { 1.0f, 1.0f }, { 0.5f, triplet }, { 1.0f, dotted }, { 0.5f, 1.0f }, { 0.25f, triplet }, { 0.5f, dotted }, { 0.25f, 1.0f }, { 0.125f, 1.0f }, { 0.0625f, 1.0f }, { 0.03125f, 1.0f } } };
} // namespace

//==============================================================================
void KaModEngine_UnitBase::Phasor::makePhaseTable()
{
    phaseTable.initialise ([] (float x)
                           { return x; },
                           0.0f,
                           1.0f,
                           512);
}

void KaModEngine_UnitBase::Phasor::updateRate() noexcept
{
    // Without an owner there is no sample rate, so samplesPerBeat and increment keep their old
    // values.
    if (owner == nullptr)
        return;

    const double sampleRate = owner->spec.sampleRate;
    // Tempo is floored at 10 BPM here only, which keeps samplesPerBeat finite; e.g. 48000 Hz at
    // 120 BPM gives 24000.
    samplesPerBeat = (float) (sampleRate * 60.0 / (double) std::max (bpm, 10.0f));

    // Synced rates come from the 27-row division table at the current tempo; free rates are mapped
    // by kautils::expRange between 0.01 and 20 Hz.
    const float rate = synced.load (std::memory_order_relaxed)
                           ? syncRateHz (rateValue.load (std::memory_order_relaxed), bpm)
                           : kautils::expRange (rateValue.load (std::memory_order_relaxed), 0.01f, 20.0f);

    const float inc = (float) ((double) rate / sampleRate);
    // Cycles per sample, e.g. 2 Hz at 48000 Hz is about 4.17e-5; a zero sample rate makes it
    // infinite, and a tiny positive step is used instead.
    increment = std::isfinite (inc) ? inc : 0.0000001f;
}

//==============================================================================
KaModEngine_UnitBase::KaModEngine_UnitBase (int slotIndex)
    : unitIndex (slotIndex)
    , random (1)
{
    // The seed of 1 given above is replaced at once by a clock-based one.
    random.setSeedRandomly();
}

KaModEngine_UnitBase::~KaModEngine_UnitBase()
{
    // Stops further timer callbacks before the object's members are destroyed.
    stopTimer();
}

void KaModEngine_UnitBase::initialize()
{
    // Clearing first makes a repeated call rebuild the index instead of adding to it.
    paramIndex.clear();
    paramIndex.addPositions (paramIds);
}

void KaModEngine_UnitBase::timerCallback()
{
    copyDisplayValues();
    // Lets the audio thread hand over one new display quantity; KaMod_EnvF::run exchanges this
    // flag back to false, so there is at most one hand-over per tick.
    publishFlag.store (true, std::memory_order_relaxed);
}

void KaModEngine_UnitBase::storeDisplayValue (double value) noexcept
{
    // A non-finite value is stored as 0. The release store pairs with the acquire exchange in
    // copyDisplayValues, so the copy sees this value.
    displayShared.store (std::isfinite (value) ? value : 0.0, std::memory_order_relaxed);
    displayPending.store (true, std::memory_order_release);
}

void KaModEngine_UnitBase::copyDisplayValues()
{
    if (!displayPending.exchange (false, std::memory_order_acquire))
        return;

    const double value = displayShared.load (std::memory_order_relaxed);
    // Step indices are truncated, e.g. 3.7 shows as 3.
    if (displayIsInteger)
        displayValue = (int) value;
    else
        displayValue = value;
}

void KaModEngine_UnitBase::setRandomSeedForTesting (juce::int64 seed) noexcept
{
    fixedSeed = true;
    // Once the seed is fixed, reseedRandom leaves the generator alone, so the same seed gives the
    // same draws.
    random.setSeed (seed);
}

void KaModEngine_UnitBase::reseedRandom() noexcept
{
    if (!fixedSeed)
        random.setSeedRandomly();
}

//==============================================================================
float KaModEngine_UnitBase::syncRateHz (float value, float bpm) noexcept
{
    // Truncation maps 0..1 onto rows 0..26. For example, 0.5 gives row 13, {0.5, triplet}: at 120
    // BPM the bar is 2 s, the period 1 s, and the result 1.5 Hz. A value of 1.0 gives row 26 and
    // 32 Hz.
    const int d = (int) (value * 26.0f);
    if (d < 0 || d > 26)
        return 0.0f;

    const auto& row = syncDivisions[(size_t) d];
    const float bar = (60.0f / bpm) * 4.0f;
    const float period = bar * row.barCount;
    return 1.0f / period * row.factor;
}

float KaModEngine_UnitBase::divisionIncrement (int division, float bpm, double sampleRate) noexcept
{
    if (division < 0 || division >= numDivisions)
        return 0.0f;

    const auto& row = stepDivisions[(size_t) division];
    const float bar = (60.0f / bpm) * 4.0f;
    // Notes per second times the factor, divided by the rate. For example, D18 {1, 1} at 120 BPM
    // and 48000 Hz gives 0.5 / 48000. A zero rate gives infinity and the 1e-7 fallback.
    const float inc = (1.0f / (bar / row.barCount)) * row.factor / (float) sampleRate;
    return std::isfinite (inc) ? inc : 1.0e-7f;
}

//==============================================================================
void KaModEngine_UnitBase::makeStepOrderTables()
{
    // For n steps, pingPong holds 2n - 2 entries without repeated ends (n = 4: 0 1 2 3 2 1).
    // pingPongRepeat holds 2n entries with each end twice (0 1 2 3 3 2 1 0). Both fit
    // maxOrderLength for n up to 16.
    for (int n = 1; n <= 16; ++n)
    {
        auto& pingPong = pingPongOrders[(size_t) n - 1];
        auto& pingPongRepeat = pingPongRepeatOrders[(size_t) n - 1];
        pingPong.fill (0);
        pingPongRepeat.fill (0);

        int k = 0;
        for (int i = 0; i < n; ++i)
            pingPong[(size_t) k++] = i;
        for (int i = n - 2; i >= 1; --i)
            pingPong[(size_t) k++] = i;

        k = 0;
        for (int i = 0; i < n; ++i)
            pingPongRepeat[(size_t) k++] = i;
        for (int i = n - 1; i >= 0; --i)
            pingPongRepeat[(size_t) k++] = i;
    }

    // Folds 0..63 onto 0..15.
    for (int i = 0; i < (int) stepWrap.size(); ++i)
        stepWrap[(size_t) i] = i % 16;
}

int KaModEngine_UnitBase::getNextStepIndex (int& counter, int mode, int offset, int length, int previous) noexcept
{
    length = juce::jlimit (1, 16, length);
    offset = juce::jlimit (0, 15, offset);
    // A negative counter counts as 0 in every mode that uses count.
    const int count = std::max (counter, 0);

    int pos = counter;
    switch (mode)
    {
        case 0:
            pos = count % length;
            break;
        case 1:
            // Runs from the window's last step down, e.g. length 4 and count 5 give 2.
            pos = length - 1 - (count % length);
            break;
        case 2:
            // The period 2 * length - 2 is raised to 1 for length 1, where the order is just step
            // 0; length 4 and count 7 give entry 1, which is step 1.
            pos = pingPongOrders[(size_t) length - 1][(size_t) (count % std::max (2 * length - 2, 1))];
            break;
        case 3:
            pos = pingPongRepeatOrders[(size_t) length - 1][(size_t) (count % (2 * length))];
            break;
        case 4:
            reseedRandom();
            pos = random.nextInt (length);
            break;
        case 5:
        {
            reseedRandom();
            // The walk moves by one step and bounces back inside the window, e.g. length 4 from 3
            // upward gives 4, then 2; for length 1 the clamp always ends at 0.
            int s = random.nextInt (2) == 1 ? previous + 1 : previous - 1;
            if (s < 0)
                s = 1;
            else if (s >= length)
                s = length - 2;
            pos = juce::jlimit (0, length - 1, s);
            break;
        }
        default:
            break;
    }

    // Any position, even an unknown mode's raw counter, lands on a step 0..15.
    counter = ((pos + offset) % 16 + 16) % 16;
    // The offset then wraps, e.g. position 3 with offset 14 gives step 1; from now on the counter
    // holds this step, not a running count.
    return counter;
}
