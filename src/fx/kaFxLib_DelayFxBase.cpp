/*
 * Holds the shared delay logic that sits outside the header. prepareLine fits the line into the
 * lent ring and rewinds the write positions. setDelayTime runs on any thread: it maps a control to
 * seconds, free or from the tempo table, and requests the input dip. On the audio thread,
 * glideTimes fills a row of timeBlock that glides towards those seconds with the coefficient set
 * by prepareGlide, which must therefore have run first. readTap answers 0 here because the base
 * has no taps.
 */
#include "fx/kaFxLib_DelayFxBase.h"

#include "engine/kautils.h"

// Triplets are the straight value times 0.666, as the tempo table has always had them.
const float kaFxLib_DelayFxBase::syncTable[22] = { 240.0f, 180.0f, 159.84f, 120.0f, 90.0f, 79.92f, 60.0f, 45.0f, 39.96f, 30.0f, 22.5f, 19.98f, 15.0f, 11.25f, 9.99f, 7.5f, 5.625f, 4.995f, 3.75f, 2.8125f, 2.4975f, 1.875f };

kaFxLib_DelayFxBase::kaFxLib_DelayFxBase()
{
    // The ramps start at rest: an input gain of 1, no feedback, and the band-pass in the middle.
    timeChangeDip.setCurrentAndTargetValue (1.0f);
    feedback.setCurrentAndTargetValue (0.0f);
    bandPassPosition.setCurrentAndTargetValue (0.5f);
}

kaFxLib_DelayFxBase::~kaFxLib_DelayFxBase() = default;

void kaFxLib_DelayFxBase::prepareLine (bool stereo, int length) noexcept
{
    const int ringSize = ring.getNumSamples();
    // A ring of 1000 samples allows at most 999; an empty ring gives a length of 0.
    lineLength = juce::jlimit (0, juce::jmax (0, ringSize - 1), length);

    // Missing ring channels are cached as null.
    for (int ch = 0; ch < 2; ++ch)
        ringData[ch] = ch < ring.getNumChannels() ? ring.getWritePointer (ch) : nullptr;

    // The first write lands on the last sample of the line, for example 499 when L is 500, and 0
    // when L is 0.
    const int firstWrite = juce::jmax (0, lineLength - 1);
    writePosition[0] = firstWrite;
    if (stereo)
        writePosition[1] = firstWrite;
    // A mono preparation keeps channel 1's position but clamps it into the new line: 800 becomes
    // 499 when L is 500.
    writePosition[1] = juce::jlimit (0, juce::jmax (0, lineLength - 1), writePosition[1]);
}

void kaFxLib_DelayFxBase::readAllpass (float& output, const float& coefficient, float& state, const float* channelData, int position, int delay, int length) const noexcept
{
    output = allpassRead (coefficient, state, channelData, position, delay, length);
}

float kaFxLib_DelayFxBase::readTap (int tapIndex, int channel, float timeSeconds) noexcept
{
    juce::ignoreUnused (tapIndex, channel, timeSeconds);
    return 0.0f;
}

void kaFxLib_DelayFxBase::setDelayTime (const float& value, bool which, float minimumTime) noexcept
{
    (which ? timeValue1 : timeValue2).store (value);

    float seconds;
    if ((which ? sync1 : sync2).load())
    {
        // v = 1 picks index 0, the whole note, which is 240 / 120 = 2 s at 120 BPM. v = 0.5 picks
        // index 10, giving 22.5 / 120 = 0.1875 s. An index outside 0..21 gives 0, which the clamp
        // raises to 0.01 s.
        const int index = (int) (21.0f - 21.0f * value);
        seconds = juce::isPositiveAndBelow (index, 22) ? syncTable[index] / getBpm() : 0.0f;
        seconds = juce::jlimit (0.01f, 2.0f, seconds);
    }
    else
    {
        // The time runs from minimumTime to 1 s as expCurve goes from 0 to 1.
        seconds = minimumTime + (1.0f - minimumTime) * kautils::expCurve (value);
    }

    (which ? time1 : time2).store (seconds);
    // The dip is requested on every call, even when the time has not changed.
    dipRequested.store (true);
}

void kaFxLib_DelayFxBase::prepareGlide (double rate) noexcept
{
    // The rate is floored at 1000 Hz, so a zero or negative rate still yields a finite
    // coefficient.
    glideSampleRate = juce::jmax ((float) rate, 1000.0f);
    glideInverse = 1.0f / glideSampleRate;
    glideCutoff = 0.7f;
    // The terms reduce to t = tan (pi x 0.7 / rate), giving a coefficient of about 5.0e-5 at 44100
    // Hz.
    const float t = std::tan (4.3982296f * glideInverse * 0.5f) * (2.0f * glideSampleRate) * glideInverse * 0.5f;
    glideCoefficient = t / (1.0f + t);
}

bool kaFxLib_DelayFxBase::glideTimes (int ch, float target, int numSamples) noexcept
{
    float* times = timeBlock.getWritePointer (ch);
    float state = glideState[ch];

    // Near its target the glide's step rounds away: a step that leaves the state as it was gives the
    // same output on every sample of the block.
    const float firstStep = (target - state) * glideCoefficient;
    const float firstOut = state + firstStep;
    // Standing means that adding the step twice leaves the state exactly where it was.
    const bool stands = numSamples > 0 && firstOut + firstStep == state;
    if (stands)
    {
        juce::FloatVectorOperations::fill (times, firstOut, numSamples);
        numSamples = 0;
    }

    for (int n = 0; n < numSamples; ++n)
    {
        const float v = (target - state) * glideCoefficient;
        const float out = state + v;
        // A trapezoidal one-pole update: the output is the state plus the step, and the new state
        // adds the step again.
        state = out + v;
        times[n] = out;
    }

    // A NaN or near-zero state is zeroed before it is stored.
    flush (state);
    glideState[ch] = state;
    // The caller can use this result to treat the whole row as a single time.
    return stands;
}
