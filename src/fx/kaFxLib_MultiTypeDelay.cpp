/*
 * Runs four delay modes in one unit: simple, ping-pong, reverse and multi-tap, fixed at
 * construction. setParameter stores controls in atomics from any thread, and applyPending moves
 * them into the ramps at the start of each block. process builds a row of delay times per channel
 * in timeBlock through glideTimes, sets the filter coefficients, then hands off to one run
 * function per mode. Each run reads the line, adds the saturated echo to its input, scales that by
 * the time-change dip, writes it back and leaves only the wet signal in the block. Stereo runs
 * keep both sides in SSE lanes and pick a specialisation by whether the reads stand and whether
 * they share.
 */
#include "fx/kaFxLib_MultiTypeDelay.h"
#include "fx/kaFx_FeedbackSaturation.h"

#include "engine/kautils.h"
#include "filters/KaStereoLanes.h"
#include "fx/KaFxLib_SharedDelayMemory.h"

#include <emmintrin.h>

namespace
{
// These match the delayMode passed to the constructor; any other value runs as the simple delay.
constexpr int simpleMode = 0, pingPongMode = 1, reverseMode = 2, multiTapMode = 3;

// Keeps a first-order design below Nyquist at unusually low rates, where tan would turn negative.
float warp (float frequency, float sampleRate) noexcept
{
    // The frequency is clamped to 0.45 of the rate before the tangent is taken. For example, 16
    // kHz at 22050 Hz becomes 9922.5 Hz, and tan (0.45 pi) is about 6.31.
    return std::tan (juce::MathConstants<float>::pi * juce::jmin (frequency, 0.45f * sampleRate) / sampleRate);
}

/** The reverse grain's window at `position` of a grain 127 / scale samples long: its 128 segments
    read linearly. */
inline float grainWindowGain (const float* window, float position, float scale) noexcept
{
    // Position 10 with scale 0.5 gives x = 5, so i = 5, f = 0 and the gain is window[5]. Clamping
    // i to 127 keeps window[i + 1] within the table's extra 129th entry.
    const float x = position * scale;
    const int i = juce::jmin (127, (int) x);
    const float f = x - (float) i;
    return window[i] * (1.0f - f) + window[i + 1] * f;
}

/** Calls `run` with whether the loop's reads stand and whether its sides share their reads, as
    compile-time constants (`std::bool_constant`). */
template <typename Run>
void runAsKind (bool standing, bool shared, Run&& run)
{
    // Each of the four branches builds its own instantiation of `run`; the lambda reads the flags
    // back through decltype (...)::value.
    if (standing)
        shared ? run (std::true_type{}, std::true_type{}) : run (std::true_type{}, std::false_type{});
    else
        shared ? run (std::false_type{}, std::true_type{}) : run (std::false_type{}, std::false_type{});
}
} // namespace

// One row per pattern index and one column per tap; taps 0 to 3 read at 0.25, 0.5, 0.75 and 1 of
// the delay time. These gains apply only while spread is off, and then equally to both sides.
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
        // Multi-tap starts on pattern 0, set without a ramp so the first block already has its
        // gains.
        setTapPattern (0.0f);
        applyTapPattern (true);
    }

    if (mode == reverseMode)
    {
        // 129 points: 128 window values plus a trailing zero, which the interpolation in
        // grainWindowGain reads at segment 127.
        reverseWindow.setSize (1, 129);
        auto* w = reverseWindow.getWritePointer (0);
        // With the divisor 63, |sin| runs over two humps across the 128 points and is 0 at i = 0,
        // 63 and 126.
        for (int i = 0; i < 128; ++i)
            w[i] = std::abs (std::sin ((float) i * 3.1415927f / 63.0f));
        w[128] = 0.0f;
    }
}

float kaFxLib_MultiTypeDelay::minimumTime() const noexcept
{
    // The minimum time is in seconds: 0.1 for reverse, 0.08 for multi-tap and 0.03 otherwise.
    // setParameter passes it with every change of the first time.
    return mode == reverseMode ? 0.1f : (mode == multiTapMode ? 0.08f : 0.03f);
}

void kaFxLib_MultiTypeDelay::lendSharedMemory (KaFxLib_SharedDelayMemory& memory, float workingRate)
{
    // Reverse mode also takes a second view of the same length, which holds the grains.
    const int length = KaFxLib_SharedDelayMemory::delayRingLength (workingRate);
    memory.makeDelayView (ring, length);
    if (mode == reverseMode)
        memory.makeReverseView (reverseRing, length);

    // ringData caches the line's channel pointers; a missing second channel stays null, and
    // process then refuses to run a stereo block.
    for (int ch = 0; ch < 2; ++ch)
        ringData[ch] = ch < ring.getNumChannels() ? ring.getWritePointer (ch) : nullptr;
}

void kaFxLib_MultiTypeDelay::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    // A spec without a rate falls back to 44100 Hz for every derived length.
    sampleRate = spec.sampleRate > 0.0 ? (float) spec.sampleRate : 44100.0f;

    // Every preparation starts with the time-change dip, as the first one always has.
    dipRequested.store (true);
    applyPending();
    // Each ramp advances once per block, so these lengths count blocks. At 44100 Hz that is 4
    // blocks for the feedback, 1 for the band-pass position and 44 for each leg of the dip.
    feedback.reset ((int) std::floor (0.0001 * sampleRate));
    bandPassPosition.reset ((int) std::floor (0.00004 * sampleRate));
    timeChangeDip.reset ((int) std::floor (0.001 * sampleRate));
    grain = {}; // counted in samples of the old rate
    silenceCount = 0;
    reverseReach = 0;

    if (mode == pingPongMode)
        bandPass.prepare (spec.sampleRate);

    prepareGlide (spec.sampleRate);
    // The line is asked for three seconds of samples at this rate, in stereo only when the spec
    // has exactly two channels.
    prepareLine (spec.numChannels == 2, (int) (3.0f * sampleRate));

    // timeBlock holds one delay time per sample and channel; its length also caps how many samples
    // process handles.
    timeBlock.setSize (2, juce::jmax (1, (int) spec.maximumBlockSize));

    if (mode == multiTapMode)
        for (auto& tap : taps)
        {
            // At 44100 Hz the tap-gain ramps take 22 blocks to reach a new pattern.
            tap.gainLeft.reset ((int) std::floor (0.0005 * sampleRate));
            tap.gainRight.reset ((int) std::floor (0.0005 * sampleRate));
        }

    // reset runs last, after the line and ramps are set up for the new rate.
    reset();
}

void kaFxLib_MultiTypeDelay::reset() noexcept
{
    timeBlock.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        glideState[ch] = 0.0f;
        // Covers the main pair and the four tap pairs alike: no all-pass history, a time of -1 and
        // a share of 1.
        for (auto* read : { &reads[ch], &taps[0].reads[ch], &taps[1].reads[ch], &taps[2].reads[ch], &taps[3].reads[ch] })
        {
            read->state = 0.0f;
            read->time = -1.0f;
            read->share = 1.0f;
        }
    }
    bandPass.reset();

    // The feedback restarts at 0 and ramps back to its target, so the first block after a reset
    // recirculates nothing.
    const float target = feedback.getTargetValue();
    feedback.setCurrentAndTargetValue (0.0f);
    feedback.setTargetValue (target);
}

void kaFxLib_MultiTypeDelay::sharedMemoryCleared() noexcept
{
    // The grain's reach starts over, because the memory behind it has just been cleared.
    reverseReach = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        reads[ch].state = 0.0f;
        for (auto& tap : taps)
            tap.reads[ch].state = 0.0f;
    }
}

void kaFxLib_MultiTypeDelay::setParameter (const juce::String& id, const float& value)
{
    // Buttons count as on for any value above 0.
    const bool on = value > 0.0f;

    // Index 6, "button3", falls to default, so this unit ignores it.
    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            setDelayTime (value, true, minimumTime());
            break;

        case 1: // "param2"
            // In modes other than ping-pong and multi-tap, param2 sets the right side's time ratio
            // from 0.7 to 1.3; 0.5 gives 1.0.
            if (mode == pingPongMode)
                setDelayTime (value, false, 0.03f);
            else if (mode == multiTapMode)
                setTapPattern (value);
            else
                rightRatio.store (0.7f + 0.6f * value);
            break;

        case 2: // "param3"
            // The feedback runs from 0.01 to 1.03, so the top of the range sets a loop gain above
            // 1.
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
            // The stored time is applied again, so a sync change takes effect without a new time
            // value.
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
                // Spread changes only the tap gains, so the pattern is applied again at the next
                // block.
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
    // The index is 12 times the value, truncated: 0.5 gives 6, and 1.0 gives 12, which is clamped
    // to 11.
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
        // With spread on, the gains follow an equal-power pan: pan 0.2 gives about 0.894 left and
        // 0.447 right, whatever the gain pattern says.
        const float left = spreadOn ? std::sqrt (1.0f - pan) : gainPatterns[row][t];
        const float right = spreadOn ? std::sqrt (pan) : gainPatterns[row][t];

        // Only the constructor sets the gains at once; later changes ramp over the 0.5 ms tap-gain
        // length.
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

// Computes the pattern's target gain from the controls directly, not the ramp's current value.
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
    // exchange clears the request, so each request starts the dip only once.
    if (dipRequested.exchange (false))
        timeChangeDip.setTargetValue (0.7f);

    feedback.setTargetValue (feedbackTarget.load());
    bandPassPosition.setTargetValue (bandPassTarget.load());

    if (mode == multiTapMode && tapPatternPending.exchange (false))
        applyTapPattern (false);
}

float kaFxLib_MultiTypeDelay::readTap (int tapIndex, int channel, float timeSeconds) noexcept
{
    auto& read = taps[tapIndex].reads[channel];
    follow (read, timeSeconds);
    // The mono multi-tap path: the tap's read follows the time, then reads channel `channel` of
    // the line at its write position.
    return lineRead (read, ringData[channel], writePosition[channel], lineLength);
}

void kaFxLib_MultiTypeDelay::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& inputGain = loan.inputGain;
    auto& outputGain = loan.outputGain;
    auto& filterChainA = loan.filterChainA;
    auto& channelFilters = loan.channelFilters;

    auto& block = context.getOutputBlock();
    // At most two channels are processed, and never more samples than timeBlock holds.
    const int numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());
    const int numSamples = (int) juce::jmin (block.getNumSamples(), (size_t) timeBlock.getNumSamples());
    jassert ((int) block.getNumSamples() <= timeBlock.getNumSamples());

    // The line needs at least two samples and one channel per processed channel, plus the grain
    // memory in reverse mode.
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

    // The dip ramps down to 0.7 once it is requested. When that ramp ends below 1, it is sent back
    // to 1, so each time change dips the feed into the line and then restores it.
    const float dipGain = timeChangeDip.getNextValue();
    if (!timeChangeDip.isSmoothing() && dipGain != 1.0f)
        timeChangeDip.setTargetValue (1.0f);
    lastDip = dipGain;

    // The input is halved before the line; the output gain set at the end makes up for it.
    inputGain.setGainLinear (0.5f);
    kaFx_applyGain (inputGain, context);

    // One feedback value serves the whole block.
    const float feedbackGain = feedback.getNextValue();

    // The time block: both channels, then the glide.
    const float t1 = time1.load();
    const float ratio = rightRatio.load();
    float* times0 = timeBlock.getWritePointer (0);
    float* times1 = timeBlock.getWritePointer (1);
    // The right side reads at the ping time plus the pong time in ping-pong, at the same time in
    // multi-tap, and otherwise at t1 times the ratio, so 0.4 s at ratio 1.3 gives 0.52 s.
    const float right = mode == pingPongMode ? t1 + time2.load() : (mode == multiTapMode ? t1 : t1 * ratio);
    // Equal targets from equal glide states give equal times: the right side copies the left.
    const bool sameGlide = right == t1 && glideState[0] == glideState[1];
    rowsHeld[0] = glideTimes (0, t1, numSamples);
    // Reverse mode with a ratio of exactly 1 copies the left row without also copying the glide
    // state.
    if (mode == reverseMode && ratio == 1.0f)
    {
        juce::FloatVectorOperations::copy (times1, times0, numSamples);
        rowsHeld[1] = rowsHeld[0];
        rowsEqual = true;
    }
    else if (sameGlide)
    {
        juce::FloatVectorOperations::copy (times1, times0, numSamples);
        glideState[1] = glideState[0];
        rowsHeld[1] = rowsHeld[0];
        rowsEqual = true;
    }
    else
    {
        // Otherwise the right side glides on its own towards its own target.
        rowsHeld[1] = glideTimes (1, right, numSamples);
        rowsEqual = false;
    }

    if (mode != pingPongMode)
    {
        // Outside ping-pong, the band-pass position sets a first-order low-pass from 100 Hz to 16
        // kHz on channel filters 2 and 3. The loop also stops when the slot has fewer filters.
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
        // The switch picks which edge the control moves. When on, the high-pass moves from 40 Hz
        // to 2 kHz and the low-pass stays at 14 kHz; when off, the high-pass stays at 40 Hz and
        // the low-pass moves from 100 Hz to 14 kHz.
        const float highCut = highPass ? kautils::expRange (u, 40.0f, 2000.0f) : 40.0f;
        const float lowCut = highPass ? 14000.0f : kautils::expRange (u, 100.0f, 14000.0f);
        setFirstOrderHighPass (*filterChainA.get<0>().state, warp (highCut, sampleRate));
        setFirstOrderLowPass (*filterChainA.get<1>().state, warp (lowCut, sampleRate));
    }

    // Becomes true when the reverse run has already passed its output through filterChainA inside
    // its loop.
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
        // Tiny read states are flushed after every run so they do not linger in the all-pass
        // history.
        flush (reads[ch].state);
        for (auto& tap : taps)
            flush (tap.reads[ch].state);
    }

    if (mode == pingPongMode)
    {
        // Ping-pong filters after the run instead: a band-pass centred from 130 Hz to 2.8 kHz by
        // the position ramp, which is advanced only here in this mode.
        if (bandPassOn.load())
        {
            const float position = bandPassPosition.getNextValue();
            bandPass.process (context, numSamples, kautils::expRange (position, 130.0f, 2800.0f), 0.5f);
        }
    }
    else if (block.getNumChannels() == 2 && !filtered)
    {
        // Mono blocks skip the post filters; stereo blocks get them unless the reverse loop
        // already applied them.
        filterChainA.process (context);
    }

    // bandPassOn is set only by button4 in ping-pong mode; otherwise the gain is 2.7 for reverse
    // and 2.1 for the rest.
    outputGain.setGainLinear (bandPassOn.load() ? 2.9f : (mode == reverseMode ? 2.7f : 2.1f));
    finishInDry (loan);
}

template <bool standing, bool shared, bool crossed>
void kaFxLib_MultiTypeDelay::runLinePair (float* left, float* right, int numSamples, float feedbackGain, float dipGain) noexcept
{
    // The write positions stay in locals for the loop and are stored back once at its end.
    LanePair lines (*this, reads[0], reads[1], shared);
    const float* times0 = timeBlock.getReadPointer (0);
    const float* times1 = timeBlock.getReadPointer (1);
    int writeLeft = writePosition[0], writeRight = writePosition[1];
    const __m128 feedbackLanes = _mm_set1_ps (feedbackGain), dipLanes = _mm_set1_ps (dipGain);

    for (int n = 0; n < numSamples; ++n)
    {
        const __m128 y = lines.read<standing, shared> (times0[n], times1[n], writeLeft, writeRight);
        // The ping-pong's feedback crosses sides: each line hears the other side's echo.
        const __m128 heard = crossed ? _mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 2, 0, 1)) : y;
        // The line takes (dry + saturated feedback * echo) * dip; the block then keeps only the
        // echo y.
        const __m128 input = _mm_mul_ps (_mm_add_ps (kalanes::loadPair (left, right, n), kaFx_saturatingTanhLanes (_mm_mul_ps (feedbackLanes, heard))), dipLanes);
        writePair (input, writeLeft, writeRight);
        kalanes::storePair (y, left, right, n);
    }

    writePosition[0] = writeLeft;
    writePosition[1] = writeRight;
}

void kaFxLib_MultiTypeDelay::writePair (__m128 input, int& writeLeft, int& writeRight) noexcept
{
    // A non-finite sample would circulate through the feedback for ever: it enters as silence.
    kalanes::storeLanes (kaFx_finiteOrZero (input), ringData[0][writeLeft], ringData[1][writeRight]);
    // Each side wraps at lineLength on its own, so the two write positions stay independent.
    if (++writeLeft >= lineLength)
        writeLeft = 0;
    if (++writeRight >= lineLength)
        writeRight = 0;
}

bool kaFxLib_MultiTypeDelay::linesStand() const noexcept
{
    // The standing specialisation is chosen only when both time rows are held over the block and
    // each read already sits at its first time.
    return rowsHeld[0] && rowsHeld[1] && reads[0].standsAt (timeBlock.getSample (0, 0)) && reads[1].standsAt (timeBlock.getSample (1, 0));
}

bool kaFxLib_MultiTypeDelay::readsShared (const kaFxLib_LineRead (&pair)[2]) const noexcept
{
    // One read can serve both lanes only when the rows are equal, the write positions match and
    // the two reads follow alike.
    return rowsEqual && writePosition[0] == writePosition[1] && pair[0].followsAs (pair[1]);
}

void kaFxLib_MultiTypeDelay::runSimple (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain) noexcept
{
    if (numChannels == 2)
    {
        // Both sides in the lanes of one register.
        float* left = block.getChannelPointer (0);
        float* right = block.getChannelPointer (1);
        // The specialisation is chosen once per block from the state at its start.
        runAsKind (linesStand(), readsShared (reads), [&] (auto standing, auto shared)
                   { runLinePair<decltype (standing)::value, decltype (shared)::value, false> (left, right, numSamples, feedbackGain, dipGain); });
        return;
    }

    // Mono blocks run one channel at a time, with the same loop formula as the lanes.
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
    // A mono block has no other side to cross to, so it runs as the simple delay.
    if (numChannels < 2)
    {
        runSimple (block, numChannels, numSamples, feedbackGain, dipGain);
        return;
    }

    float* left = block.getChannelPointer (0);
    float* right = block.getChannelPointer (1);
    // The two sides read at different times: ping, and ping plus pong.
    if (linesStand())
        runLinePair<true, false, true> (left, right, numSamples, feedbackGain, dipGain);
    else
        runLinePair<false, false, true> (left, right, numSamples, feedbackGain, dipGain);
}

float kaFxLib_MultiTypeDelay::grainLength (float samples) const noexcept
{
    // The read between samples reaches one past G.
    return juce::jlimit (1.0f, (float) juce::jmax (1, reverseRing.getNumSamples() - 2), samples);
}

template <bool standing, bool shared, typename Post>
void kaFxLib_MultiTypeDelay::runReverseLanes (float* left, float* right, int numSamples, float feedbackGain, float dipGain, Post& postToUse) noexcept
{
    auto post = postToUse; // in locals, so that the stores to the lines cannot touch it
    auto cycle = grain;
    int reach = reverseReach;
    LanePair lines (*this, reads[0], reads[1], shared);
    const float* window = reverseWindow.getReadPointer (0);
    float* grainLeft = reverseRing.getWritePointer (0);
    float* grainRight = reverseRing.getWritePointer (1);
    const float* times0 = timeBlock.getReadPointer (0);
    const float* times1 = timeBlock.getReadPointer (1);
    const __m128 feedbackLanes = _mm_set1_ps (feedbackGain), dipLanes = _mm_set1_ps (dipGain);
    // A standing grain takes its length once from the first time; otherwise it takes it every
    // sample from the left line's current delay.
    if (standing)
        cycle.take (grainLength (times0[0] * sampleRate), reach);
    int writeLeft = writePosition[0], writeRight = writePosition[1];

    for (int n = 0; n < numSamples; ++n)
    {
        const __m128 y = lines.read<standing, shared> (times0[n], times1[n], writeLeft, writeRight);
        if (!standing)
            cycle.take (grainLength (lines.leftDelay()), reach);
        cycle.wrap();
        const float at = (float) cycle.position;
        const float gain = grainWindowGain (window, at, cycle.scale);

        // The input is written at the grain position. A standing grain reads whole - position,
        // which runs backwards: with whole 1000 and position 10 it reads sample 990.
        grainLeft[cycle.position] = left[n];
        grainRight[cycle.position] = right[n];
        __m128 grainSample;
        if constexpr (standing)
        {
            grainSample = kalanes::loadPair (grainLeft, cycle.whole - cycle.position, grainRight, cycle.whole - cycle.position);
        }
        else
        {
            const float place = cycle.readPlace (at);
            const int i = (int) place;
            // Samples i and i + 1 of both sides: lanes 0 and 1 hold sample i, lanes 2 and 3 the next.
            const auto twoFrom = [i] (const float* memory) { return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (memory + i))); };
            const __m128 both = _mm_unpacklo_ps (twoFrom (grainLeft), twoFrom (grainRight));
            grainSample = _mm_add_ps (both, _mm_mul_ps (_mm_set1_ps (place - (float) i), _mm_sub_ps (_mm_movehl_ps (both, both), both)));
        }
        grainSample = _mm_mul_ps (grainSample, _mm_set1_ps (gain));
        // The windowed grain, not the dry input, enters the line with the feedback, so the line
        // echoes reversed grains.
        writePair (_mm_mul_ps (_mm_add_ps (grainSample, kaFx_saturatingTanhLanes (_mm_mul_ps (feedbackLanes, y))), dipLanes), writeLeft, writeRight);
        // `post` filters the echo sample by sample, inside the loop.
        kalanes::storePair (post (y), left, right, n);
        ++cycle.position;
    }

    grain = cycle;
    reverseReach = reach;
    writePosition[0] = writeLeft;
    writePosition[1] = writeRight;
    // The filter state goes back to the caller, so the chain keeps it for the next block.
    postToUse = post;
}

template <typename Post>
void kaFxLib_MultiTypeDelay::runReversePair (float* left, float* right, int numSamples, float feedbackGain, float dipGain, bool grainStands, Post& post) noexcept
{
    // The reads may stand only when the grain stands as well.
    runAsKind (grainStands && linesStand(), readsShared (reads), [&] (auto standing, auto shared)
               { runReverseLanes<decltype (standing)::value, decltype (shared)::value> (left, right, numSamples, feedbackGain, dipGain, post); });
}

bool kaFxLib_MultiTypeDelay::runReverse (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain, kaFx_FilterChain& postFilters) noexcept
{
    // Silence is judged on channel 0 alone, against a threshold of 3e-6.
    const auto range = juce::FloatVectorOperations::findMinAndMax (block.getChannelPointer (0), numSamples);
    const float loudest = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));

    if (loudest < 3.0e-6f)
    {
        // The count is capped at half the int range, so long silence cannot overflow it.
        silenceCount = juce::jmin (silenceCount + numSamples, std::numeric_limits<int>::max() / 2);
    }
    else
    {
        // After more than half a second of silence (24000 samples at 48 kHz), the next loud block
        // starts a fresh grain.
        if (silenceCount > (int) sampleRate / 2)
            grain.position = std::numeric_limits<int>::max() / 2; // the first sample starts a new cycle
        silenceCount = 0;
    }

    // The reach only grows until sharedMemoryCleared sets it back to 0.
    reverseReach = juce::jmax (reverseReach, grain.whole + 2); // the grain's reach since the memory was last cleared

    // A grain that stands started at the block's one length: it reads whole samples.
    const float* times0 = timeBlock.getReadPointer (0);
    // The grain stands when the left times are held and give the same length the current grain
    // started with.
    const bool grainStands = rowsHeld[0] && grainLength (times0[0] * sampleRate) == grain.start;

    // Both sides in the lanes of one register, and the post filters join the loop when their sets allow it.
    if (numChannels == 2 && block.getNumChannels() == 2)
    {
        float* left = block.getChannelPointer (0);
        float* right = block.getChannelPointer (1);
        // When the chain can run as a first-order pair, it runs inside the loop, and returning
        // true tells process to skip its own pass.
        if (postFilters.startFirstOrderPair (2))
        {
            auto post = postFilters.firstOrderPair();
            runReversePair (left, right, numSamples, feedbackGain, dipGain, grainStands, post);
            postFilters.keep (post);
            return true;
        }

        // Without a pair, the loop leaves the echo unfiltered and process runs filterChainA
        // afterwards.
        kaFx_FilterChain::NoPair none;
        runReversePair (left, right, numSamples, feedbackGain, dipGain, grainStands, none);
        return false;
    }

    // The scalar path serves mono blocks; channel 1's pointers stay null and are never reached.
    const float* window = reverseWindow.getReadPointer (0);
    float* grainData[2] = { reverseRing.getWritePointer (0), numChannels > 1 ? reverseRing.getWritePointer (1) : nullptr };
    float* samples[2] = { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    const float* times[2] = { times0, timeBlock.getReadPointer (1) };
    ChannelRun lineLeft (*this, 0), lineRight (*this, 1);
    ChannelRun* lines[2] = { &lineLeft, &lineRight };

    for (int n = 0; n < numSamples; ++n)
    {
        // Both channels share one grain, whose length follows the left time.
        grain.take (grainLength (times0[n] * sampleRate), reverseReach);
        grain.wrap();
        const float at = (float) grain.position;
        const float gain = grainWindowGain (window, at, grain.scale);
        const float place = grain.readPlace (at);
        const int i = (int) place;
        const float fraction = place - (float) i;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* memory = grainData[ch];
            memory[grain.position] = samples[ch][n];
            // The grain is read with linear interpolation at place, then windowed.
            const float grainSample = (memory[i] + fraction * (memory[i + 1] - memory[i])) * gain;

            auto& line = *lines[ch];
            const float y = line.read (times[ch][n]);
            line.write ((grainSample + kaFx_saturatingTanh (feedbackGain * y)) * dipGain);
            samples[ch][n] = y;
        }

        ++grain.position;
    }

    return false;
}

template <bool standing, bool shared, bool crossed>
void kaFxLib_MultiTypeDelay::runTapPairs (float* left, float* right, int numSamples, float feedbackGain, float dipGain, const float (&gains)[2][4]) noexcept
{
    LanePair tap0 (*this, taps[0].reads[0], taps[0].reads[1], shared), tap1 (*this, taps[1].reads[0], taps[1].reads[1], shared);
    LanePair tap2 (*this, taps[2].reads[0], taps[2].reads[1], shared), tap3 (*this, taps[3].reads[0], taps[3].reads[1], shared);
    __m128 g[4];
    for (int t = 0; t < 4; ++t)
        g[t] = kalanes::pairOf (gains[0][t], gains[1][t]);
    const float* times0 = timeBlock.getReadPointer (0);
    const float* times1 = timeBlock.getReadPointer (1);
    int writeLeft = writePosition[0], writeRight = writePosition[1];
    const __m128 feedbackLanes = _mm_set1_ps (feedbackGain), dipLanes = _mm_set1_ps (dipGain);

    for (int n = 0; n < numSamples; ++n)
    {
        // Times are clamped to 1 ms to 1 s before the tap fractions: 2 s becomes 1 s, and tap 0
        // reads at 0.25 s.
        const float tLeft = juce::jlimit (0.001f, 1.0f, times0[n]), tRight = juce::jlimit (0.001f, 1.0f, times1[n]);
        const __m128 y3 = tap3.read<standing, shared> (tLeft, tRight, writeLeft, writeRight);
        const __m128 y2 = tap2.read<standing, shared> (0.75f * tLeft, 0.75f * tRight, writeLeft, writeRight);
        const __m128 y1 = tap1.read<standing, shared> (0.5f * tLeft, 0.5f * tRight, writeLeft, writeRight);
        const __m128 y0 = tap0.read<standing, shared> (0.25f * tLeft, 0.25f * tRight, writeLeft, writeRight);
        const __m128 out = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (g[0], y0), _mm_mul_ps (g[1], y1)), _mm_mul_ps (g[2], y2)), _mm_mul_ps (g[3], y3));

        // The loop always runs through the longest tap, whatever its gain; with spread it crosses sides.
        const __m128 loop = kaFx_saturatingTanhLanes (_mm_mul_ps (_mm_mul_ps (y3, feedbackLanes), dipLanes));
        const __m128 heard = crossed ? _mm_shuffle_ps (loop, loop, _MM_SHUFFLE (3, 2, 0, 1)) : loop;
        writePair (_mm_mul_ps (_mm_add_ps (kalanes::loadPair (left, right, n), heard), dipLanes), writeLeft, writeRight);
        kalanes::storePair (out, left, right, n);
    }

    writePosition[0] = writeLeft;
    writePosition[1] = writeRight;
}

void kaFxLib_MultiTypeDelay::runMultiTap (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples, float feedbackGain, float dipGain) noexcept
{
    float gains[2][4];
    // The tap gains advance once per block and hold for every sample in it.
    for (int t = 0; t < 4; ++t)
    {
        gains[0][t] = taps[t].gainLeft.getNextValue();
        gains[1][t] = taps[t].gainRight.getNextValue();
    }

    // The feedback crosses sides only with spread on and a stereo block.
    const bool crossed = spread.load() && numChannels == 2;
    if (numChannels == 2)
    {
        // Each tap's two sides in the lanes of one register.
        const float tLeft = juce::jlimit (0.001f, 1.0f, timeBlock.getSample (0, 0)), tRight = juce::jlimit (0.001f, 1.0f, timeBlock.getSample (1, 0));
        bool standing = rowsHeld[0] && rowsHeld[1];
        bool shared = true;
        const float fractions[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
        for (int t = 0; t < 4; ++t)
        {
            standing = standing && taps[t].reads[0].standsAt (fractions[t] * tLeft) && taps[t].reads[1].standsAt (fractions[t] * tRight);
            shared = shared && readsShared (taps[t].reads);
        }

        float* left = block.getChannelPointer (0);
        float* right = block.getChannelPointer (1);
        runAsKind (standing, shared, [&] (auto standingKind, auto sharedKind)
                   {
                       constexpr bool s = decltype (standingKind)::value, h = decltype (sharedKind)::value;
                       crossed ? runTapPairs<s, h, true> (left, right, numSamples, feedbackGain, dipGain, gains)
                               : runTapPairs<s, h, false> (left, right, numSamples, feedbackGain, dipGain, gains);
                   });
        return;
    }

    // Only one channel is left here, and it is processed with the left gains.
    float* samples = block.getChannelPointer (0);
    const float* times = timeBlock.getReadPointer (0);
    for (int n = 0; n < numSamples; ++n)
    {
        const float t = juce::jlimit (0.001f, 1.0f, times[n]);
        const float tap3 = readTap (3, 0, t);
        const float tap2 = readTap (2, 0, 0.75f * t);
        const float tap1 = readTap (1, 0, 0.5f * t);
        const float tap0 = readTap (0, 0, 0.25f * t);
        const float* g = gains[0];
        const float out = g[0] * tap0 + g[1] * tap1 + g[2] * tap2 + g[3] * tap3;

        // The loop always runs through the longest tap, whatever its gain.
        writeLine (0, (samples[n] + kaFx_saturatingTanh (tap3 * feedbackGain * dipGain)) * dipGain);
        samples[n] = out;
    }
}
