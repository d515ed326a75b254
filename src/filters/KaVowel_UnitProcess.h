#pragma once

#include "engine/KaSmoothingFilter.h"
#include "filters/KaTrivex_FilterMode_Base.h"
#include "filters/KaVowel_FormantBandPass.h"

#include <array>

/** One formant unit of the Vowel mode: four gliding band-passes tuned to the fundamental and the first
    three formants of one vowel (0..9) of one voice (0 men, 1 women, 2 children), each weighted by the
    vowel's formant level, summed, then panned (equal power) and levelled. Vowel, pan and level are
    modulation targets. Unit k answers to the IDs "vowel_v" + (k + 1) + suffix.

    Driven by the Vowel engine only: it prepares, resets and processes the unit and routes the unit's
    twelve IDs to `parameterChanged`. */
class KaVowel_UnitProcess : public KaTrivex_FilterMode_Base
{
public:
    enum Target
    {
        vowelTarget = 0,
        panTarget,
        levelTarget,
        numTargets
    };

    static constexpr int numVowels = 10;
    static constexpr int numVoices = 3;
    static constexpr int numBands = 4;

    /** F0, F1, F2, F3 in Hz by vowel and voice. */
    static constexpr float formantTable[numVowels][numVoices][numBands] = {
        { { 136, 270, 2290, 3010 }, { 235, 310, 2790, 3310 }, { 272, 370, 3200, 3730 } },
        { { 135, 390, 1990, 2550 }, { 232, 430, 2480, 3070 }, { 269, 530, 2730, 3600 } },
        { { 130, 530, 1840, 2480 }, { 223, 610, 2330, 2990 }, { 260, 690, 2610, 3570 } },
        { { 127, 660, 1720, 2410 }, { 210, 860, 2050, 2850 }, { 251, 1010, 2320, 3320 } },
        { { 124, 730, 1090, 2440 }, { 212, 850, 1220, 2810 }, { 256, 1030, 1370, 3170 } },
        { { 129, 570, 840, 2410 }, { 216, 590, 920, 2710 }, { 263, 680, 1060, 3180 } },
        { { 137, 440, 1020, 2240 }, { 232, 470, 1160, 2680 }, { 276, 560, 1410, 3310 } },
        { { 141, 300, 870, 2240 }, { 231, 370, 950, 2670 }, { 274, 430, 1170, 3260 } },
        { { 130, 640, 1190, 2390 }, { 221, 760, 1400, 2780 }, { 261, 850, 1590, 3360 } },
        { { 133, 490, 1350, 1690 }, { 218, 500, 1640, 1960 }, { 261, 560, 1820, 2160 } }
    };

    /** Levels of bands 1..3 in dB by vowel; band 0 always gets `fundamentalLevelDb`. */
    static constexpr float levelTable[numVowels][numBands - 1] = {
        { -4, -24, -28 },
        { -3, -23, -27 },
        { -2, -17, -24 },
        { -1, -12, -22 },
        { -1, -5, -28 },
        { 0, -7, -34 },
        { -1, -12, -34 },
        { -3, -19, -43 },
        { -1, -10, -27 },
        { -5, -15, -20 }
    };

    static constexpr float fundamentalLevelDb = -28.0f;

    /** Unit index 0..2 (formant 1..3). Builds the ID index, then initialises. */
    explicit KaVowel_UnitProcess (int unitIndex);
    ~KaVowel_UnitProcess() override;

    void initialize() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Glides restart from 0 Hz; band-pass, pan and level smoothing states are cleared. Ramps, band
        gains and settings stay. Cheap enough to run every block while the unit is switched off. */
    void reset() noexcept override;

    /** Filters the first numSamples of the context's block in place (channels 0 and 1; pan only with
        exactly two). Position and playing flag are unused. Audio thread, allocation-free. */
    void process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept override;

    /** The unit's IDs ("_vowel", "_pan", "_lev", "_reso", "_char", "_smth" and the six depth IDs),
        value in range units. Any thread, lock-free. */
    void parameterChanged (const juce::String& id, float value) override;

    /** The unit uses target buffers of its own. */
    void setModTargetBuffers (float* const*, int, int) override {}

    void renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept override;

    /** |vowel + trunc (9 m)| mod 10: modulation m in -1..1 moves the vowel in whole steps. */
    [[nodiscard]] static int vowelIndexFor (int vowel, float modulation) noexcept;

    /** Linear level gain for a "_lev" value 0..1 (0 at 0, 1 at 0.5, 15.85 at 1). */
    [[nodiscard]] static float levelGainFor (float value) noexcept;

    /** Band-pass damping for a "_reso" value 0..1 (0.5 .. 0.091). */
    [[nodiscard]] static float dampingFor (float value) noexcept;

    /** Glide half-life in seconds for a "_smth" value 0..1 (0.0024 .. 0.48 s, 0.03 s at 0.5). */
    [[nodiscard]] static float glideTimeFor (float value) noexcept;

    [[nodiscard]] int getIndex() const noexcept { return index; }

    /** Vowel row used by the last block. */
    [[nodiscard]] int getVowelIndex() const noexcept { return lastVowelIndex; }

    /** Band b's gliding centre frequency, Hz. */
    [[nodiscard]] float getBandFrequency (int band) const noexcept { return bandPasses[band]->getFrequency(); }

    /** Band b's target frequency of the last block, Hz. */
    [[nodiscard]] float getBandTarget (int band) const noexcept { return bandTargets[(size_t) band]; }

    /** Band b's current linear weight (it ramps over 0.05 s to its target). */
    [[nodiscard]] float getBandGain (int band) const noexcept { return bandGains[(size_t) band].getCurrentValue(); }

    [[nodiscard]] float getBandHalfLife() const noexcept { return glideTime.load (std::memory_order_relaxed); }

private:
    void applyBandGain (int band, float* const* channels, int numChannels, int numSamples) noexcept;
    void applyModulatedPan (float* left, float* right, int numSamples) noexcept;
    void applyModulatedLevel (float* const* channels, int numChannels, int numSamples, float level) noexcept;

    /** What `idIndex` maps each ID to: a target's value by its target, the other values after
        them, then the depths at firstDepthId + 2 * target + slot. */
    enum IdNumber
    {
        resoId = numTargets,
        voiceId,
        smoothingId,
        firstDepthId
    };

    const int index;
    KaParamIdIndex idIndex;

    std::array<ModTarget, numTargets> targets;
    juce::AudioBuffer<float> targetBuffers;

    // Written by parameter changes, read once per block.
    std::atomic<int> vowel{ 0 }, voice{ 0 };
    std::atomic<float> panValue{ 0.5f };
    std::atomic<float> levelGain{ 0.0f };
    std::atomic<float> dampingValue{ 0.001f };
    std::atomic<float> glideTime{ 0.015f };

    juce::OwnedArray<KaVowel_FormantBandPass> bandPasses;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numBands> bandGains;
    std::array<float, numBands> bandTargets{};
    int lastVowelIndex = 0;

    // These three step once per block, so their lengths count blocks.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dampingRamp{ 0.001f }, levelRamp{ 0.0f }, panRamp{ 0.5f };

    KaSmoothingFilter levelSmoother;
    bool levelSmootherRunning = false;

    // Two cascaded one-poles whose coefficient grows with the distance between them.
    float panG0 = 0.0f, panSensitivity = 0.0f, panZ1 = 0.0f, panZ2 = 0.0f;
    bool panSmootherRunning = false;

    juce::dsp::LookupTableTransform<float> squareRoot;

    /** Bands 1..3 on channels 2b - 2 and 2b - 1 while band 0 runs in the block itself. */
    juce::AudioBuffer<float> bandScratch;
    juce::AudioBuffer<float> levelGains;

    std::array<bool, numTargets> activeInBlock{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaVowel_UnitProcess)
};
