#pragma once

#include <cmath>

/** One second-order all-pass of the phaser, as a TPT state-variable filter: y = u - 4 R bp. */
struct KaFxLib_PhaserStage
{
    float sampleRate = 44100.0f;
    float sampleRateInverse = 1.0f / 44100.0f;
    float twiceSampleRate = 88200.0f;
    float halfSampleRateInverse = 0.5f / 44100.0f;
    float h = 1.0f;
    float cutoffHz = 1000.0f;
    float g = 0.0f;
    float R = 0.5f;
    float s1 = 0.0f;
    float s2 = 0.0f;

    /** Stores the rate and its derived values. */
    void setSampleRate (float rate) noexcept
    {
        sampleRate = rate;
        sampleRateInverse = 1.0f / rate;
        twiceSampleRate = 2.0f * rate;
        halfSampleRateInverse = 0.5f / rate;
    }

    /** g = tan (pi f / fs) with f kept below Nyquist, and h = 1 / (1 + 2 R g + g^2). */
    void setCutoff (float frequencyHz, float damping) noexcept
    {
        cutoffHz = frequencyHz;
        R = damping;
        g = std::tan (3.14159265f * std::fmin (frequencyHz, 0.45f * sampleRate) * sampleRateInverse);
        h = 1.0f / (1.0f + 2.0f * R * g + g * g);
    }

    /** One sample through the all-pass. */
    float process (float u) noexcept
    {
        const float hp = (u - (2.0f * R + g) * s1 - s2) * h;
        const float bp = s1 + g * hp;
        s1 = bp + g * hp;
        s2 = s2 + 2.0f * g * bp;
        return u - 4.0f * R * bp;
    }

    /** A stage for the length of a loop, held in locals: `process` is the stage's own arithmetic with
        the products of its coefficients formed once per cutoff (`take`) rather than per sample. */
    struct Run
    {
        float g, h, k, twoG, fourR, s1, s2;

        void take (const KaFxLib_PhaserStage& stage) noexcept
        {
            g = stage.g;
            h = stage.h;
            k = 2.0f * stage.R + stage.g;
            twoG = 2.0f * stage.g;
            fourR = 4.0f * stage.R;
        }

        float process (float u) noexcept
        {
            const float hp = (u - k * s1 - s2) * h;
            const float bp = s1 + g * hp;
            s1 = bp + g * hp;
            s2 = s2 + twoG * bp;
            return u - fourR * bp;
        }
    };

    /** Zeroes a state that is not finite. */
    void sanitise() noexcept
    {
        if (!std::isfinite (s1))
            s1 = 0.0f;
        if (!std::isfinite (s2))
            s2 = 0.0f;
    }
};
