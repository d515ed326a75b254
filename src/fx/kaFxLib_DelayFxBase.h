#pragma once

#include "fx/kaFxLib_DelayTap.h"
#include "fx/kaFx_FxUnitBase.h"

#include <utility>

/** Base of the delay effects: a stereo ring in memory lent by the slot, read with an all-pass
    fractional interpolator, two delay times (free or tempo-synced), a 0.7 Hz one-pole glide of the
    times, and the ramps for feedback, band-pass position and the input dip after a time change.

    Parameter changes store single values and requests; the audio thread takes them over at its next block. */
class kaFxLib_DelayFxBase : public kaFx_FxUnitBase
{
public:
    kaFxLib_DelayFxBase();
    ~kaFxLib_DelayFxBase() override;

    /** Uses `length` samples of the ring (at most its size - 1) and rewinds the write positions of
        channel 0 and, when `stereo`, channel 1. The ring is zeroed by its lender before every preparation. */
    virtual void prepareLine (bool stereo, int length) noexcept;

    /** All-pass fractional read `delaySamples` back from `writePosition` (the next sample to write):
        y = w s[p] + s[p - 1] - w state; writes y to `output` and `state`. */
    virtual void readAllpass (float& output, const float& coefficient, float& state, const float* channelData, int writePosition, int delaySamples, int lineLength) const noexcept;

    /** The two places the read takes: p, `delaySamples` back from `writePosition`, and p - 1, both
        wrapped into the line. */
    static std::pair<int, int> readPlaces (int writePosition, int delaySamples, int lineLength) noexcept
    {
        int p = writePosition - delaySamples;
        if (p < 0)
            p += lineLength;
        int q = p - 1;
        if (q < 0)
            q += lineLength;
        return { p, q };
    }

    /** The same read for a line kept outside a delay unit; returns y. */
    static float allpassRead (const float& coefficient, float& state, const float* channelData, int writePosition, int delaySamples, int lineLength) noexcept
    {
        const auto [p, q] = readPlaces (writePosition, delaySamples, lineLength);
        const float y = coefficient * channelData[p] + channelData[q] - coefficient * state;
        state = y;
        return y;
    }

    /** Four-point cubic (Catmull-Rom) read `exactDelay` samples back from `writePosition`, kept
        within [2, L - 3] so that all four points lie in the line. */
    static float cubicRead (const float* channelData, int writePosition, float exactDelay, int lineLength) noexcept
    {
        const float d = juce::jlimit (2.0f, (float) juce::jmax (2, lineLength - 3), exactDelay);
        const int whole = (int) d;
        const float f = d - (float) whole;
        const auto back = [channelData, writePosition, lineLength] (int samples) noexcept
        {
            const int p = writePosition - samples;
            return channelData[p < 0 ? p + lineLength : p];
        };
        const float newer = back (whole - 1), x0 = back (whole), x1 = back (whole + 1), older = back (whole + 2);
        const float c1 = 0.5f * (x1 - newer);
        const float c2 = newer - 2.5f * x0 + 2.0f * x1 - 0.5f * older;
        const float c3 = 0.5f * (older - newer) + 1.5f * (x0 - x1);
        return ((c3 * f + c2) * f + c1) * f + x0;
    }

    /** Per sample, the share of the all-pass read moves by this much towards 1 while the time stands
        and towards 0 while it moves. */
    static constexpr float allpassShareStep = 1.0f / 64.0f;

    /** The line read of one sample. While the time moves, the all-pass read rings at every whole-sample
        step of the delay and its pole sweeps up to -1, which puts grit on a swept echo; the cubic read
        takes over there, crossfaded against the all-pass over 64 samples each way. With the all-pass
        faded out its state follows the output, so that it comes back in from where the read stands. */
    static float blendedRead (bool moving, float& allpassShare, float exactDelay, int delay, float coefficient, float& state, const float* channelData, int writePosition, int lineLength) noexcept
    {
        allpassShare = moving ? juce::jmax (0.0f, allpassShare - allpassShareStep) : juce::jmin (1.0f, allpassShare + allpassShareStep);
        if (allpassShare >= 1.0f)
            return allpassRead (coefficient, state, channelData, writePosition, delay, lineLength);

        const float cubic = cubicRead (channelData, writePosition, exactDelay, lineLength);
        if (allpassShare <= 0.0f)
        {
            state = cubic;
            return cubic;
        }
        const float allpass = allpassRead (coefficient, state, channelData, writePosition, delay, lineLength);
        return cubic + allpassShare * (allpass - cubic);
    }

    /** A tap's delayed sample; the base has no taps. */
    virtual float readTap (int tapIndex, int channel, float timeSeconds) noexcept;

    /** Maps a 0..1 control to time 1 (`which`) or time 2: synced from the note table over the tempo,
        clamped to 0.01..2 s, or free from `minimumTime` to 1 s; then dips the line input. Any thread. */
    void setDelayTime (const float& value, bool which, float minimumTime) noexcept;

    /** Seconds per beat-minute of the 22 synced note values, whole note first. */
    static const float syncTable[22];

    /** Delay time 1 (`which`) or 2 in seconds, as last set. */
    [[nodiscard]] float getDelayTime (bool which) const noexcept { return (which ? time1 : time2).load(); }

    /** The line input gain of the last block (1, dipping to 0.7 after a time change). */
    [[nodiscard]] float getDipValue() const noexcept { return lastDip; }

    /** The ring length L in samples. */
    [[nodiscard]] int getLineLength() const noexcept { return lineLength; }

protected:
    /** Whole samples and all-pass coefficient for a delay of `seconds`, kept within [1, L - 1] samples. */
    void deriveRead (float seconds, int& delay, float& coefficient) const noexcept
    {
        // Every read stays inside the ring: a synced ping plus pong can ask for 4 s of a 3 s line.
        const float d = seconds * sampleRate;
        if (!(d >= 1.0f))
        {
            delay = 1;
            coefficient = 1.0f;
        }
        else if (d >= (float) (lineLength - 1))
        {
            delay = juce::jmax (1, lineLength - 1);
            coefficient = 1.0f;
        }
        else
        {
            const float whole = (float) (int) d; // floor: d is positive and below the ring length here
            delay = (int) whole;
            coefficient = whole - d + 1.0f;
        }
    }

    /** One channel's line for the length of a loop: write position, read state and the last derived
        read held in locals, handed back to the unit when the run ends. Nothing else may touch the
        channel's line state while a run lives. */
    class ChannelRun
    {
    public:
        ChannelRun (kaFxLib_DelayFxBase& unitToUse, int channel) noexcept
            : unit (unitToUse), ch (channel), data (unitToUse.ringData[channel]), length (unitToUse.lineLength),
              position (unitToUse.writePosition[channel]), lastTime (unitToUse.lastTime[channel]),
              delay (unitToUse.delaySamples[channel]), coefficient (unitToUse.fractionCoefficient[channel]),
              state (unitToUse.readState[channel]), exact (unitToUse.exactDelay[channel]), blend (unitToUse.allpassShare[channel])
        {
        }

        ~ChannelRun()
        {
            unit.writePosition[ch] = position;
            unit.lastTime[ch] = lastTime;
            unit.delaySamples[ch] = delay;
            unit.fractionCoefficient[ch] = coefficient;
            unit.readState[ch] = state;
            unit.exactDelay[ch] = exact;
            unit.allpassShare[ch] = blend;
        }

        /** The read `time` seconds back from the next write: the all-pass read while the time stands,
            the cubic read while it moves. */
        float read (float time) noexcept
        {
            const bool moving = time != lastTime;
            if (moving)
            {
                unit.deriveRead (time, delay, coefficient);
                exact = time * unit.sampleRate;
                lastTime = time;
            }
            return blendedRead (moving, blend, exact, delay, coefficient, state, data, position, length);
        }

        /** The all-pass read with a read derived before, for a time that stands. */
        float readDerived (int delayToUse, float coefficientToUse) noexcept
        {
            return allpassRead (coefficientToUse, state, data, position, delayToUse, length);
        }

        /** True when both runs hold the same derived read, so equal times give equal reads. */
        [[nodiscard]] bool derivesAs (const ChannelRun& other) const noexcept
        {
            return lastTime == other.lastTime && delay == other.delay && coefficient == other.coefficient;
        }

        [[nodiscard]] int getDelay() const noexcept { return delay; }
        [[nodiscard]] float getCoefficient() const noexcept { return coefficient; }

        /** Writes the next sample (a non-finite one as silence) and advances. */
        void write (float value) noexcept
        {
            data[position] = std::isfinite (value) ? value : 0.0f;
            if (++position >= length)
                position = 0;
        }

    private:
        kaFxLib_DelayFxBase& unit;
        const int ch;
        float* const data;
        const int length;
        int position;
        float lastTime;
        int delay;
        float coefficient, state, exact, blend;

        JUCE_DECLARE_NON_COPYABLE (ChannelRun)
    };

    /** True when channel `ch` reads through the all-pass alone for the first `numSamples` of
        `times`: its time stands at its last read's and the cubic read has faded out. */
    [[nodiscard]] bool readStands (int ch, const float* times, int numSamples) const noexcept
    {
        if (allpassShare[ch] < 1.0f)
            return false;
        const auto range = juce::FloatVectorOperations::findMinAndMax (times, numSamples);
        return range.getStart() == lastTime[ch] && range.getEnd() == lastTime[ch];
    }

    /** Writes one sample at channel `ch`'s write position and advances it. */
    void writeLine (int ch, float value) noexcept
    {
        // A non-finite sample would circulate through the feedback for ever: it enters as silence.
        ringData[ch][writePosition[ch]] = std::isfinite (value) ? value : 0.0f;
        if (++writePosition[ch] >= lineLength)
            writePosition[ch] = 0;
    }

    /** Fills `numSamples` of time-block channel `ch` with the 0.7 Hz one-pole glide towards `target` seconds. */
    void glideTimes (int ch, float target, int numSamples) noexcept;

    void prepareGlide (double sampleRate) noexcept;

    static void flush (float& value) noexcept
    {
        if (std::isnan (value) || (value >= -1.0e-8f && value <= 1.0e-8f))
            value = 0.0f;
    }

    float sampleRate = 44100.0f; // the working rate: the prepared rate, 44100 when that is <= 0
    int lineLength = 0;

    std::atomic<bool> sync1{ false }, sync2{ false };
    std::atomic<float> timeValue1{ 0.5f }, timeValue2{ 0.5f };
    std::atomic<float> time1{ 0.3f }, time2{ 0.3f };
    std::atomic<float> rightRatio{ 1.0f };
    std::atomic<bool> dipRequested{ false };

    float lastTime[2] = { -1.0f, -1.0f };
    juce::AudioBuffer<float> ring;
    float* ringData[2] = { nullptr, nullptr };
    int delaySamples[2] = { 1, 1 };
    float fractionCoefficient[2] = { 1.0f, 1.0f };
    int writePosition[2] = { 0, 0 };
    float readState[2] = { 0.0f, 0.0f };
    float exactDelay[2] = { 1.0f, 1.0f };     // the last read's delay in samples, for the cubic read
    float allpassShare[2] = { 1.0f, 1.0f };   // 1: the all-pass read alone, 0: the cubic read alone
    juce::AudioBuffer<float> reverseRing;

    kaFx_Ramp timeChangeDip, feedback, bandPassPosition;
    float lastDip = 1.0f;

    juce::AudioBuffer<float> timeBlock;

    float glideSampleRate = 1000.0f, glideInverse = 0.0f;
    float glideState[2] = { 0.0f, 0.0f };
    float glideCoefficient = 0.0f;
    float glideCutoff = 10.0f;

    kaFxLib_DelayTap taps[4];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_DelayFxBase)
};
