/*
 * Performs 2x up- and downsampling with JUCE's half-band polyphase allpass structure, designed
 * here with the parameters of JUCE's first stage. Other factors and channel counts go to a
 * juce::dsp::Oversampling object. Each Path keeps one design's coefficients and states in four
 * lanes: both channels' direct branch and both channels' delayed branch. One SSE register
 * therefore runs a whole stage for a stereo sample, while the scalar loops use the same layout.
 * processSamplesUp writes direct outputs to the even samples and delayed outputs to the odd
 * samples of the internal buffer, and processSamplesDown reads that buffer back. initProcessing
 * must size the buffer before either call.
 */
#include "filters/KaHalfBandOversampler.h"

#if JUCE_USE_SSE_INTRINSICS
#include <type_traits>
#include <xmmintrin.h>
#endif

// The JUCE object is always built: it supplies the factor and the latency, and it does all
// processing unless factor is 1 and there are one or two channels.
KaHalfBandOversampler::KaHalfBandOversampler (size_t channels, size_t factor, bool maxQuality)
    : general (std::make_unique<juce::dsp::Oversampling<float>> (channels, factor, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, maxQuality))
    , own (factor == 1 && channels >= 1 && channels <= 2)
    , numChannels ((int) channels)
    , latency (general->getLatencyInSamples())
{
    // The first stage's design, as juce::dsp::Oversampling chooses it.
    up.design ((maxQuality ? 0.10f : 0.12f) * 0.5f, maxQuality ? -90.0f : -70.0f);
    down.design ((maxQuality ? 0.12f : 0.15f) * 0.5f, maxQuality ? -75.0f : -60.0f);
}

KaHalfBandOversampler::~KaHalfBandOversampler() = default;

void KaHalfBandOversampler::Path::design (float transitionWidth, float stopbandDb)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    direct = structure.directPath.size();
    // The pure delay needs no state here; downsampling carries it through downDelay.
    delayed = juce::jmax (0, structure.delayedPath.size() - 1); // its first element is the pure delay
    jassert (direct <= maxStages && delayed <= direct && direct - delayed <= 1);
    direct = juce::jmin (direct, maxStages);
    delayed = juce::jmin (delayed, direct);
    // For example, 3 direct and 2 delayed stages give common 2 and extra 1.
    common = delayed;
    extra = direct - delayed;

    for (int n = 0; n < direct; ++n)
    {
        const float a = structure.directPath.getObjectPointer (n)->coefficients[0];
        // Written to both channels' lanes, so one multiply serves left and right.
        coefficients[n][0] = coefficients[n][1] = a;
    }
    for (int n = 0; n < delayed; ++n)
    {
        // Offset by one to skip the pure delay. Stages past delayed keep their zero coefficients
        // in lanes 2 and 3.
        const float a = structure.delayedPath.getObjectPointer (n + 1)->coefficients[0];
        coefficients[n][2] = coefficients[n][3] = a;
    }
}

void KaHalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    general->initProcessing (maximumNumberOfSamplesBeforeOversampling);
    // Twice the base length, since this buffer is only used when own is true, which means 2x.
    buffer.setSize (numChannels, (int) maximumNumberOfSamplesBeforeOversampling * 2);
    reset();
}

void KaHalfBandOversampler::reset() noexcept
{
    general->reset();
    buffer.clear();
    for (auto* path : { &up, &down })
        for (auto& stage : path->state)
            std::fill (std::begin (stage), std::end (stage), 0.0f);
    // Drops the last delayed output held over from the previous block.
    std::fill (std::begin (downDelay), std::end (downDelay), 0.0f);
}

void KaHalfBandOversampler::snap (Path& path) noexcept
{
    for (int n = 0; n < path.direct; ++n)
        for (auto& s : path.state[n])
            juce::dsp::util::snapToZero (s);
}

namespace
{
#if JUCE_USE_SSE_INTRINSICS
/** `juce::dsp::util::snapToZero` on four lanes: anything not beyond +-1e-8 (NaN too) becomes 0. */
inline __m128 snapLanes (__m128 x) noexcept
{
    const __m128 limit = _mm_set1_ps (1.0e-8f);
    // Lanes below -limit or above limit get an all-ones mask; NaN fails both compares, so it is
    // zeroed along with tiny values.
    const __m128 keep = _mm_or_ps (_mm_cmplt_ps (x, _mm_sub_ps (_mm_setzero_ps(), limit)), _mm_cmpgt_ps (x, limit));
    return _mm_and_ps (x, keep);
}
#endif

/** One first-order allpass section of JUCE's polyphase structure on one lane. */
inline float allpass (float a, float& state, float input) noexcept
{
    // y[n] = a x[n] + x[n-1] - a y[n-1], the allpass (a + z^-1) / (1 + a z^-1).
    const float output = a * input + state;
    state = input - a * output;
    return output;
}

#if JUCE_USE_SSE_INTRINSICS
// A path's all-pass stages held in registers for one run: both channels, and in lanes 2 and 3 the
// delayed branch, which skips the stages past `common`. Stage counts of -1 are read from the path.
template <int fixedCommon, int fixedExtra, typename PathType>
struct LaneStages
{
    // Fixed counts let the compiler unroll run; -1 reads the counts from the path at run time.
    explicit LaneStages (const PathType& path) noexcept
        : common (fixedCommon >= 0 ? fixedCommon : path.common),
          direct (fixedCommon >= 0 ? fixedCommon + fixedExtra : path.direct)
    {
        for (int n = 0; n < direct; ++n)
        {
            // Aligned loads hold because each row of four floats is 16 bytes inside arrays aligned
            // to 16.
            state[n] = _mm_load_ps (path.state[n]);
            coefficient[n] = _mm_load_ps (path.coefficients[n]);
        }
    }

    forcedinline __m128 run (__m128 x) noexcept
    {
        for (int n = 0; n < common; ++n)
        {
            const __m128 y = _mm_add_ps (_mm_mul_ps (coefficient[n], x), state[n]);
            state[n] = _mm_sub_ps (x, _mm_mul_ps (coefficient[n], y));
            x = y;
        }
        for (int n = common; n < direct; ++n)
        {
            const __m128 y = _mm_add_ps (_mm_mul_ps (coefficient[n], x), state[n]);
            state[n] = _mm_sub_ps (x, _mm_mul_ps (coefficient[n], y));
            // Lanes 0 and 1 take the stage output and lanes 2 and 3 keep their input, so the
            // delayed branch passes the extra stages unchanged.
            x = _mm_shuffle_ps (y, x, _MM_SHUFFLE (3, 2, 1, 0));
        }
        return x;
    }

    void storeTo (PathType& path) const noexcept
    {
        // States are flushed of tiny values and NaN as they are written back, so the SSE paths
        // need no separate snap.
        for (int n = 0; n < direct; ++n)
            _mm_store_ps (path.state[n], snapLanes (state[n]));
    }

    static constexpr size_t maxStages = std::extent_v<decltype (PathType::state)>;
    const int common, direct;
    __m128 state[maxStages], coefficient[maxStages];
};
#endif
} // namespace

#if JUCE_USE_SSE_INTRINSICS
template <int fixedCommon, int fixedExtra>
void KaHalfBandOversampler::upLanes (Path& path, const float* left, const float* right, float* outLeft, float* outRight, size_t numSamples, float inputScale) noexcept
{
    LaneStages<fixedCommon, fixedExtra, Path> stages (path);

    const __m128 scale = _mm_set1_ps (inputScale);
    for (size_t i = 0; i < numSamples; ++i)
    {
        // Lanes become scaled left, right, 0, 0; movelh copies the pair into lanes 2 and 3, so
        // both branches see the same sample.
        const __m128 pair = _mm_mul_ps (_mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)), scale);
        __m128 x = _mm_movelh_ps (pair, pair);
        x = stages.run (x);
        // Lanes 0, 2 are the left output pair, 1, 3 the right.
        const __m128 pairs = _mm_shuffle_ps (x, x, _MM_SHUFFLE (3, 1, 2, 0));
        // The low half fills left samples 2i and 2i+1 and the high half fills right, direct first,
        // as in the scalar loop.
        _mm_storel_pi (reinterpret_cast<__m64*> (outLeft + 2 * i), pairs);
        _mm_storeh_pi (reinterpret_cast<__m64*> (outRight + 2 * i), pairs);
    }

    stages.storeTo (path);
}

template <int fixedCommon, int fixedExtra>
void KaHalfBandOversampler::downLanes (Path& path, float* lastDelayed, const float* inLeft, const float* inRight, float* left, float* right, size_t numSamples, float half) noexcept
{
    LaneStages<fixedCommon, fixedExtra, Path> stages (path);

    const __m128 halfLanes = _mm_set1_ps (half);
    __m128 delay = _mm_load_ps (lastDelayed); // lanes 0, 1: each channel's last delayed output
    for (size_t i = 0; i < numSamples; ++i)
    {
        const __m128 l = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (inLeft + 2 * i));
        const __m128 r = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (inRight + 2 * i));
        // Even samples feed the direct lanes 0 and 1, and odd samples feed the delayed lanes 2 and
        // 3.
        __m128 x = _mm_unpacklo_ps (l, r);
        x = stages.run (x);
        // Adds this sample's direct output to the previous sample's delayed output, which carries
        // the pure delay the design dropped.
        const __m128 out = _mm_mul_ps (_mm_add_ps (delay, x), halfLanes);
        _mm_store_ss (left + i, out);
        _mm_store_ss (right + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
        delay = _mm_movehl_ps (x, x);
    }

    // The scalar loop reads the same slots 0 and 1 as downDelay[ch].
    _mm_store_ps (lastDelayed, delay);
    stages.storeTo (path);
}
#endif

juce::dsp::AudioBlock<float> KaHalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock, float inputScale) noexcept
{
    if (!own)
    {
        auto upsampled = general->processSamplesUp (inputBlock);
        if (inputScale != 1.0f)
            upsampled.multiplyBy (inputScale); // linear filters: scaling after is scaling before
        return upsampled;
    }

    const auto numSamples = inputBlock.getNumSamples();
    const int channels = juce::jmin ((int) inputBlock.getNumChannels(), numChannels);
    jassert (numSamples * 2 <= (size_t) buffer.getNumSamples());

#if JUCE_USE_SSE_INTRINSICS
    // Lanes carry exactly two channels, so mono takes the scalar loop.
    if (channels == 2)
    {
        const float* left = inputBlock.getChannelPointer (0);
        const float* right = inputBlock.getChannelPointer (1);
        float* outLeft = buffer.getWritePointer (0);
        float* outRight = buffer.getWritePointer (1);

        // The design's stage counts as constants, so the stages unroll and their states stay in registers.
        if (up.common == 2 && up.extra == 1)
            upLanes<2, 1> (up, left, right, outLeft, outRight, numSamples, inputScale);
        else if (up.common == 3 && up.extra == 1)
            upLanes<3, 1> (up, left, right, outLeft, outRight, numSamples, inputScale);
        else
            upLanes<-1, -1> (up, left, right, outLeft, outRight, numSamples, inputScale);
        return juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, numSamples * 2);
    }
    else
#endif
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* samples = inputBlock.getChannelPointer ((size_t) ch);
            float* out = buffer.getWritePointer (ch);
            for (size_t i = 0; i < numSamples; ++i)
            {
                const float input = samples[i] * inputScale;
                float x = input;
                // Channel ch uses direct lane ch and delayed lane ch + 2, the same layout as the
                // SSE path.
                for (int n = 0; n < up.direct; ++n)
                    x = allpass (up.coefficients[n][ch], up.state[n][ch], x);
                out[2 * i] = x;

                x = input;
                for (int n = 0; n < up.delayed; ++n)
                    x = allpass (up.coefficients[n][ch + 2], up.state[n][ch + 2], x);
                out[2 * i + 1] = x;
            }
        }
    }

    // Flushes tiny states so they do not linger as denormals in later blocks.
    snap (up);
    return juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, numSamples * 2);
}

void KaHalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock, float outputScale) noexcept
{
    if (!own)
    {
        general->processSamplesDown (outputBlock);
        if (outputScale != 1.0f)
            outputBlock.multiplyBy (outputScale);
        return;
    }

    // Halving averages the two branches, which keeps unity gain at DC; folding outputScale into it
    // costs no extra pass.
    const float half = 0.5f * outputScale;

    const auto numSamples = outputBlock.getNumSamples();
    const int channels = juce::jmin ((int) outputBlock.getNumChannels(), numChannels);

#if JUCE_USE_SSE_INTRINSICS
    if (channels == 2)
    {
        const float* inLeft = buffer.getReadPointer (0);
        const float* inRight = buffer.getReadPointer (1);
        float* left = outputBlock.getChannelPointer (0);
        float* right = outputBlock.getChannelPointer (1);

        if (down.common == 2 && down.extra == 0)
            downLanes<2, 0> (down, downDelay, inLeft, inRight, left, right, numSamples, half);
        else if (down.common == 3 && down.extra == 0)
            downLanes<3, 0> (down, downDelay, inLeft, inRight, left, right, numSamples, half);
        else
            downLanes<-1, -1> (down, downDelay, inLeft, inRight, left, right, numSamples, half);
        return;
    }
    else
#endif
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* in = buffer.getReadPointer (ch);
            float* samples = outputBlock.getChannelPointer ((size_t) ch);
            // The previous block's last delayed output, used for this block's first sample.
            float delay = downDelay[ch];
            for (size_t i = 0; i < numSamples; ++i)
            {
                float x = in[2 * i];
                for (int n = 0; n < down.direct; ++n)
                    x = allpass (down.coefficients[n][ch], down.state[n][ch], x);
                const float directOut = x;

                x = in[2 * i + 1];
                for (int n = 0; n < down.delayed; ++n)
                    x = allpass (down.coefficients[n][ch + 2], down.state[n][ch + 2], x);

                samples[i] = (delay + directOut) * half;
                delay = x;
            }
            downDelay[ch] = delay;
        }
    }

    snap (down);
}
