#pragma once

#include "fx/kaFxLib_PhasorNoSync.h"
#include "fx/kaFx_FxUnitBase.h"

#include <utility>

/** Base of the chorus, flanger and comb: a phasor, a delay line of one or two channels living in the
    slot's shared delay memory, its first-order all-pass fractional read, and the conversion of an LFO
    value into a tap delay, refreshed every 4 samples counted across block boundaries.

    The derived unit owns the processing; this base owns the line, the taps and the ramps. */
class kaFxLib_ModFxBase : public kaFx_FxUnitBase
    , public kaFxLib_PhasorNoSync
{
public:
    kaFxLib_ModFxBase();
    ~kaFxLib_ModFxBase() override;

    /** Stores the tempo the slot reports and re-derives the increment; the LFO speed does not depend on it. Audio thread. */
    void setBpm (float bpm) noexcept override;

    /** Takes a view of the first trunc (0.2 r) + 1 samples of every channel of the slot's delay memory. */
    void lendSharedMemory (KaFxLib_SharedDelayMemory& memory, float workingRate) override;

    /** Zeroes the all-pass states, which would otherwise keep echoing what the cleared line held. */
    void sharedMemoryCleared() noexcept override;

    /** Makes the view refer to the first lengthSamples + 1 samples of `numChannels` (1 or 2) channels
        owned by someone else; never allocates sample memory. Preparation thread. */
    void attachDelayMemory (float* const* channels, int lengthSamples, int numChannels);

    /** Ring of viewSize - 1 samples: rewinds channel 0 (and 1 when `stereo`) so that the first write
        lands on the view's last sample and the next on its first. The taps are pulled inside the new
        ring. The view is zeroed by its lender before every preparation. */
    virtual void resetDelayLine (bool& stereo, int& viewSize) noexcept;

    /** First-order all-pass read of the sample written `delay` samples before `writePos` (eta = 1)
        moving towards delay + 1 (eta = 0): y = eta p + q - eta state; writes y to `out` and `state`. */
    virtual void readAllPassTap (float& out, float& eta, float& state, const float* writePos, const float* ringStart, int delay, int length) const noexcept;

    /** The two samples the read takes: p, written `delay` samples before `position`, and p - 1, both
        wrapped into the ring that begins at `start`. */
    static std::pair<const float*, const float*> tapSamples (const float* position, const float* start, int delay, int length) noexcept
    {
        const float* p = position - delay;
        if (p < start)
            p += length;

        const float* q = p - 1;
        if (q < start)
            q += length;
        return { p, q };
    }

    /** The same read, inline, returning y. */
    static float allPassTap (float eta, float& state, const float* position, const float* start, int delay, int length) noexcept
    {
        const auto [p, q] = tapSamples (position, start, delay, length);
        const float y = eta * *p + *q - eta * state;
        state = y;
        return y;
    }

    /** The ring length L in samples (view size - 1), 0 before a line is set. */
    [[nodiscard]] int getDelayLength() const noexcept { return delayLength; }

    /** Samples given at attachment plus one. */
    [[nodiscard]] int getViewSize() const noexcept { return viewSize; }

    /** Channel `ch`'s current tap delay in samples, D + 1 - eta. */
    [[nodiscard]] float getTapDelay (int ch) const noexcept { return (float) tapInteger[ch] + 1.0f - tapCoefficient[ch]; }

    /** Channel `ch`'s next write index into the view. */
    [[nodiscard]] int getWriteIndex (int ch) const noexcept { return writePos[ch] != nullptr ? (int) (writePos[ch] - ringStart[ch]) : -1; }

    /** The LFO updates performed since construction. */
    [[nodiscard]] int getLfoUpdateCount() const noexcept { return lfoUpdates; }

    /** Current depth, width (phase lead of channel 1 in cycles) and feedback ramp values. Audio thread. */
    [[nodiscard]] float getDepth() const noexcept { return depth.getCurrentValue(); }
    [[nodiscard]] float getWidth() const noexcept { return width.getCurrentValue(); }
    [[nodiscard]] float getFeedback() const noexcept { return feedback.getCurrentValue(); }

protected:
    /** The phase steps and LFO cadence of `length` samples, writing each sample's taps of both
        channels into `delays` and `coefficients`: every 4th sample recomputes both taps from `shape`
        at the phase and the phase + `widthNow`, scaled by `depthNow`, with the base delay scaled by
        `updateScale()` (called on those samples only). Phase, cadence and taps stay in locals
        meanwhile. Audio thread. */
    template <typename Shape, typename UpdateScale>
    void scheduleTaps (const Shape& shape, float depthNow, float widthNow, UpdateScale&& updateScale, int* const (&delays)[2], float* const (&coefficients)[2], int length) noexcept
    {
        const float step = increment.load (std::memory_order_relaxed);
        const float upper = (float) juce::jmax (1, delayLength - 2);
        const float range = delayRange, base = delayBase;
        float phaseNow = phase;
        int countdown = lfoCountdown, updates = 0;
        int whole[2] = { tapInteger[0], tapInteger[1] };
        float eta[2] = { tapCoefficient[0], tapCoefficient[1] };

        for (int k = 0; k < length; ++k)
        {
            phaseNow = advanced (phaseNow, step);

            if (countdown > 1)
            {
                --countdown;
            }
            else
            {
                const float baseScale = updateScale();
                countdown = 4;
                ++updates;

                const float lfo[2] = { shape (phaseNow) * depthNow, shape (advanced (phaseNow, widthNow)) * depthNow };
                for (int ch = 0; ch < 2; ++ch)
                {
                    // Kept within the ring so that a very low rate can never read outside it.
                    const float d = juce::jlimit (1.0f, upper, lfo[ch] * range + base * baseScale);
                    const float floored = (float) (int) d; // floor: d is at least 1 here
                    whole[ch] = (int) floored;
                    eta[ch] = floored - d + 1.0f;
                }
            }

            for (int ch = 0; ch < 2; ++ch)
            {
                delays[ch][k] = whole[ch];
                coefficients[ch][k] = eta[ch];
            }
        }

        phase = phaseNow;
        lfoCountdown = countdown;
        lfoUpdates += updates;
        for (int ch = 0; ch < 2; ++ch)
        {
            tapInteger[ch] = whole[ch];
            tapCoefficient[ch] = eta[ch];
        }
    }

    /** Writes one sample to channel `ch`'s ring and advances its write position. */
    void writeRing (int ch, float value) noexcept
    {
        *writePos[ch] = value;
        if (++writePos[ch] >= ringEnd[ch])
            writePos[ch] = ringStart[ch];
    }

    /** True when channel `ch` has a ring to read and write. */
    [[nodiscard]] bool hasRing (int ch) const noexcept { return writePos[ch] != nullptr && delayLength > 2; }

    void flushAllPassStates() noexcept;

    /** Phase 0 and an LFO update on the next sample, as in a new unit: both were counted at the old rate. */
    void restartLfo() noexcept
    {
        phase = 0.0f;
        lfoCountdown = 0;
    }

    int delayLength = 0;
    int lfoCountdown = 0;
    float delayRange = 0.0f, delayBase = 0.0f;
    juce::AudioBuffer<float> delayView;
    int viewSize = 0;

    int tapInteger[2] = { 1, 1 };
    float tapCoefficient[2] = { 1.0f, 1.0f };
    float* ringStart[2] = { nullptr, nullptr };
    float* ringEnd[2] = { nullptr, nullptr };
    float* writePos[2] = { nullptr, nullptr };
    float allPassState[2] = { 0.0f, 0.0f };

    kaFx_Ramp depth, width, feedback, combDelay;

private:
    int lfoUpdates = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_ModFxBase)
};
