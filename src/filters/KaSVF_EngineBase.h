#pragma once

#include "filters/KaSVF_Shared.h"

#include <array>
#include <atomic>
#include <limits>

/** State, cutoff glide and block loop shared by the two stereo state-variable cores. A core
    derives from this, befriends it and supplies `dampingForResonance`, `updateCoefficients` and
    `tick`; its `process` hands itself to `processBlock`, so the loop is inlined per core. */
class KaSVF_EngineBase
{
public:
    /** Base sample rate (at least 1000 Hz); clears the state. */
    void prepare (double sampleRate) noexcept;

    /** Smoothed cutoff and filter states to 0: the cutoff glides in from 26 Hz afterwards. */
    void reset() noexcept;

    /** Normalised cutoff 0..1 (26 Hz .. 20065 Hz). Any thread. */
    void setCutoff (float normalised) noexcept { cutoff.store (normalised, std::memory_order_relaxed); }

    /** Cutoff glide half-time in seconds. Any thread. */
    void setSmoothingTime (float seconds) noexcept { smoothingTime.store (seconds, std::memory_order_relaxed); }

    /** LP/BP/HP gains for the mode m in 0..1. */
    void updateModeGains (float m) noexcept;

    /** Tiny or non-finite states and the smoothed cutoff to 0; after each block. */
    void flushStates() noexcept;

    [[nodiscard]] float getSmoothedCutoff() const noexcept { return smoothed; }
    [[nodiscard]] float getCutoffHz (int channel) const noexcept { return cutoffHz[channel & 1]; }
    [[nodiscard]] kasvf::ModeGains getModeGains() const noexcept { return gains; }

protected:
    KaSVF_EngineBase();
    ~KaSVF_EngineBase() = default;

    /** Filters a 2x-oversampled stereo block in place through `core`'s coefficients and tick.
        Audio thread. */
    template <typename Core>
    void processBlock (Core& core, const juce::dsp::AudioBlock<float>& block, float resonance, float mode, float offsetOctaves, const float* cutoffMod) noexcept
    {
        const int numSamples = (int) block.getNumSamples();
        const int numChannels = juce::jmin (2, (int) block.getNumChannels());
        if (numChannels == 0)
            return;

        alpha = 0.693147f / juce::jmax (1.0f, sampleRate * smoothingTime.load (std::memory_order_relaxed));
        if (!(resonance == dampedResonance))
        {
            lastDamping = Core::dampingForResonance (resonance); // a power: only when the resonance moved
            dampedResonance = resonance;
        }
        const float target = cutoff.load (std::memory_order_relaxed);
        countdown = 0;

        float* left = block.getChannelPointer (0);
        if (numChannels > 1)
            runBlock<Core, 2> (core, left, block.getChannelPointer (1), numSamples, target, lastDamping, mode, offsetOctaves, cutoffMod);
        else
            runBlock<Core, 1> (core, left, nullptr, numSamples, target, lastDamping, mode, offsetOctaves, cutoffMod);
    }

    /** The sample loop in runs that share one set of coefficients: the cutoff glide, which only
        the coefficient updates read, runs ahead over a run, then the core filters it with its
        coefficients and states held in registers. */
    template <typename Core, int numChannels>
    void runBlock (Core& core, float* left, float* right, int numSamples, float target, float damping, float mode, float offsetOctaves, const float* cutoffMod) noexcept
    {
        float s = smoothed;
        const float a = alpha;
        const auto glide = [&] (int j)
        {
            const float d = cutoffMod != nullptr ? cutoffMod[j / 2] : 0.0f;
            s += (juce::jlimit (0.0f, 1.0f, target + d) - s) * a;
        };

        // Unmodulated, a glide that no longer moves (it stalls within rounding of the target) stays put.
        const bool settled = cutoffMod == nullptr && s + (juce::jlimit (0.0f, 1.0f, target) - s) * a == s;

        for (int j = 0; j < numSamples;)
        {
            if (!settled)
                glide (j);
            if (countdown-- <= 1)
            {
                countdown = kasvf::coefficientInterval;
                // The same inputs give the same coefficients.
                if (s != coefficientsFor[0] || damping != coefficientsFor[1] || offsetOctaves != coefficientsFor[2] || mode != coefficientsFor[3])
                {
                    core.updateCoefficients (s, damping, offsetOctaves);
                    updateModeGains (mode);
                    coefficientsFor = { s, damping, offsetOctaves, mode };
                }
            }

            // The samples after j up to the next update keep these coefficients.
            const int run = juce::jmin (numSamples - j, juce::jmax (1, countdown));
            if (!settled)
                for (int i = 1; i < run; ++i)
                    glide (j + i);
            countdown -= run - 1;

            core.template runSegment<numChannels> (left + j, numChannels > 1 ? right + j : nullptr, run);
            j += run;
        }

        smoothed = s;
    }

    /** Glide, damping, offset and mode the coefficients were last made for (NaN: none yet). */
    std::array<float, 4> coefficientsFor{};
    void forgetCoefficients() noexcept { coefficientsFor.fill (std::numeric_limits<float>::quiet_NaN()); }

    float sampleRate = 44100.0f;
    std::atomic<float> cutoff{ 1.0f };
    std::atomic<float> smoothingTime{ 0.015f };
    float smoothed = 0.0f, alpha = 0.0f;
    float dampedResonance = std::numeric_limits<float>::quiet_NaN(), lastDamping = 0.0f; // the last damping and its resonance
    int countdown = 0;
    kasvf::ModeGains gains;
    float limitHz = kasvf::maxCutoffHz;

    float z1[2]{}, z2[2]{};
    float cutoffHz[2]{ kasvf::maxCutoffHz, kasvf::maxCutoffHz };

    juce::dsp::LookupTableTransform<float> squareRoot;

private:
    JUCE_DECLARE_NON_COPYABLE (KaSVF_EngineBase)
};
