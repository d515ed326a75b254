#pragma once

#include "filters/KaStereoLanes.h"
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

    /** The longest delay of the cubic read in a line of `lineLength`, so that all four points lie in it. */
    static float farthestCubic (int lineLength) noexcept { return (float) juce::jmax (2, lineLength - 3); }

    /** Where the cubic read `exactDelay` samples back from `writePosition` (kept within [2,
        `farthest`]) lies: its newest point, and the fraction between its middle two. */
    static forcedinline float cubicPlace (int writePosition, float exactDelay, float farthest, int lineLength, int& newest) noexcept
    {
        const float d = juce::jlimit (2.0f, farthest, exactDelay);
        const int whole = (int) d;
        newest = writePosition + 1 - whole;
        if (newest < 0)
            newest += lineLength;
        return d - (float) whole;
    }

    /** The four points from `newest` back, oldest in lane 0, newest in lane 3. */
    static forcedinline __m128 cubicQuad (const float* channelData, int newest, int lineLength) noexcept
    {
        if (newest >= 3)
            return _mm_loadu_ps (channelData + newest - 3);
        const auto at = [newest, lineLength] (int back) { return newest - back < 0 ? newest - back + lineLength : newest - back; };
        return _mm_setr_ps (channelData[at (3)], channelData[at (2)], channelData[at (1)], channelData[newest]);
    }

    /** Four-point cubic (Catmull-Rom) through `newer`, `x0`, `x1`, `older` at `fraction` from x0
        towards x1, lane by lane. */
    static __m128 cubicLanes (__m128 newer, __m128 x0, __m128 x1, __m128 older, __m128 fraction) noexcept
    {
        const auto k = [] (float c) { return _mm_set1_ps (c); };
        // c2 = newer - 2.5 x0 + 2 x1 - 0.5 older, which is (newer - x0) + c1 - c3.
        const __m128 c1 = _mm_mul_ps (k (0.5f), _mm_sub_ps (x1, newer));
        const __m128 c3 = _mm_add_ps (_mm_mul_ps (k (0.5f), _mm_sub_ps (older, newer)), _mm_mul_ps (k (1.5f), _mm_sub_ps (x0, x1)));
        const __m128 c2 = _mm_add_ps (_mm_sub_ps (newer, x0), _mm_sub_ps (c1, c3));
        return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, fraction), c2), fraction), c1), fraction), x0);
    }

    /** Four-point cubic (Catmull-Rom) read `exactDelay` samples back from `writePosition`. */
    static float cubicRead (const float* channelData, int writePosition, float exactDelay, int lineLength) noexcept
    {
        int newest = 0;
        const float f = cubicPlace (writePosition, exactDelay, farthestCubic (lineLength), lineLength, newest);
        alignas (16) float points[4];
        _mm_store_ps (points, cubicQuad (channelData, newest, lineLength));
        const auto point = [&points] (int k) { return _mm_set_ss (points[k]); };
        return _mm_cvtss_f32 (cubicLanes (point (3), point (2), point (1), point (0), _mm_set_ss (f)));
    }

    /** Per sample, the share of the all-pass read moves by this much towards 1 while the time stands
        and towards 0 while it moves. */
    static constexpr float allpassShareStep = 1.0f / 64.0f;

    /** Takes `read` to its next sample, at `seconds`. While the time moves, the all-pass read rings at
        every whole-sample step of the delay and its pole sweeps up to -1, which puts grit on a swept
        echo; the cubic read takes over there, crossfaded against the all-pass over 64 samples each way.
        The all-pass read is derived only while it has a share. */
    forcedinline void follow (kaFxLib_LineRead& read, float seconds) const noexcept
    {
        if (seconds != read.time)
        {
            read.time = seconds;
            read.exact = seconds * sampleRate;
            read.share = juce::jmax (0.0f, read.share - allpassShareStep);
            read.derived = false;
        }
        else if (read.share < 1.0f)
        {
            read.share = juce::jmin (1.0f, read.share + allpassShareStep);
        }

        if (!read.derived && read.share > 0.0f)
        {
            deriveRead (read.time, read.delay, read.coefficient);
            read.derived = true;
        }
    }

    /** The line read of one sample of `read` (after `follow`): the all-pass read, the cubic read, or
        the two crossfaded. With the all-pass faded out its state follows the output, so that it comes
        back in from where the read stands. */
    static float lineRead (kaFxLib_LineRead& read, const float* channelData, int writePosition, int lineLength) noexcept
    {
        if (read.share >= 1.0f)
            return allpassRead (read.coefficient, read.state, channelData, writePosition, read.delay, lineLength);

        const float cubic = cubicRead (channelData, writePosition, read.exact, lineLength);
        if (read.share <= 0.0f)
        {
            read.state = cubic;
            return cubic;
        }
        const float allpass = allpassRead (read.coefficient, read.state, channelData, writePosition, read.delay, lineLength);
        return cubic + read.share * (allpass - cubic);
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

    /** One channel's line for the length of a loop: write position and read held in locals, handed
        back to the unit when the run ends. Nothing else may touch the channel's line state while a run lives. */
    class ChannelRun
    {
    public:
        ChannelRun (kaFxLib_DelayFxBase& unitToUse, int channel) noexcept
            : unit (unitToUse), ch (channel), data (unitToUse.ringData[channel]), length (unitToUse.lineLength),
              position (unitToUse.writePosition[channel]), line (unitToUse.reads[channel])
        {
        }

        ~ChannelRun()
        {
            unit.writePosition[ch] = position;
            unit.reads[ch] = line;
        }

        /** The read `time` seconds back from the next write. */
        float read (float time) noexcept
        {
            unit.follow (line, time);
            return lineRead (line, data, position, length);
        }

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
        kaFxLib_LineRead line;

        JUCE_DECLARE_NON_COPYABLE (ChannelRun)
    };

    /** A left and a right read of the two lines in lanes 0 and 1 of one register for the length of a
        loop, each side at its own time and write position; handed back to their records when the loop
        ends. Nothing else may touch the two records while it lives. Sides that follow one another
        (`followsAs`) from one write position at one row of times may be `shared`: the left side's
        bookkeeping and read places then serve both. */
    class LanePair
    {
    public:
        LanePair (const kaFxLib_DelayFxBase& unitToUse, kaFxLib_LineRead& leftRead, kaFxLib_LineRead& rightRead, bool sharedSides) noexcept
            : unit (unitToUse), records{ &leftRead, &rightRead }, sides{ leftRead, rightRead },
              left (unitToUse.ringData[0]), right (unitToUse.ringData[1]), length (unitToUse.lineLength),
              farthest (farthestCubic (unitToUse.lineLength)), shared (sharedSides),
              state (kalanes::pairOf (leftRead.state, rightRead.state)), coefficients (kalanes::pairOf (leftRead.coefficient, rightRead.coefficient))
        {
        }

        ~LanePair()
        {
            kalanes::storeLanes (state, sides[0].state, sides[1].state);
            *records[0] = sides[0];
            if (shared)
            {
                const float rightState = sides[1].state;
                sides[1] = sides[0];
                sides[1].state = rightState;
            }
            *records[1] = sides[1];
        }

        /** The next sample of both sides, `leftTime` and `rightTime` seconds back from the two write
            positions. `standing`: both records stood at the block's times (`kaFxLib_LineRead::standsAt`),
            and the all-pass read alone runs. `sharing`: as constructed (`shared`), the right side goes the left side's way. */
        template <bool standing, bool sharing>
        forcedinline __m128 read (float leftTime, float rightTime, int leftWrite, int rightWrite) noexcept
        {
            jassert (sharing == shared);
            if constexpr (standing)
            {
                juce::ignoreUnused (leftTime, rightTime);
                return allpass<sharing> (leftWrite, rightWrite);
            }
            else if constexpr (sharing)
            {
                juce::ignoreUnused (rightTime, rightWrite);
                unit.follow (sides[0], leftTime);
                const float share = sides[0].share;
                if (share >= 1.0f)
                {
                    coefficients = _mm_set1_ps (sides[0].coefficient);
                    return allpass<true> (leftWrite, leftWrite);
                }

                int newest = 0;
                const float f = cubicPlace (leftWrite, sides[0].exact, farthest, length, newest);
                const __m128 cubic = cubicOfQuads (cubicQuad (left, newest, length), cubicQuad (right, newest, length), _mm_set1_ps (f));
                if (share <= 0.0f)
                {
                    state = cubic;
                    return cubic;
                }
                coefficients = _mm_set1_ps (sides[0].coefficient);
                const __m128 all = allpass<true> (leftWrite, leftWrite);
                return _mm_add_ps (cubic, _mm_mul_ps (_mm_set1_ps (share), _mm_sub_ps (all, cubic)));
            }
            else
            {
                unit.follow (sides[0], leftTime);
                unit.follow (sides[1], rightTime);
                const float shareLeft = sides[0].share, shareRight = sides[1].share;
                if (shareLeft >= 1.0f && shareRight >= 1.0f)
                {
                    coefficients = kalanes::pairOf (sides[0].coefficient, sides[1].coefficient);
                    return allpass<false> (leftWrite, rightWrite);
                }

                int newestLeft = 0, newestRight = 0;
                const float fLeft = cubicPlace (leftWrite, sides[0].exact, farthest, length, newestLeft);
                const float fRight = cubicPlace (rightWrite, sides[1].exact, farthest, length, newestRight);
                const __m128 cubic = cubicOfQuads (cubicQuad (left, newestLeft, length), cubicQuad (right, newestRight, length), kalanes::pairOf (fLeft, fRight));
                if (shareLeft <= 0.0f && shareRight <= 0.0f)
                {
                    state = cubic;
                    return cubic;
                }

                // Lane by lane what the scalar read gives: the all-pass alone at a full share, the
                // cubic alone (and as the state) at none, the crossfade between.
                coefficients = kalanes::pairOf (sides[0].coefficient, sides[1].coefficient);
                const __m128 all = allpass<false> (leftWrite, rightWrite);
                const __m128 share = kalanes::pairOf (shareLeft, shareRight);
                const __m128 mixed = _mm_add_ps (cubic, _mm_mul_ps (share, _mm_sub_ps (all, cubic)));
                const __m128 full = _mm_cmpge_ps (share, _mm_set1_ps (1.0f)), none = _mm_cmple_ps (share, _mm_setzero_ps());
                state = select (none, cubic, all);
                return select (full, all, select (none, cubic, mixed));
            }
        }

        /** The left side's last read, in samples. */
        [[nodiscard]] float leftDelay() const noexcept { return sides[0].exact; }

    private:
        /** The cubic of the left side's four points (`cubicQuad`) in lane 0 and the right side's in lane 1. */
        static forcedinline __m128 cubicOfQuads (__m128 leftQuad, __m128 rightQuad, __m128 fraction) noexcept
        {
            const __m128 older = _mm_unpacklo_ps (leftQuad, rightQuad); // older, then x1, of both sides
            const __m128 newer = _mm_unpackhi_ps (leftQuad, rightQuad); // x0, then the newer, of both sides
            return cubicLanes (_mm_movehl_ps (newer, newer), newer, _mm_movehl_ps (older, older), older, fraction);
        }

        static __m128 select (__m128 mask, __m128 whenSet, __m128 otherwise) noexcept
        {
            return _mm_or_ps (_mm_and_ps (mask, whenSet), _mm_andnot_ps (mask, otherwise));
        }

        template <bool sharing>
        forcedinline __m128 allpass (int leftWrite, int rightWrite) noexcept
        {
            const auto [pLeft, qLeft] = readPlaces (leftWrite, sides[0].delay, length);
            const auto [pRight, qRight] = sharing ? std::pair (pLeft, qLeft) : readPlaces (rightWrite, sides[1].delay, length);
            const __m128 y = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (coefficients, kalanes::loadPair (left, pLeft, right, pRight)), kalanes::loadPair (left, qLeft, right, qRight)), _mm_mul_ps (coefficients, state));
            state = y;
            return y;
        }

        const kaFxLib_DelayFxBase& unit;
        kaFxLib_LineRead* const records[2];
        kaFxLib_LineRead sides[2];
        const float* const left;
        const float* const right;
        const int length;
        const float farthest;
        const bool shared;
        __m128 state, coefficients;

        JUCE_DECLARE_NON_COPYABLE (LanePair)
    };

    /** Writes one sample at channel `ch`'s write position and advances it. */
    void writeLine (int ch, float value) noexcept
    {
        // A non-finite sample would circulate through the feedback for ever: it enters as silence.
        ringData[ch][writePosition[ch]] = std::isfinite (value) ? value : 0.0f;
        if (++writePosition[ch] >= lineLength)
            writePosition[ch] = 0;
    }

    /** Fills `numSamples` of time-block channel `ch` with the 0.7 Hz one-pole glide towards `target`
        seconds; true when the glide stands, so that one time fills the block. */
    bool glideTimes (int ch, float target, int numSamples) noexcept;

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

    juce::AudioBuffer<float> ring;
    float* ringData[2] = { nullptr, nullptr };
    int writePosition[2] = { 0, 0 };
    kaFxLib_LineRead reads[2];
    juce::AudioBuffer<float> reverseRing;

    kaFx_Ramp timeChangeDip, feedback, bandPassPosition;
    float lastDip = 1.0f;

    juce::AudioBuffer<float> timeBlock;
    bool rowsHeld[2] = { false, false }; // this block's time rows hold one time each
    bool rowsEqual = false;              // this block's time row 1 is a copy of row 0

    float glideSampleRate = 1000.0f, glideInverse = 0.0f;
    float glideState[2] = { 0.0f, 0.0f };
    float glideCoefficient = 0.0f;
    float glideCutoff = 10.0f;

    kaFxLib_DelayTap taps[4];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_DelayFxBase)
};
