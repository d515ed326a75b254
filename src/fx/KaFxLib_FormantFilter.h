#pragma once

#include "fx/KaFxLib_SmoothedBandPass.h"
#include "fx/kaFx_FxUnitBase.h"

/** The unit of effect type 8: three gliding band-passes in parallel on the first three formants of one
    of five vowels spoken by one of five voice characters, each weighted by the vowel's formant level.
    The sum fades in to a fixed factor of 1.5 after every reset, then passes the slot's output gain.

    Controls are stored as single values on whichever thread sets them and taken over at the next block. */
class KaFxLib_FormantFilter final : public kaFx_FxUnitBase
{
public:
    static constexpr int numVowels = 5;
    static constexpr int numCharacters = 5;
    static constexpr int numBands = 3;

    /** Formant frequencies F1..F3 in Hz by vowel and character. */
    static constexpr float formantTable[numVowels][numCharacters][numBands] = {
        { { 390.0f, 1990.0f, 2550.0f }, { 375.0f, 1810.0f, 2500.0f }, { 430.0f, 2480.0f, 3070.0f }, { 475.0f, 2100.0f, 3450.0f }, { 530.0f, 2730.0f, 3600.0f } },
        { { 530.0f, 1840.0f, 2480.0f }, { 530.0f, 1500.0f, 2500.0f }, { 610.0f, 2330.0f, 2990.0f }, { 550.0f, 1750.0f, 3250.0f }, { 690.0f, 2610.0f, 3570.0f } },
        { { 730.0f, 1090.0f, 2440.0f }, { 700.0f, 1200.0f, 2600.0f }, { 850.0f, 1220.0f, 2810.0f }, { 700.0f, 1300.0f, 3250.0f }, { 1030.0f, 1370.0f, 3170.0f } },
        { { 300.0f, 870.0f, 2240.0f }, { 350.0f, 640.0f, 2550.0f }, { 370.0f, 950.0f, 2670.0f }, { 400.0f, 800.0f, 3250.0f }, { 430.0f, 1170.0f, 3260.0f } },
        { { 640.0f, 1190.0f, 2390.0f }, { 500.0f, 1200.0f, 2675.0f }, { 760.0f, 1400.0f, 2780.0f }, { 550.0f, 1300.0f, 3250.0f }, { 850.0f, 1590.0f, 3360.0f } },
    };

    /** Formant levels L1..L3 in dB by vowel; they weight bands 0..2. */
    static constexpr float levelTable[numVowels][numBands] = {
        { -3.0f, -23.0f, -27.0f },
        { -2.0f, -17.0f, -24.0f },
        { -1.0f, -5.0f, -28.0f },
        { -3.0f, -19.0f, -43.0f },
        { -1.0f, -10.0f, -27.0f },
    };

    /** The factor the summed bands settle at after the fade-in. */
    static constexpr float outputFactor = 1.5f;

    KaFxLib_FormantFilter();
    ~KaFxLib_FormantFilter() override;

    /** Band states and glides to 0 (the formants sweep up from 0 Hz again), band gains settled,
        scratch cleared, and the output fade restarted from silence. Audio thread. */
    void reset() noexcept override;

    /** Prepares the band filters and gains, sizes the scratch blocks and the ramps. Preparation thread. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    /** "param1" vowel 0..4, "param2" resonance Q 5..10, "param3" character 0..4, "param4" gain
        0..16 dB (quadratic); values 0..1; buttons do nothing. Any thread. */
    void setParameter (const juce::String& id, const float& value) override;

    [[nodiscard]] int getVowel() const noexcept { return vowel.load(); }
    [[nodiscard]] int getCharacter() const noexcept { return character.load(); }

    /** The resonance (Q) the bands used in the last block, and the one the knob asks for. */
    [[nodiscard]] float getResonance() const noexcept { return resonance.getCurrentValue(); }
    [[nodiscard]] float getResonanceTarget() const noexcept { return resonanceTarget.load(); }

    /** The linear gain the Gain knob sets. */
    [[nodiscard]] float getGainControl() const noexcept { return gainControl.load(); }

    /** Band b's centre frequency as it stands in its glide, in Hz. */
    [[nodiscard]] float getBandFrequency (int band) const noexcept { return bands[(size_t) band].getSmoothedFrequency(); }

    /** The linear weight band b ramps to. */
    [[nodiscard]] float getBandWeight (int band) const noexcept { return bandGains[(size_t) band].getGainLinear(); }

    /** The factor of the output fade as it stands. */
    [[nodiscard]] float getOutputFade() const noexcept { return outputRamp.getCurrentValue(); }

private:
    static int stepIndex (float value) noexcept;

    std::array<KaFxLib_SmoothedBandPass, numBands> bands;
    std::array<juce::dsp::Gain<float>, numBands> bandGains;
    std::array<juce::HeapBlock<char>, numBands> scratchMemory;
    std::array<juce::dsp::AudioBlock<float>, numBands> scratch;

    kaFx_Ramp resonance, outputRamp;
    std::atomic<float> resonanceTarget{ 7.0f };
    std::atomic<float> gainControl{ 1.0f };
    std::atomic<int> vowel{ 0 }, character{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_FormantFilter)
};
