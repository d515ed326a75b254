/*
 * Runs one of three modulated-delay effects fixed at construction: chorus, flanger or comb. Each
 * block halves the input and takes over the control targets. It then fills per-sample tap delays
 * and all-pass coefficients from the LFO, in chunks of at most scheduleLength samples, and runs
 * each channel's delay line. The all-pass read becomes the wet output, and a saturated, filtered
 * share of it plus the input is written back into the line. A two-lane SSE loop replaces the
 * per-channel loop when both channels have a line and the shaper is the tanh one. Flanger post
 * filters, the shelf chain and a fixed output gain follow; prepare must precede process.
 */
#include "fx/kaFxLib_ModFx.h"
#include "fx/kaFx_FeedbackSaturation.h"

#include "engine/kautils.h"
#include "filters/KaStereoLanes.h"

namespace
{
// Per mode: the LFO rate range in Hz and the feedback target a new unit starts with.
struct ModeConstants
{
    float minRateHz, maxRateHz, feedbackAtStart;
};

// Indexed by mode, which the constructor clamps to 0..2.
constexpr ModeConstants modeConstants[3] = {
    { 0.15f, 0.85f, 0.0f }, // chorus
    { 0.05f, 10.0f, 0.1f }, // flanger
    { 0.05f, 20.0f, 0.0f }, // comb
};

// Rises from 0 at x = 0 (0.46 - 0.5 + 0.04) to 1 at x = 0.5 (0.46 + 0.5 + 0.04) and falls back to
// 0 at x = 1.
float bump (float x)
{
    return 0.46f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * x) + 0.04f * std::cos (2.0f * juce::MathConstants<float>::twoPi * x);
}

std::function<float (float)> shapeFor (int mode)
{
    // The chorus clamps the bump to 0..1; the flanger takes it as it is.
    if (mode == kaFxLib_ModFx::chorus)
        return [] (float x)
        { return juce::jlimit (0.0f, 1.0f, bump (x)); };

    if (mode == kaFxLib_ModFx::flanger)
        return [] (float x)
        { return bump (x); };

    return [] (float x)
    {
        // A squared triangle: x = 0.25 gives t = 0.5 and a result of 0.25; x = 0.5 gives 1.
        const float t = 1.0f - std::abs (2.0f * x - 1.0f);
        return t * t;
        };
}

// tan (pi f / fs), with f held below Nyquist: above it the first-order designs turn unstable at low rates.
float warp (float frequency, float rate)
{
    // At 16000 Hz, an 8000 Hz request is held at 7200 Hz, giving tan(0.45 pi), about 6.3.
    return std::tan (juce::MathConstants<float>::pi * juce::jmin (frequency, 0.45f * rate) / rate);
}
} // namespace

kaFxLib_ModFx::kaFxLib_ModFx (int unitMode)
    : mode (juce::jlimit (0, 2, unitMode))
    , lfoShape (shapeFor (mode), 0.0f, 1.0f, 256)
{
    // The LFO shape for the clamped mode is tabulated at 256 points over one cycle, 0..1.
    const auto& constants = modeConstants[mode];
    setRateRange (constants.minRateHz, constants.maxRateHz);
    // The rate knob starts at its middle at 44100 Hz until prepare brings the real rate.
    setRate (0.5f, 44100.0);

    // A 1024-sample schedule per channel until prepare sees a different block size.
    sizeTapSchedule (1024);

    // Only the feedback start differs by mode; every ramp then starts at its target, so a new unit
    // does not glide.
    feedbackTarget.store (constants.feedbackAtStart);
    depth.setCurrentAndTargetValue (depthTarget.load());
    width.setCurrentAndTargetValue (widthTarget.load());
    feedback.setCurrentAndTargetValue (feedbackTarget.load());
    combDelay.setCurrentAndTargetValue (combDelayTarget.load());
}

kaFxLib_ModFx::~kaFxLib_ModFx() = default;

float kaFxLib_ModFx::workingRate() const noexcept
{
    // 44100 Hz until prepare has set a positive rate.
    return processSpec.sampleRate > 0.0 ? (float) processSpec.sampleRate : 44100.0f;
}

void kaFxLib_ModFx::sizeTapSchedule (int numSamples)
{
    // Each array holds two zero-filled halves of scheduleLength entries, left then right.
    scheduleLength = juce::jmax (1, numSamples);
    scheduledDelays.allocate ((size_t) (2 * scheduleLength), true);
    scheduledCoefficients.allocate ((size_t) (2 * scheduleLength), true);
}

void kaFxLib_ModFx::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    // A zero block size keeps the current schedule.
    if ((int) spec.maximumBlockSize > 0 && (int) spec.maximumBlockSize != scheduleLength)
        sizeTapSchedule ((int) spec.maximumBlockSize);
    deriveIncrement (spec.sampleRate);

    const float fs = workingRate();
    const float chorusRate = juce::jmax (0.0f, (float) spec.sampleRate);

    switch (mode)
    {
        case chorus:
            // Base and range are in samples. At 44100 Hz, the chorus sits at 308.7 samples (7 ms)
            // with 1323 samples (30 ms) of sweep. The flanger uses 2.8 ms with 15 ms of sweep. The
            // comb uses 30 ms, scaled by the comb-delay control, with 1 ms of sweep.
            delayRange = 0.03f * chorusRate;
            delayBase = 0.007f * chorusRate;
            break;
        case flanger:
            delayRange = 0.015f * fs;
            delayBase = 0.0028f * fs;
            break;
        default:
            delayRange = fs / 1000.0f;
            delayBase = 0.03f * fs;
            // The comb-delay ramp spans 2 ms: floor(88.2) = 88 steps at 44100 Hz.
            combDelay.reset ((int) std::floor (0.002f * fs));
            break;
    }

    // Targets are taken over before the ramp lengths change; the comb delay then jumps straight to
    // its target.
    takeOverControls();
    // Depth and width get floor(220.5) = 220 steps at 44100 Hz and feedback floor(1.764) = 1;
    // process reads each once per block.
    depth.reset ((int) std::floor (0.005f * fs));
    width.reset ((int) std::floor (0.005f * fs));
    feedback.reset ((int) std::floor (0.00004f * fs));
    if (mode == comb)
        combDelay.setCurrentAndTargetValue (combDelayTarget.load());

    // Only exactly two channels give a stereo line.
    bool stereo = spec.numChannels == 2;
    int size = viewSize;
    resetDelayLine (stereo, size);
    restartLfo();

    // Ends with reset, so the filter countdown and the shelf count start over.
    reset();
}

void kaFxLib_ModFx::reset() noexcept
{
    // Zero countdown makes the next block refresh the feedback filters; a zero flat count makes
    // the shelf chain run again.
    allPassState[0] = allPassState[1] = 0.0f;
    refreshCountdown = 0;
    flatShelfSamples = 0;
}

void kaFxLib_ModFx::setParameter (const juce::String& id, const float& value)
{
    const float v = value;

    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            setRate (v, processSpec.sampleRate);
            break;

        case 1: // "param2"
        {
            // Quadratic in v per mode: chorus 0.1..0.6, flanger 0.01..1.0, comb 0.1..0.95; for
            // example, v = 0.5 gives 0.225 for the chorus.
            const float target = mode == chorus ? 0.5f * v * v + 0.1f : (mode == flanger ? 0.99f * v * v + 0.01f : 0.85f * v * v + 0.1f);
            depthTarget.store (target);
            break;
        }

        case 2: // "param3"
            // Chorus low shelf, flanger feedback 0.1..0.93, or comb-delay scale 0.008..1.
            if (mode == chorus)
                lowGain.store (v);
            else if (mode == flanger)
                feedbackTarget.store (0.83f * v + 0.1f);
            else
                combDelayTarget.store (0.992f * v + 0.008f);
            break;

        // Chorus high shelf, flanger cutoff, or comb feedback following sqrt(v): v = 0.25 gives
        // 0.445 x 0.5 + 0.55 = 0.7725, and v = 1 gives 0.995.
        case 3: // "param4"
            if (mode == chorus)
                highGain.store (v);
            else if (mode == flanger)
                cutoff.store (v);
            else
                feedbackTarget.store (0.445f * std::sqrt (juce::jmax (0.0f, v)) + 0.55f);
            break;

        // Width is either 0 or 0.5.
        case 5: // "button2"
            widthTarget.store (v > 0.0f ? 0.5f : 0.0f);
            break;

        // Any non-zero value flips the flanger's feedback sign.
        case 6: // "button3"
            feedbackSign.store (v == 0.0f ? 1.0f : -1.0f);
            break;

        case 7: // "button4"
            filterModeHighPass.store (v > 0.0f);
            break;

        default: // "button1" has no function here
            break;
    }
}

// Sets targets only; the ramps move when process reads them.
void kaFxLib_ModFx::takeOverControls() noexcept
{
    depth.setTargetValue (depthTarget.load());
    width.setTargetValue (widthTarget.load());
    feedback.setTargetValue (feedbackTarget.load());
    if (mode == comb)
        combDelay.setTargetValue (combDelayTarget.load());
}

// Returns the post high-pass and low-pass cutoffs in Hz. The button picks which one the knob
// sweeps; the other stays at 14 kHz or 20 Hz.
std::pair<float, float> kaFxLib_ModFx::flangerCutoffs() const noexcept
{
    const float fc = cutoff.load();
    if (filterModeHighPass.load())
        return { kautils::expRange (fc, 20.0f, 2000.0f), 14000.0f };

    return { 20.0f, kautils::expRange (fc, 60.0f, 14000.0f) };
}

std::pair<float, float> kaFxLib_ModFx::shelfGainsDb() const noexcept
{
    // Only the chorus hears the shelf controls; the others keep them at the middle, 0 dB.
    const float low = mode == chorus ? lowGain.load() : 0.5f;
    const float high = mode == chorus ? highGain.load() : 0.5f;
    // Knob 0..1 maps linearly to -8..+8 dB, so 0.5 gives 0 dB.
    return { 16.0f * low - 8.0f, 16.0f * high - 8.0f };
}

float kaFxLib_ModFx::tapDelayMs (float lfo) const noexcept
{
    const float fs = workingRate();
    const float base = mode == comb ? delayBase * combDelay.getCurrentValue() : delayBase;
    // Base plus lfo times range, in samples, over the rate: the flanger at 44100 Hz with lfo 0
    // gives 123.48 samples, 2.8 ms.
    return (lfo * delayRange + base) * 1000.0f / fs;
}

void kaFxLib_ModFx::refreshFeedbackFilters (kaFx_ChannelFilters& channelFilters, int numChannels) noexcept
{
    const float fs = workingRate();

    // The comb refreshes every block: 60 Hz high-pass in filters 0 and 1, 8 kHz low-pass in 2 and
    // 3, skipping a channel whose pair is missing.
    if (mode == comb)
    {
        const float high = warp (60.0f, fs), low = warp (8000.0f, fs);
        for (int ch = 0; ch < numChannels && ch + 2 < channelFilters.size(); ++ch)
        {
            setFirstOrderHighPass (*channelFilters[ch]->coefficients, high);
            setFirstOrderLowPass (*channelFilters[ch + 2]->coefficients, low);
        }
        return;
    }

    // Other modes set only the 150 Hz high-pass, on every 33rd block: a refresh sets 32, then 32
    // blocks pass before the next.
    if (refreshCountdown > 0)
    {
        --refreshCountdown;
        return;
    }

    refreshCountdown = 32;
    const float high = warp (150.0f, fs);
    for (int ch = 0; ch < numChannels && ch < channelFilters.size(); ++ch)
        setFirstOrderHighPass (*channelFilters[ch]->coefficients, high);
}

void kaFxLib_ModFx::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& inputGain = loan.inputGain;
    auto& outputGain = loan.outputGain;
    auto& filterChainA = loan.filterChainA;
    auto& filterChainB = loan.filterChainB;
    auto& channelFilters = loan.channelFilters;
    const auto shaper = loan.shaper;

    auto& block = context.getOutputBlock();
    const int nc = (int) juce::jmin ((size_t) 2, block.getNumChannels());
    const int n = (int) block.getNumSamples();
    const float fs = workingRate();

    // The input is halved before the delay lines; the output gain is set to 3.1 at the end.
    inputGain.setGainLinear (0.5f);
    kaFx_applyGain (inputGain, context);

    takeOverControls();
    const float depthNow = depth.getNextValue();
    const float widthNow = width.getNextValue();
    // The chorus uses a fixed -0.19 and leaves the feedback ramp unread.
    const float g = mode == chorus ? 0.0f : feedback.getNextValue();
    const float feedbackGain = mode == chorus ? -0.19f : (mode == flanger ? g * feedbackSign.load() : g);

    refreshFeedbackFilters (channelFilters, nc);

    // The right pointer is null for mono; the loops touch only channels below nc.
    float* data[2] = { block.getChannelPointer (0), nc > 1 ? block.getChannelPointer (1) : nullptr };
    jassert (channelFilters.size() >= 4);
    // A channel without a delay line is silenced instead of processed.
    const bool ring[2] = { hasRing (0), hasRing (1) };
    const auto shape = [this] (float x)
    { return lfoShape.processSample (x); };

    const bool isComb = mode == comb;
    // Each channel reads its own half of the schedule arrays, filled anew for each chunk.
    int* const delays[2] = { scheduledDelays.get(), scheduledDelays.get() + scheduleLength };
    float* const coefficients[2] = { scheduledCoefficients.get(), scheduledCoefficients.get() + scheduleLength };

    // The LFO moves the taps whatever the audio does: their schedule first, then the channels.
    const auto schedule = [&] (int length)
    {
        // The comb hands over its delay ramp to scale the base delay; other modes scale by 1.
        if (isComb)
            scheduleTaps (shape, depthNow, widthNow, [this] { return combDelay.getNextValue(); }, delays, coefficients, length);
        else
            scheduleTaps (shape, depthNow, widthNow, [] { return 1.0f; }, delays, coefficients, length);
    };

    const auto run = [&] (auto saturate)
    {
        kaFx_ChannelFilter::Run firstLeft (*channelFilters[0]), firstRight (*channelFilters[1]);
        kaFx_ChannelFilter::Run secondLeft (*channelFilters[2]), secondRight (*channelFilters[3]);
        kaFx_ChannelFilter::Run* firstFilter[2] = { &firstLeft, &firstRight };
        kaFx_ChannelFilter::Run* secondFilter[2] = { &secondLeft, &secondRight };

        // Blocks longer than the schedule run in chunks: 2048 samples with scheduleLength 1024
        // take two schedules.
        for (int start = 0; start < n; start += scheduleLength)
        {
            const int length = juce::jmin (scheduleLength, n - start);
            schedule (length);

            for (int ch = 0; ch < nc; ++ch)
            {
                float* samples = data[ch] + start;
                if (!ring[ch])
                {
                    juce::FloatVectorOperations::clear (samples, length);
                    continue;
                }

                const int* delay = delays[ch];
                const float* eta = coefficients[ch];
                float* const begin = ringStart[ch];
                float* const end = ringEnd[ch];
                float* position = writePos[ch];
                float state = allPassState[ch];
                auto& first = *firstFilter[ch];
                auto& second = *secondFilter[ch];

                for (int k = 0; k < length; ++k)
                {
                    // The all-pass read at this sample's scheduled delay and coefficient. It
                    // becomes the output, while the feedback takes the saturated y times the gain
                    // through the first filter, and for the comb also the second.
                    const float y = allPassTap (eta[k], state, position, begin, delay[k], delayLength);

                    float f = saturate (y * feedbackGain);
                    f = first.processSample (f);
                    if (isComb)
                        f = second.processSample (f);

                    // A non-finite sample would circulate through the feedback for ever: it enters as silence.
                    const float w = f + samples[k];
                    *position = std::isfinite (w) ? w : 0.0f;
                    // The write pointer wraps to the ring's start.
                    if (++position >= end)
                        position = begin;
                    samples[k] = y;
                }

                // Position and all-pass state carry into the next chunk and block.
                writePos[ch] = position;
                allPassState[ch] = state;
            }
        }
    };

    // The same loop with the two channels in the lanes of one register, so that their chains of
    // dependent steps (all-pass read, feedback filter, `post`) run side by side.
    const auto runPair = [&] (auto& postToUse)
    {
        auto post = postToUse; // in locals, so that the stores to the lines cannot touch it
        kaFx_ChannelFilter::PairRun first (*channelFilters[0], *channelFilters[1]);
        kaFx_ChannelFilter::PairRun second (*channelFilters[2], *channelFilters[3]);
        // Saturation is fixed to the tanh lanes, which is why this loop is only chosen for that
        // shaper.
        const __m128 gain = _mm_set1_ps (feedbackGain);
        __m128 state = kalanes::pairOf (allPassState);
        float* position[2] = { writePos[0], writePos[1] };
        float* const begin[2] = { ringStart[0], ringStart[1] };
        float* const end[2] = { ringEnd[0], ringEnd[1] };
        const int length = delayLength;

        for (int start = 0; start < n; start += scheduleLength)
        {
            const int count = juce::jmin (scheduleLength, n - start);
            schedule (count);
            float* left = data[0] + start;
            float* right = data[1] + start;

            for (int k = 0; k < count; ++k)
            {
                const auto [pLeft, qLeft] = tapSamples (position[0], begin[0], delays[0][k], length);
                const auto [pRight, qRight] = tapSamples (position[1], begin[1], delays[1][k], length);

                const __m128 eta = kalanes::loadPair (coefficients[0], coefficients[1], k);
                // Per lane, y = eta p + q - eta y_prev, with p and q from tapSamples at the
                // scheduled delay.
                const __m128 y = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (eta, kalanes::pairOf (*pLeft, *pRight)), kalanes::pairOf (*qLeft, *qRight)), _mm_mul_ps (eta, state));
                state = y;

                __m128 f = kaFx_saturatingTanhLanes (_mm_mul_ps (y, gain));
                f = first.processSample (f);
                if (isComb)
                    f = second.processSample (f);

                // A non-finite sample would circulate through the feedback for ever: it enters as silence.
                kalanes::storePair (kaFx_finiteOrZero (_mm_add_ps (f, kalanes::loadPair (left, right, k))), position[0], position[1], 0);
                for (int ch = 0; ch < 2; ++ch)
                    if (++position[ch] >= end[ch])
                        position[ch] = begin[ch];
                // post runs on the wet pair before it is stored over the input.
                kalanes::storePair (post (y), left, right, k);
            }
        }

        writePos[0] = position[0];
        writePos[1] = position[1];
        kalanes::storeLanes (state, allPassState);
        // The copy goes back, so its filter state reaches filterChainA.keep.
        postToUse = post;
    };

    auto wet = block.getSubsetChannelBlock (0, (size_t) nc);
    juce::dsp::ProcessContextReplacing<float> wetContext (wet);

    // The flanger's post coefficients are set every block, whichever loop then runs them.
    if (mode == flanger)
    {
        const auto [highCut, lowCut] = flangerCutoffs();
        setFirstOrderHighPass (*filterChainA.get<0>().state, warp (highCut, fs));
        setFirstOrderLowPass (*filterChainA.get<1>().state, warp (lowCut, fs));
    }

    // The paired loop needs two channels, both with lines, and the tanh shaper; otherwise the
    // scalar loop runs with the slot's shaper.
    if (nc == 2 && ring[0] && ring[1] && shaper == &kaFx_saturatingTanh)
    {
        // The flanger's post filters join the loop when their sets allow it.
        if (mode == flanger && filterChainA.startFirstOrderPair ((size_t) nc))
        {
            auto postFilters = filterChainA.firstOrderPair();
            runPair (postFilters);
            filterChainA.keep (postFilters);
        }
        else
        {
            // Without paired post filters, the flanger chain runs over the whole wet block
            // afterwards.
            kaFx_FilterChain::NoPair none;
            runPair (none);
            if (mode == flanger)
                filterChainA.process (wetContext);
        }
    }
    else
    {
        kaFx_withShaper (shaper, run);
        if (mode == flanger)
            filterChainA.process (wetContext);
    }

    // Once per block, after whichever loop ran.
    flushAllPassStates();

    // Shelves at 0 dB (b = a) pass a block unchanged once their state is zero. The chain is shared
    // with the slot's other units, so they run until any state another unit left has died away
    // (and snapped to zero); a chain found holding other coefficients starts that wait again.
    const auto [lowDb, highDb] = shelfGainsDb();
    const auto isFlat = [] (const juce::dsp::IIR::Coefficients<float>& c)
    {
        // The raw set is read as b0 b1 b2 a1 a2 with a0 divided out: b0 = 1 and numerator equal to
        // denominator.
        const auto* k = c.getRawCoefficients();
        return c.coefficients.size() == 5 && k[0] == 1.0f && k[1] == k[3] && k[2] == k[4];
    };
    // Checked before the new shelves are written, so coefficients left by another unit restart the
    // count.
    if (!isFlat (*filterChainB.get<0>().state) || !isFlat (*filterChainB.get<1>().state))
        flatShelfSamples = 0;

    *filterChainB.get<0>().state = juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (fs, 800.0f, 0.71f, juce::Decibels::decibelsToGain (lowDb));
    *filterChainB.get<1>().state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (fs, 660.0f, 0.71f, juce::Decibels::decibelsToGain (highDb));

    const bool flat = isFlat (*filterChainB.get<0>().state) && isFlat (*filterChainB.get<1>().state);
    // At 44100 Hz a flat chain keeps running for 2205 samples: with 512-sample blocks, five blocks
    // run (2560) and the sixth skips.
    if (!flat || flatShelfSamples < (int) (0.05f * fs))
    {
        filterChainB.process (wetContext);
        // Any non-flat block sets the count back to 0.
        flatShelfSamples = flat ? flatShelfSamples + n : 0;
    }

    // Fixed output level, beside the 0.5 input gain.
    outputGain.setGainLinear (3.1f);
    finishWetDry (loan);
}
