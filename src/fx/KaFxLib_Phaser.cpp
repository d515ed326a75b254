/*
 * Runs a three-stage swept phaser on up to two channels, with a feedback loop through two of the
 * filters the slot lends. For each block it refreshes those filters' coefficients every 33rd block
 * and halves the input. It then fills a per-sample LFO buffer, with the right channel 0.49 cycle
 * ahead when the width button is on. Both channels then run interleaved through ChannelLoop, which
 * moves the stage cutoffs every 16 samples and writes its state back when destroyed. Afterwards
 * non-finite loop states are cleared and the output gain is set before the slot's wet/dry step.
 * lfoBuffer, sized in prepare, bounds the samples processed.
 */
#include "fx/KaFxLib_Phaser.h"

#include "engine/kautils.h"

namespace
{
// fmod (x, 1) for 0 <= x < 2, exactly, without the library call.
float wrap (float x) noexcept { return x >= 1.0f ? x - 1.0f : x; }

// Cutoffs the stages hold until the first sweep update replaces them.
constexpr float initialCutoffs[KaFxLib_Phaser::numStages] = { 16.0f, 33.0f, 48.0f };
constexpr float sweepBase[KaFxLib_Phaser::numStages] = { 33.0f, 48.0f, 98.0f };
// The cutoff is base + range times the LFO value. At full LFO swing stage 0 spans 33..3300 Hz,
// stage 1 spans 48..4800 Hz and stage 2 spans 98..9800 Hz.
constexpr float sweepRange[KaFxLib_Phaser::numStages] = { 3267.0f, 4752.0f, 9702.0f };

// Bilinear pre-warp tan(π f / fs), with f held below 0.45 fs. Example: 8000 Hz at 44100 Hz gives
// about 0.641; at 16000 Hz the 8000 is capped at 7200.
float warp (float frequency, float rate)
{
    return std::tan (juce::MathConstants<float>::pi * juce::jmin (frequency, 0.45f * rate) / rate);
}
} // namespace

KaFxLib_Phaser::KaFxLib_Phaser()
    : depthTarget (kautils::expCurve (0.5f))
    , lfoShape ([] (float x)
                {
                    // The triangle is squared: 0 at x = 0 and 1, 1 at x = 0.5, and 0.25 at x =
                    // 0.25.
                    const float t = 1.0f - std::abs (2.0f * x - 1.0f);
                    return t * t; },
                0.0f,
                1.0f,
                128)
{
    // Gives the stages defined coefficients at 44100 Hz before any prepare.
    processSpec = { 44100.0, 64, 2 };
    setRateRange (0.03f, 10.0f);
    setRate (0.5f, 44100.0);

    for (auto& channel : stages)
        for (int s = 0; s < numStages; ++s)
        {
            channel[s].setSampleRate (44100.0f);
            channel[s].setCutoff (initialCutoffs[s], 0.5f);
        }

    depth.setCurrentAndTargetValue (depthTarget.load());
    feedback.setCurrentAndTargetValue (feedbackTarget.load());
}

KaFxLib_Phaser::~KaFxLib_Phaser() = default;

float KaFxLib_Phaser::workingRate() const noexcept
{
    return processSpec.sampleRate > 0.0 ? (float) processSpec.sampleRate : 44100.0f;
}

void KaFxLib_Phaser::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    const float fs = workingRate();
    deriveIncrement (fs);

    const int size = (int) spec.maximumBlockSize;
    if (lfoBuffer.getNumChannels() != 2 || lfoBuffer.getNumSamples() != size)
        lfoBuffer.setSize (2, size);

    for (auto& channel : stages)
        for (auto& stage : channel)
        {
            stage.setSampleRate (fs);
            stage.setCutoff (stage.cutoffHz, 0.5f);
            stage.s1 = stage.s2 = 0.0f;
        }

    // getNextValue runs once per block, so these ramps count blocks. At 48000 Hz the length is 1
    // step, so a new target applies in the block that reads it; at 96000 Hz it is 3 steps, spread
    // over three blocks.
    depth.reset ((int) std::floor (0.00004f * fs));
    feedback.reset ((int) std::floor (0.00004f * fs));
    depth.setCurrentAndTargetValue (depthTarget.load());
    feedback.setCurrentAndTargetValue (feedbackTarget.load());

    // As in a new unit: the phase and the stage cadence were counted at the old rate.
    phase = 0.0f;
    stageCountdown = 0;
    feedbackState[0] = feedbackState[1] = 0.0f;

    reset();
}

void KaFxLib_Phaser::reset() noexcept
{
    for (auto& channel : stages)
        for (auto& stage : channel)
            stage.s1 = stage.s2 = 0.0f;

    for (int ch = 0; ch < lfoBuffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (lfoBuffer.getWritePointer (ch), lfoBuffer.getNumSamples());

    refreshCountdown = 0;
}

void KaFxLib_Phaser::setParameter (const juce::String& id, const float& value)
{
    const float v = value;

    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            rate.store (v);
            // The LFO advances rateHz divided by the rate, floored at 1000 Hz, of a cycle per
            // sample. process turns any increment outside 0..1 into 0, which freezes the sweep.
            increment.store (rateHzFor (v) / juce::jmax ((float) processSpec.sampleRate, 1000.0f));
            break;

        case 1: // "param2"
            depthTarget.store (kautils::expCurve (0.899f * v + 0.1f));
            break;

        case 2: // "param3"
            // Feedback runs 0.01..0.95, below unity.
            feedbackTarget.store (0.94f * v + 0.01f);
            break;

        case 3: // "param4"
            // The knob gives 0..12 dB; process adds 2.1 to this linear value, so knob 0 yields
            // 3.1.
            gainControl.store (juce::Decibels::decibelsToGain (12.0f * v));
            break;

        case 5: // "button2"
            stereoOffset.store (v > 0.0f);
            break;

        default:
            break;
    }
}

void KaFxLib_Phaser::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& inputGain = loan.inputGain;
    auto& outputGain = loan.outputGain;
    auto& channelFilters = loan.channelFilters;

    auto& block = context.getOutputBlock();
    const int nc = (int) juce::jmin ((size_t) 2, block.getNumChannels());
    jassert ((int) block.getNumSamples() <= lfoBuffer.getNumSamples());
    // Blocks must fit the prepared size; n is capped so the LFO loop never writes past the buffer.
    const int n = juce::jmin ((int) block.getNumSamples(), lfoBuffer.getNumSamples());

    if (refreshCountdown > 0)
    {
        --refreshCountdown;
    }
    else
    {
        // The refresh runs on the first block and then once every 33 blocks.
        refreshCountdown = 32;
        const float fs = workingRate();
        const float high = warp (60.0f, fs), low = warp (8000.0f, fs);
        // Filter ch is the channel's loop high-pass and filter ch + 2 its low-pass; the guard
        // skips channels whose pair is not lent.
        for (int ch = 0; ch < nc && ch + 2 < channelFilters.size(); ++ch)
        {
            setFirstOrderHighPass (*channelFilters[ch]->coefficients, high);
            setFirstOrderLowPass (*channelFilters[ch + 2]->coefficients, low);
        }
    }

    inputGain.setGainLinear (0.5f);
    kaFx_applyGain (inputGain, context);

    depth.setTargetValue (depthTarget.load());
    feedback.setTargetValue (feedbackTarget.load());
    // Depth is taken once per block and stays constant across it.
    const float depthNow = depth.getNextValue();

    float inc = increment.load();
    if (!std::isfinite (inc) || inc < 0.0f || inc >= 1.0f)
    {
        inc = 0.0f;
        increment.store (0.0f);
    }

    float* left = lfoBuffer.getWritePointer (0);
    float* right = lfoBuffer.getWritePointer (1);
    const bool offset = stereoOffset.load();
    for (int k = 0; k < n; ++k)
    {
        // The increment is below 1 and the phase is below 1, so the sum stays under 2 and wrap is
        // exact.
        phase = wrap (phase + inc);
        left[k] = lfoShape.processSample (phase) * depthNow;
        if (offset)
            right[k] = lfoShape.processSample (wrap (phase + 0.49f)) * depthNow;
    }
    if (!offset)
        juce::FloatVectorOperations::copy (right, left, n);

    const float fb = feedback.getNextValue();

    // Each channel's loop (three stages, then the feedback through two filters) is a chain of
    // dependent steps, so both channels run in one loop, where their steps overlap.
    struct ChannelLoop
    {
        ChannelLoop (KaFxLib_PhaserStage (&stagesToUse)[numStages], kaFx_ChannelFilter& first, kaFx_ChannelFilter& second, float& feedbackStateToUse, int countdownToUse, float* dataToUse, const float* lfoToUse) noexcept
            : chain (stagesToUse), firstFilter (first), secondFilter (second), feedbackState (feedbackStateToUse), loopState (feedbackStateToUse), countdown (countdownToUse), data (dataToUse), lfo (lfoToUse)
        {
            for (auto& stage : chain)
                stage.sanitise();
            for (int st = 0; st < numStages; ++st)
            {
                local[st].take (chain[st]);
                local[st].s1 = chain[st].s1;
                local[st].s2 = chain[st].s2;
            }
        }

        ~ChannelLoop()
        {
            for (int st = 0; st < numStages; ++st)
            {
                chain[st].s1 = local[st].s1;
                chain[st].s2 = local[st].s2;
            }
            feedbackState = loopState;
        }

        void step (int k, float fb) noexcept
        {
            // The feedback from the previous sample joins the input, a one-sample delay in the
            // loop.
            const float x = data[k] + loopState;

            // A countdown at or below 1 reloads 16 and updates the cutoffs, so updates fall on
            // every 16th sample.
            if (countdown <= 1)
            {
                countdown = 16;
                for (int st = 0; st < numStages; ++st)
                {
                    chain[st].setCutoff (sweepBase[st] + sweepRange[st] * lfo[k], 0.7f);
                    local[st].take (chain[st]);
                }
            }
            else
            {
                --countdown;
            }

            const float y = local[2].process (local[1].process (local[0].process (x)));

            // The 1e-25 offset keeps the feedback filters' input from decaying into denormal
            // values.
            float f = fb * y + 1.0e-25f;
            f = firstFilter.processSample (f);
            loopState = secondFilter.processSample (f);

            data[k] = std::isfinite (y) ? y : 0.0f;
        }

        KaFxLib_PhaserStage (&chain)[numStages];
        KaFxLib_PhaserStage::Run local[numStages];
        kaFx_ChannelFilter::Run firstFilter, secondFilter;
        float& feedbackState;
        float loopState;
        int countdown;
        float* data;
        const float* lfo;

        // The destructor hands the state back, so a copy would hand it back twice.
        JUCE_DECLARE_NON_COPYABLE (ChannelLoop)
    };

    // The cadence of the cutoff updates runs on from one channel to the next, as when the channels
    // ran one after the other.
    const auto countdownAfter = [] (int countdown, int samples) noexcept
    {
        // Example: starting at 5, a 64-sample block passes through four full cycles of 16 and ends
        // at 5 again.
        for (int k = 0; k < samples; ++k)
            countdown = countdown <= 1 ? 16 : countdown - 1;
        return countdown;
    };

    // The loop object is returned by value and is non-copyable, so this relies on C++17 guaranteed
    // copy elision.
    const auto channelLoop = [&] (int ch, int countdown) noexcept
    {
        return ChannelLoop (stages[ch], *channelFilters[ch], *channelFilters[ch + 2], feedbackState[ch], countdown, block.getChannelPointer ((size_t) ch), ch == 0 ? left : right);
    };

    if (nc == 2)
    {
        ChannelLoop first = channelLoop (0, stageCountdown);
        ChannelLoop second = channelLoop (1, countdownAfter (stageCountdown, n));
        for (int k = 0; k < n; ++k)
        {
            first.step (k, fb);
            second.step (k, fb);
        }
        // Channel 1 ends the cadence n samples after channel 0 would, so the next block continues
        // the combined count.
        stageCountdown = second.countdown;
    }
    else if (nc == 1)
    {
        ChannelLoop only = channelLoop (0, stageCountdown);
        for (int k = 0; k < n; ++k)
            only.step (k, fb);
        stageCountdown = only.countdown;
    }

    for (int ch = 0; ch < nc; ++ch)
    {
        float& state = feedbackState[ch];
        // A non-finite loop value also sits in both loop filters, so all three are cleared
        // together.
        if (!std::isfinite (state))
        {
            // Its two filters hold the non-finite value too: clear the whole loop.
            channelFilters[ch]->reset();
            channelFilters[ch + 2]->reset();
            state = 0.0f;
        }
        else if (std::abs (state) <= 1.0e-8f)
        {
            state = 0.0f;
        }
    }

    for (auto& channel : stages)
        for (auto& stage : channel)
            stage.sanitise();

    // The gain is added as a linear value, not in decibels.
    outputGain.setGainLinear (gainControl.load() + 2.1f);
    finishWetDry (loan);
}
