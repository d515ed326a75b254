#pragma once

#include "filters/KaSVF_Shared.h"

#include <atomic>

/** Stereo topology-preserving state-variable filter with damping factor R and exact prewarp
    (type 1). Coefficients are computed from the base rate while the core runs on the 2x signal, so
    it sounds at twice the set cutoff. */
class KaSVF_Engine2
{
public:
    KaSVF_Engine2();

    /** Base sample rate (at least 1000 Hz); clears the state. */
    void prepare (double sampleRate) noexcept;

    /** Smoothed cutoff and filter states to 0: the cutoff glides in from 26 Hz afterwards. */
    void reset() noexcept;

    /** Normalised cutoff 0..1 (26 Hz .. 20065 Hz). Any thread. */
    void setCutoff (float normalised) noexcept { cutoff.store (normalised, std::memory_order_relaxed); }

    /** Cutoff glide half-time in seconds. Any thread. */
    void setSmoothingTime (float seconds) noexcept { smoothingTime.store (seconds, std::memory_order_relaxed); }

    /** Filters a 2x-oversampled stereo block in place. resonance and mode in 0..1, offset in octaves
        (left channel only); cutoffMod holds N / 2 base-rate samples (nullptr for none). Audio thread. */
    void process (const juce::dsp::AudioBlock<float>& block, float resonance, float mode, float offsetOctaves, const float* cutoffMod) noexcept;

    /** Per-channel coefficients for smoothed cutoff s, damping factor R and left offset o in octaves. */
    void updateCoefficients (float s, float damping, float o) noexcept;

    /** LP/BP/HP gains for the mode m in 0..1. */
    void updateModeGains (float m) noexcept;

    /** Tiny or non-finite states and the smoothed cutoff to 0; after each block. */
    void flushStates() noexcept;

    /** Damping factor R from resonance 0..1: about 0.9855 at 0 down to 0.005 at 1. */
    [[nodiscard]] static float dampingForResonance (float resonance) noexcept;

    [[nodiscard]] float getSmoothedCutoff() const noexcept { return smoothed; }
    [[nodiscard]] float getCutoffHz (int channel) const noexcept { return cutoffHz[channel & 1]; }
    [[nodiscard]] kasvf::ModeGains getModeGains() const noexcept { return gains; }

private:
    float sampleRate = 44100.0f;
    std::atomic<float> cutoff{ 1.0f };
    std::atomic<float> smoothingTime{ 0.015f };
    float smoothed = 0.0f, alpha = 0.0f;
    int countdown = 0;
    kasvf::ModeGains gains;
    float limitHz = kasvf::maxCutoffHz;

    float z1[2]{}, z2[2]{};
    float R = 0.9855f;
    float g[2]{}, h[2]{};
    float cutoffHz[2]{ kasvf::maxCutoffHz, kasvf::maxCutoffHz };

    juce::dsp::LookupTableTransform<float> squareRoot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaSVF_Engine2)
};
