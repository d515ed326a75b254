#include "fx/kaFxLib_MultiTypeDelay.h"
#include "fx/kaFx_FeedbackSaturation.h"

#include "engine/kautils.h"
#include "filters/KaStereoLanes.h"
#include "fx/KaFxLib_SharedDelayMemory.h"

namespace
{
constexpr int simpleMode = 0, pingPongMode = 1, reverseMode = 2, multiTapMode = 3;

// Keeps a first-order design below Nyquist at unusually low rates, where tan would turn negative.
float warp (float frequency, float sampleRate) noexcept
{
    return std::tan (juce::MathConstants<float>::pi * juce::jmin (frequency, 0.45f * sampleRate) / sampleRate);
}

/** The reverse grain's window at `position` of a grain 1 / inverse samples long: its 128 segments
    read linearly. */
inline float grainWindowGain (const float* window, int position, float inverse) noexcept
{
    const float x = (float) position * inverse * 127.0f;
    const int i = juce::jmin (127, (int) x);
    const float f = x - (float) i;
    return window[i] * (1.0f - f) + window[i + 1] * f;
}
} // namespace

const float kaFxLib_MultiTypeDelay::gainPatterns[12][4] = {
    { 1, 0, 0, 0 },
    { 0, 1, 0, 0 },
    { 0, 0, 1, 0 },
    { 0, 0, 0, 1 },
    { 1, 1, 0, 0 },
    { 0, 1, 1, 0 },
    { 0, 0, 1, 1 },
    { 1, 0, 1, 0 },
    { 0, 1, 0, 1 },
    { 1, 1, 1, 0 },
    { 0, 1, 1, 1 },
    { 1, 1, 1, 1 },
};

// A pan of 0 plays hard left, also for taps that the gain pattern would leave silent.
const float kaFxLib_MultiTypeDelay::panPatterns[12][4] = {
    { 0.5f, 0, 0, 0 },
    { 0, 0.5f, 0, 0 },
    { 0, 0, 0.5f, 0 },
    { 0, 0, 0, 0.5f },
    { 0.2f, 0.8f, 0, 0 },
    { 0, 0.2f, 0.8f, 0 },
    { 0, 0, 0.2f, 0.8f },
    { 0.2f, 0, 0.8f, 0 },
    { 0, 0.2f, 0, 0.8f },
    { 0.2f, 0.5f, 0.8f, 0 },
    { 0, 0.2f, 0.5f, 0.8f },
    { 0.2f, 0.4f, 0.6f, 0.8f },
};

kaFxLib_MultiTypeDelay::kaFxLib_MultiTypeDelay (int delayMode)
    : mode (delayMode)
{
    if (mode == multiTapMode)
    {
        setTapPattern (0.0f);
        applyTapPattern (true);
    }

    if (mode == reverseMode)
    {
        reverseWindow.setSize (1, 129);
        auto* w = reverseWindow.getWritePointer (0);
        for (int i = 0; i < 128; ++i)
            w[i] = std::abs (std::sin ((float) i * 3.1415927f / 63.0f));
        w[128] = 0.0f;
    }
}

float kaFxLib_MultiTypeDelay::minimumTime() const noexcept
{
    return mode == reverseMode ? 0.1f : (mode == multiTapMode ? 0.08f : 0.03f);
}

void kaFxLib_MultiTypeDelay::lendSharedMemory (KaFxLib_SharedDelayMemory& memory, float workingRate)
{
    const int length = KaFxLib_SharedDelayMemory::delayRingLength (workingRate);
    memory.makeDelayView (ring, length);
    if (mode == reverseMode)
        memory.makeReverseView (reverseRing, length);

    for (int ch = 0; ch < 2; ++ch)
        ringData[ch] = ch < ring.getNumChannels() ? ring.getWritePointer (ch) : nullptr;
}

void kaFxLib_MultiTypeDelay::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    sampleRate = spec.sampleRate > 0.0 ? (float) spec.sampleRate : 44100.0f;

    // Every preparation starts with the time-change dip, as the first one always has.
    dipRequested.store (true);
    applyPending();
    feedback.reset ((int) std::floor (0.0001 * sampleRate));
    bandPassPosition.reset ((int) std::floor (0.00004 * sampleRate));
    timeChangeDip.reset ((int) std::floor (0.001 * sampleRate));
    reversePosition = silenceCount = 0; // counted in samples of the old rate
    reverseReach = 0;

    if (mode == pingPongMode)
        bandPass.prepare (spec.sampleRate);

    prepareGlide (spec.sampleRate);
    prepareLine (spec.numChannels == 2, (int) (3.0f * sampleRate));

    timeBlock.setSize (2, juce::jmax (1, (int) spec.maximumBlockSize));

    if (mode == multiTapMode)
        for (auto& tap : taps)
        {
            tap.gainLeft.reset ((int) std::floor (0.0005 * sampleRate));
            tap.gainRight.reset ((int) std::floor (0.0005 * sampleRate));
        }

    reset();
}

void kaFxLib_MultiTypeDelay::reset() noexcept
{
    timeBlock.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        glideState[ch] = 0.0f;
        readState[ch] = 0.0f;
        lastTime[ch] = -1.0f;
        allpassShare[ch] = 1.0f;
        for (auto& tap : taps)
        {
            tap.readState[ch] = 0.0f;
            tap.lastTime[ch] = -1.0f;
            tap.allpassShare[ch] = 1.0f;
        }
    }
    bandPass.reset();

    const float target = feedback.getTargetValue();
    feedback.setCurrentAndTargetValue (0.0f);
    feedback.setTargetValue (target);
}

void kaFxLib_MultiTypeDelay::sharedMemoryCleared() noexcept
{
    reverseReach = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        readState[ch] = 0.0f;
        for (auto& tap : taps)
            tap.readState[ch] = 0.0f;
    }
}

void kaFxLib_MultiTypeDelay::setParameter (const juce::String& id, const float& value)
{
    const bool on = value > 0.0f;

    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            setDelayTime (value, true, minimumTime());
            break;

        case 1: // "param2"
            if (mode == pingPongMode)
                setDelayTime (value, false, 0.03f);
            else if (mode == multiTapMode)
                setTapPattern (value);
            else
                rightRatio.store (0.7f + 0.6f * value);
            break;

        case 2: // "param3"
            feedbackTarget.store (0.01f + 1.02f * value);
            break;

        case 3: // "param4"
            if (mode == pingPongMode)
                bandPassTarget.store (value);
            else
                cutoffValue.store (value);
            break;

        case 4: // "button1"
            sync1.store (on);
            setDelayTime (timeValue1.load(), true, minimumTime());
            break;

        case 5: // "button2"
            if (mode == pingPongMode)
            {
                sync2.store (on);
                setDelayTime (timeValue2.load(), false, 0.03f);
            }
            else if (mode == multiTapMode)
            {
                spread.store (on);
                tapPatternPending.store (true);
            }
            break;

        case 7: // "button4"
            if (mode == pingPongMode)
                bandPassOn.store (on);
            else
                highPassSwitch.store (on);
            break;

        default:
            break;
    }
}

void kaFxLib_MultiTypeDelay::setTapPattern (float value) noexcept
{
    patternIndex.store (juce::jlimit (0, 11, (int) (12.0f * value)));
    tapPatternPending.store (true);
}

void kaFxLib_MultiTypeDelay::applyTapPattern (bool immediately) noexcept
{
    const int row = patternIndex.load();
    const bool spreadOn = spread.load();

    for (int t = 0; t < 4; ++t)
    {
        const float pan = panPatterns[row][t];
        const float left = spreadOn ? std::sqrt (1.0f - pan) : gainPatterns[row][t];
        const float right = spreadOn ? std::sqrt (pan) : gainPatterns[row][t];

        if (immediately)
        {
            taps[t].gainLeft.setCurrentAndTargetValue (left);
            taps[t].gainRight.setCurrentAndTargetValue (right);
        }
        else
        {
            taps[t].gainLeft.setTargetValue (left);
            taps[t].gainRight.setTargetValue (right);
        }
    }
}

float kaFxLib_MultiTypeDelay::getTapGain (int tap, bool right) const noexcept
{
    const int row = patternIndex.load();
    const float pan = panPatterns[row][tap];
    if (spread.load())
        return right ? std::sqrt (pan) : std::sqrt (1.0f - pan);
    return gainPatterns[row][tap];
}

void kaFxLib_MultiTypeDelay::applyPending() noexcept
{
    if (dipRequested.exchange (false))
        timeChangeDip.setTargetValue (0.7f);

    feedback.setTargetValue (feedbackTarget.load());
    bandPassPosition.setTargetValue (bandPassTarget.load());

    if (mode == multiTapMode && tapPatternPending.exchange (false))
        applyTapPattern (false);
}

float kaFxLib_MultiTypeDelay::readTap (int tapIndex, int channel, float timeSeconds) noexcept
{
    auto& tap = taps[tapIndex];
    const bool moving = timeSeconds != tap.lastTime[channel];
    if (moving)
    {
        deriveRead (timeSeconds, tap.delaySamples[channel], tap.coefficient[channel]);
        tap.exactDelay[channel] = timeSeconds * sampleRate;
        tap.lastTime[channel] = timeSeconds;
    }

    return blendedRead (moving, tap.allpassShare[channel], tap.exactDelay[channel], tap.delaySamples[channel], tap.coefficient[channel], tap.readState[channel], ringData[channel], writePosition[channel], lineLength);
}

void kaFxLib_MultiTypeDelay::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& inputGain = loan.inputGain;
    auto& outputGain = loan.outputGain;
    auto& filterChainA = loan.filterChainA;
    auto& channelFilters = loan.channelFilters;

    auto& block = context.getOutputBlock();
    const int numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());
    const int numSamples = (int) juce::jmin (block.getNumSamples(), (size_t) timeBlock.getNumSamples());
    jassert ((int) block.getNumSamples() <= timeBlock.getNumSamples());

    const bool lineReady = lineLength >= 2 && ring.getNumChannels() >= numChannels
                           && (mode != reverseMode || reverseRing.getNumChannels() >= numChannels);
    if (!lineReady)
    {
        // Nothing lent (not prepared by a slot): no wet signal rather than a read outside memory.
        block.clear();
        mixInDry (loan);
        return;
    }

    applyPending();

    const float dipGain = timeChangeDip.getNextValue();
    if (!timeChangeDip.isSmoothing() && dipGain != 1.0f)
        timeChangeDip.setTargetValue (1.0f);
    lastDip = dipGain;

    inputGain.setGainLinear (0.5f);
    kaFx_applyGain (inputGain, context);

    const float feedbackGain = feedback.getNextValue();

    // The time block: both channels, then the glide.
    const float t1 = time1.load();
    const float ratio = rightRatio.load();
    float* times0 = timeBlock.getWritePointer (0);
    float* times1 = timeBlock.getWritePointer (1);
    const float right = mode == pingPongMode ? t1 + time2.load() : (mode == multiTapMode ? t1 : t1 * ratio);
    // Equal targets from equal glide states give equal times: the right side copies the left.
    const bool sameGlide = right == t1 && glideState[0] == glideState[1];
    glideTimes (0, t1, numSamples);
    timesShared = true;
    if (mode == reverseMode && ratio == 1.0f)
    {
        juce::FloatVectorOperations::copy (times1, times0, numSamples);
    }
    else if (sameGlide)
    {
        juce::FloatVectorOperations::copy (times1, times0, numSamples);
        glideState[1] = glideState[0];
    }
    else
    {
        glideTimes (1, right, numSamples);
        timesShared = false;
    }

    if (mode != pingPongMode)
    {
        const float position = bandPassPosition.getNextValue();
        const float n = warp (kautils::expRange (position, 100.0f, 16000.0f), sampleRate);
        const int filters = mode == reverseMode ? 2 : numChannels;
        for (int ch = 0; ch < filters && 2 + ch < channelFilters.size(); ++ch)
            setFirstOrderLowPass (*channelFilters[2 + ch]->coefficients, n);
    }

    if (mode != pingPongMode)
    {
        const float u = cutoffValue.load();
        const bool highPass = highPassSwitch.load();
        const float highCut = highPass ? kautils::expRange (u, 40.0f, 2000.0f) : 40.0f;
        const float lowCut = highPass ? 14000.0f : kautils::expRange (u, 100.0f, 14000.0f);
        setFirstOrderHighPass (*filterChainA.get<0>().state, warp (highCut, sampleRate));
        setFirstOrderLowPass (*filterChainA.get<1>().state, warp (lowCut, sampleRate));
    }

    bool filtered = false;
    switch (mode)
    {
        case pingPongMode:
            runPingPong (block, numChannels, numSamples, feedbackGain, dipGain);
            break;
        case reverseMode:
            filtered = runReverse (block, numChannels, numSamples, feedbackGain, dipGain, filterChainA);
            break;
        case multiTapMode:
            runMultiTap (block, numChannels, numSamples, feedbackGain, dipGain);
            break;
        default:
            runSimple (block, numChannels, numSamples, feedbackGain, dipGain);
            break;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        flush (readState[ch]);
        for (auto& tap : taps)
            flush (tap.readState[ch]);
    }

    if (mode == pingPongMode)
    {
        if (bandPassOn.load())
        {
            const float position = bandPassPosition.getNextValue();
            bandPass.process (context, numSamples, kautils::expRange (position, 130.0f, 2800.0f), 0.5f);
        }
    }
    else if (block.getNumChannels() == 2 && !filtered)
    {
        filterChainA.process (context);
    }

    outputGain.setGainLinear (bandPassOn.load() ? 2.9f : (mode == reverseMode ? 2.7f : 2.1f));
    finishInDry (loan);
}

void kaFxLib_MultiTypeDelay::runSimple (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain) noexcept
{
    const float* times0 = timeBlock.getReadPointer (0);
    if (numChannels == 2 && timesShared && readStands (0, times0, numSamples) && readStands (1, times0, numSamples))
    {
        ChannelRun left (*this, 0), right (*this, 1);
        if (left.derivesAs (right))
        {
            // Both sides read one standing time: the all-pass read as it was derived.
            float* samples[2] = { block.getChannelPointer (0), block.getChannelPointer (1) };
            const int delay = left.getDelay();
            const float coefficient = left.getCoefficient();
            for (int n = 0; n < numSamples; ++n)
            {
                const float yLeft = left.readDerived (delay, coefficient);
                const float yRight = right.readDerived (delay, coefficient);
                left.write ((samples[0][n] + kaFx_saturatingTanh (feedbackGain * yLeft)) * dipGain);
                right.write ((samples[1][n] + kaFx_saturatingTanh (feedbackGain * yRight)) * dipGain);
                samples[0][n] = yLeft;
                samples[1][n] = yRight;
            }
            return;
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = block.getChannelPointer ((size_t) ch);
        const float* times = timeBlock.getReadPointer (ch);
        ChannelRun line (*this, ch);
        for (int n = 0; n < numSamples; ++n)
        {
            const float y = line.read (times[n]);
            line.write ((samples[n] + kaFx_saturatingTanh (feedbackGain * y)) * dipGain);
            samples[n] = y;
        }
    }
}

void kaFxLib_MultiTypeDelay::runPingPong (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain) noexcept
{
    if (numChannels < 2)
    {
        runSimple (block, numChannels, numSamples, feedbackGain, dipGain);
        return;
    }

    float* left = block.getChannelPointer (0);
    float* right = block.getChannelPointer (1);
    const float* times0 = timeBlock.getReadPointer (0);
    const float* times1 = timeBlock.getReadPointer (1);
    ChannelRun lineLeft (*this, 0), lineRight (*this, 1);

    for (int n = 0; n < numSamples; ++n)
    {
        const float yLeft = lineLeft.read (times0[n]);
        const float yRight = lineRight.read (times1[n]);

        // The feedback crosses sides: each line hears the other side's echo.
        lineLeft.write ((left[n] + kaFx_saturatingTanh (feedbackGain * yRight)) * dipGain);
        lineRight.write ((right[n] + kaFx_saturatingTanh (feedbackGain * yLeft)) * dipGain);
        left[n] = yLeft;
        right[n] = yRight;
    }
}

template <typename Post>
void kaFxLib_MultiTypeDelay::runReversePair (float* left, float* right, int numSamples, float feedbackGain, float dipGain, bool restart, int grain, float inverse, Post& postToUse) noexcept
{
    auto post = postToUse; // in locals, so that the stores to the lines cannot touch it
    const float* window = reverseWindow.getReadPointer (0);
    float* grainLeft = reverseRing.getWritePointer (0);
    float* grainRight = reverseRing.getWritePointer (1);
    const float* lineLeft = ringData[0];
    const float* lineRight = ringData[1];
    const __m128 feedbackLanes = _mm_set1_ps (feedbackGain), dipLanes = _mm_set1_ps (dipGain);

    // The time stands (see `runReverse`): the read derived last holds for the whole block.
    int position = reversePosition;
    int write = writePosition[0];
    const int delay = delaySamples[0];
    const __m128 c = _mm_set1_ps (fractionCoefficient[0]);
    __m128 state = kalanes::pairOf (readState);

    for (int n = 0; n < numSamples; ++n)
    {
        if (restart || position > grain)
        {
            position = 0;
            restart = false;
        }

        const float gain = grainWindowGain (window, position, inverse);

        grainLeft[position] = left[n];
        grainRight[position] = right[n];
        const __m128 grainSample = _mm_mul_ps (kalanes::pairOf (grainLeft[grain - position], grainRight[grain - position]), _mm_set1_ps (gain));

        const auto [p, q] = readPlaces (write, delay, lineLength);
        const __m128 y = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (c, kalanes::pairOf (lineLeft[p], lineRight[p])), kalanes::pairOf (lineLeft[q], lineRight[q])), _mm_mul_ps (c, state));
        state = y;

        // A non-finite sample would circulate through the feedback for ever: it enters as silence.
        const __m128 input = _mm_mul_ps (_mm_add_ps (grainSample, kaFx_saturatingTanhLanes (_mm_mul_ps (feedbackLanes, y))), dipLanes);
        kalanes::storeLanes (kaFx_finiteOrZero (input), ringData[0][write], ringData[1][write]);
        if (++write >= lineLength)
            write = 0;

        kalanes::storePair (post (y), left, right, n);
        ++position;
    }

    reversePosition = position;
    writePosition[0] = writePosition[1] = write;
    kalanes::storeLanes (state, readState);
    postToUse = post;
}

bool kaFxLib_MultiTypeDelay::runReverse (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain, kaFx_FilterChain& postFilters) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (block.getChannelPointer (0), numSamples);
    const float loudest = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));

    bool restart = false;
    if (loudest < 3.0e-6f)
    {
        silenceCount = juce::jmin (silenceCount + numSamples, std::numeric_limits<int>::max() / 2);
    }
    else
    {
        restart = silenceCount > (int) sampleRate / 2;
        silenceCount = 0;
    }

    const int grain = juce::jlimit (1, juce::jmax (1, reverseRing.getNumSamples() - 1), (int) std::floor (time1.load() * sampleRate));
    const float inverse = 1.0f / (float) grain;
    reverseReach = juce::jmax (reverseReach, grain + 1); // a grain writes and reads 0..G only

    // Both sides reading at one time from one write position: the pair runs in the lanes of one
    // register, and the post filters join the loop when their sets allow it.
    const auto sharedRead = [this] (int ch) { return std::make_tuple (lastTime[ch], delaySamples[ch], fractionCoefficient[ch], writePosition[ch]); };
    const float* times0 = timeBlock.getReadPointer (0);
    const bool standing = readStands (0, times0, numSamples) && (numChannels < 2 || readStands (1, times0, numSamples));
    if (numChannels == 2 && block.getNumChannels() == 2 && timesShared && standing && sharedRead (0) == sharedRead (1))
    {
        float* left = block.getChannelPointer (0);
        float* right = block.getChannelPointer (1);
        if (postFilters.startFirstOrderPair (2))
        {
            auto post = postFilters.firstOrderPair();
            runReversePair (left, right, numSamples, feedbackGain, dipGain, restart, grain, inverse, post);
            postFilters.keep (post);
            return true;
        }

        kaFx_FilterChain::NoPair none;
        runReversePair (left, right, numSamples, feedbackGain, dipGain, restart, grain, inverse, none);
        return false;
    }
    const float* window = reverseWindow.getReadPointer (0);

    float* grainData[2] = { reverseRing.getWritePointer (0), numChannels > 1 ? reverseRing.getWritePointer (1) : nullptr };
    float* samples[2] = { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    const float* times[2] = { timeBlock.getReadPointer (0), timeBlock.getReadPointer (1) };
    ChannelRun lineLeft (*this, 0), lineRight (*this, 1);
    ChannelRun* lines[2] = { &lineLeft, &lineRight };
    int position = reversePosition;

    // Both sides at the same standing time: the read is derived once for the pair.
    const bool shareRead = numChannels == 2 && timesShared && standing && lineLeft.derivesAs (lineRight);
    const int delay = lineLeft.getDelay();
    const float coefficient = lineLeft.getCoefficient();

    for (int n = 0; n < numSamples; ++n)
    {
        if (restart || position > grain)
        {
            position = 0;
            restart = false;
        }

        const float gain = grainWindowGain (window, position, inverse);

        float grainSample[2];
        for (int ch = 0; ch < numChannels; ++ch)
        {
            grainData[ch][position] = samples[ch][n];
            grainSample[ch] = grainData[ch][grain - position] * gain;
        }

        if (shareRead)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                auto& line = *lines[ch];
                const float y = line.readDerived (delay, coefficient);
                line.write ((grainSample[ch] + kaFx_saturatingTanh (feedbackGain * y)) * dipGain);
                samples[ch][n] = y;
            }
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto& line = *lines[ch];
                const float y = line.read (times[ch][n]);
                line.write ((grainSample[ch] + kaFx_saturatingTanh (feedbackGain * y)) * dipGain);
                samples[ch][n] = y;
            }
        }

        ++position;
    }

    reversePosition = position;
    return false;
}

void kaFxLib_MultiTypeDelay::runMultiTap (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain) noexcept
{
    float gains[2][4];
    for (int t = 0; t < 4; ++t)
    {
        gains[0][t] = taps[t].gainLeft.getNextValue();
        gains[1][t] = taps[t].gainRight.getNextValue();
    }

    const bool crossed = spread.load() && numChannels == 2;
    float* samples[2] = { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    const float* times[2] = { timeBlock.getReadPointer (0), timeBlock.getReadPointer (1) };

    for (int n = 0; n < numSamples; ++n)
    {
        float out[2], loop[2];
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float t = juce::jlimit (0.001f, 1.0f, times[ch][n]);
            const float tap3 = readTap (3, ch, t);
            const float tap2 = readTap (2, ch, 0.75f * t);
            const float tap1 = readTap (1, ch, 0.5f * t);
            const float tap0 = readTap (0, ch, 0.25f * t);
            const float* g = gains[ch];
            out[ch] = g[0] * tap0 + g[1] * tap1 + g[2] * tap2 + g[3] * tap3;

            // The loop always runs through the longest tap, whatever its gain.
            loop[ch] = kaFx_saturatingTanh (tap3 * feedbackGain * dipGain);
        }

        for (int ch = 0; ch < numChannels; ++ch)
            writeLine (ch, (samples[ch][n] + loop[crossed ? 1 - ch : ch]) * dipGain);

        for (int ch = 0; ch < numChannels; ++ch)
            samples[ch][n] = out[ch];
    }
}
