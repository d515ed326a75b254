#pragma once

#include "fx/KaFxLib_SmoothedBandPass.h"
#include "fx/kaFxLib_DelayFxBase.h"

/** The unit behind the four delay types: mode 0 simple, 1 ping-pong, 2 reverse, 3 multi-tap. A stereo
    feedback line with a soft-saturated feedback path, tone filters on the wet signal (ping-pong: an
    optional gliding band-pass instead), fixed input and output gains, and the slot's delay mix. */
class kaFxLib_MultiTypeDelay final : public kaFxLib_DelayFxBase
{
public:
    explicit kaFxLib_MultiTypeDelay (int mode);
    ~kaFxLib_MultiTypeDelay() override = default;

    void reset() noexcept override;
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    void setParameter (const juce::String& id, const float& value) override;

    /** Takes the ring over the slot's delay memory (and, in reverse mode, the reverse ring). */
    void lendSharedMemory (KaFxLib_SharedDelayMemory& memory, float workingRate) override;

    float readTap (int tapIndex, int channel, float timeSeconds) noexcept override;

    /** Zeroes the interpolators' states: with an emptied line their old outputs would otherwise
        keep circulating (at coefficient 1 the all-pass never forgets them). */
    void sharedMemoryCleared() noexcept override;

    /** Multi-tap: selects gain or pan pattern trunc (12 v), 0..11. Any thread. */
    void setTapPattern (float value) noexcept;

    [[nodiscard]] int getMode() const noexcept { return mode; }

    /** Multi-tap: the target gain of `tap` 0..3 on the left or right. */
    [[nodiscard]] float getTapGain (int tap, bool right) const noexcept;

    /** Reverse: one past the furthest grain sample written since the reverse ring was last zeroed. */
    [[nodiscard]] int getReverseMemoryReach() const noexcept override { return reverseReach; }

    /** Reverse: the place in the current grain, 0..G. */
    [[nodiscard]] int getReversePosition() const noexcept { return grain.position; }

    /** Reverse: the grain length G of the last sample, floor of the glided time 1 in samples. */
    [[nodiscard]] int getGrainLength() const noexcept { return grain.whole; }

    /** The reverse window, 129 points: two humps over 0..127, 0 at 128. */
    [[nodiscard]] const juce::AudioBuffer<float>& getReverseWindow() const noexcept { return reverseWindow; }

    static const float gainPatterns[12][4];
    static const float panPatterns[12][4];

private:
    [[nodiscard]] float minimumTime() const noexcept;
    void applyPending() noexcept;
    void applyTapPattern (bool immediately) noexcept;

    void runSimple (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain) noexcept;
    void runPingPong (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain) noexcept;
    /** True when `postFilters` ran inside the loop. */
    bool runReverse (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain, kaFx_FilterChain& postFilters) noexcept;
    template <typename Post>
    void runReversePair (float* left, float* right, int numSamples, float feedbackGain, float dipGain, bool grainStands, Post& post) noexcept;
    template <bool standing, bool shared, typename Post>
    void runReverseLanes (float* left, float* right, int numSamples, float feedbackGain, float dipGain, Post& post) noexcept;
    void runMultiTap (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain) noexcept;

    /** True when both lines' reads stand at this block's times (`standing` loops may run). */
    [[nodiscard]] bool linesStand() const noexcept;
    /** True when the two sides of `pair` may share one read this block (`LanePair`). */
    [[nodiscard]] bool readsShared (const kaFxLib_LineRead (&pair)[2]) const noexcept;
    /** The simple (`crossed`: ping-pong) loop with both sides in lanes. */
    template <bool standing, bool shared, bool crossed>
    void runLinePair (float* left, float* right, int numSamples, float feedbackGain, float dipGain) noexcept;
    /** The multi-tap loop with each tap's two sides in lanes. */
    template <bool standing, bool shared, bool crossed>
    void runTapPairs (float* left, float* right, int numSamples, float feedbackGain, float dipGain, const float (&gains)[2][4]) noexcept;
    /** Writes lane 0 to the left line and lane 1 to the right (a non-finite sample as silence) and advances both. */
    void writePair (__m128 input, int& writeLeft, int& writeRight) noexcept;

    const int mode;
    std::atomic<bool> bandPassOn{ false }, highPassSwitch{ false }, spread{ false };
    std::atomic<float> cutoffValue{ 0.5f };
    std::atomic<float> feedbackTarget{ 0.0f }, bandPassTarget{ 0.5f };
    std::atomic<int> patternIndex{ 0 };
    std::atomic<bool> tapPatternPending{ false };

    /** The reverse grain's cycle. Its length follows the glided time 1 sample by sample: positions run
        0..G, G = floor (g) of the exact length g in samples. A cycle reads back from floor (g0), g0
        the length it started with, drifting between samples by what g has moved since, so that a
        moving time bends the read smoothly where a jump in G would cut a step into it; a standing
        time reads whole samples. */
    struct Grain
    {
        int position = 0;    // the place in the current cycle, 0..G (past it: the next sample starts a cycle)
        float start = 0.0f;  // g0
        float back = 0.0f;   // floor (g0) - g0
        float exact = 1.0f;  // g of the last sample
        int whole = 1;       // G
        float scale = 127.0f; // 127 / G: the window's segments per sample

        /** Takes the length `g` of the next sample, keeping `reach` one past the furthest grain
            sample written or read. */
        void take (float g, int& reach) noexcept
        {
            exact = g;
            const int w = (int) g;
            if (w != whole)
            {
                whole = w;
                scale = 1.0f / (float) w * 127.0f;
                reach = juce::jmax (reach, whole + 2);
            }
        }

        /** Starts a new cycle when the position has run past G. */
        void wrap() noexcept
        {
            if (position > whole)
            {
                position = 0;
                start = exact;
                back = (float) whole - exact;
            }
        }

        /** Where this sample reads back in the grain memory, for a time that moves: floor (g0) - position
            + (g - g0), with `at` the position as a float. */
        [[nodiscard]] float readPlace (float at) const noexcept { return juce::jmax (0.0f, (exact + back) - at); }
    };

    /** The grain length g for a glided time 1 of `samples`, kept inside the grain memory. */
    [[nodiscard]] float grainLength (float samples) const noexcept;

    Grain grain;
    int reverseReach = 0;
    int silenceCount = 0;
    KaFxLib_SmoothedBandPass bandPass;
    juce::AudioBuffer<float> reverseWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_MultiTypeDelay)
};
