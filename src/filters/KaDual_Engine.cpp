#include "filters/KaDual_Engine.h"

#include "engine/kautils.h"
#include "filters/KaStereoLanes.h"

#include <emmintrin.h>

#include <cmath>
#include <complex>

namespace
{
constexpr float saturationRange = 20.0f;
constexpr int saturationPoints = 512;
constexpr float stepsPerUnit = (float) (saturationPoints - 1) / (2.0f * saturationRange);
constexpr float centreIndex = 0.5f * (float) (saturationPoints - 1);

/** The highest loop gain at the phase-crossing frequency allowed at any cutoff (the ladder's own
    figure at low cutoffs is 0.97 .. 0.99), so resonance below 1 always decays. */
constexpr double maxLoopGain = 0.99;
constexpr int feedbackLimitSegments = 64;

/** 4 |H|^4 of the ladder's four stages at the lowest frequency where the loop through them and the
    feedback's one-sample delay turns by 180 degrees: the loop gain per unit of r. */
double loopGainPerResonance (double p)
{
    const double pi = juce::MathConstants<double>::pi;
    const auto phaseBeyondHalfTurn = [p, pi] (double w)
    {
        const std::complex<double> zInv = std::polar (1.0, -w);
        return -w + 4.0 * (std::arg (1.0 + 0.3 * zInv) - std::arg (1.0 - p * zInv)) + pi;
    };

    // The phase falls from 0; find its first crossing of -180 degrees on a log grid, then bisect.
    double lo = 1.0e-6, hi = lo;
    bool found = false;
    for (int i = 1; i <= 400 && !found; ++i)
    {
        hi = 1.0e-6 * std::pow (pi / 1.0e-6, i / 400.0);
        found = phaseBeyondHalfTurn (hi) <= 0.0;
        if (!found)
            lo = hi;
    }

    for (int i = 0; i < 60; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (phaseBeyondHalfTurn (mid) > 0.0 ? lo : hi) = mid;
    }

    const std::complex<double> zInv = std::polar (1.0, -hi);
    const auto stage = (1.0 - p) / 1.3 * (1.0 + 0.3 * zInv) / (1.0 - p * zInv);
    return 4.0 * std::pow (std::abs (stage), 4.0);
}

struct FeedbackLimitTable
{
    FeedbackLimitTable()
    {
        for (int i = 0; i <= feedbackLimitSegments; ++i)
        {
            const double gain = loopGainPerResonance ((double) i / feedbackLimitSegments);
            limit[(size_t) i] = gain > maxLoopGain ? (float) (maxLoopGain / gain) : 1.0f;
        }
    }

    std::array<float, feedbackLimitSegments + 1> limit{};
};

/** The mix weights of c0..c4 and the input share h per response. */
struct ResponseMix
{
    std::array<float, 5> mix;
    float inputShare;
};

constexpr ResponseMix responses[] = {
    { { 0.0f, 0.0f, 1.2f, 0.0f, 0.0f }, 0.5f },   // 2-pole low-pass
    { { 1.2f, -2.4f, 1.2f, 0.0f, 0.0f }, 0.0f },  // 2-pole high-pass: (1, -2, 1) x 1.2
    { { 0.0f, 0.0f, 0.0f, 0.0f, 1.2f }, 0.5f },   // 4-pole low-pass
    { { 1.2f, -4.8f, 7.2f, -4.8f, 1.2f }, 0.0f }, // 4-pole high-pass: (1, -4, 6, -4, 1) x 1.2
};

/** Clamps without letting a NaN through (NaN becomes lo). */
inline float clampSafe (float x, float lo, float hi) noexcept
{
    x = x >= lo ? x : lo;
    return x <= hi ? x : hi;
}

inline void flush (float& value) noexcept
{
    if (!(std::abs (value) > 1.0e-8f) || !std::isfinite (value))
        value = 0.0f;
}
} // namespace

KaDual_Engine::KaDual_Engine()
{
    // Points placed symmetrically about 0, so the table is odd and its centre segment passes through 0.
    std::array<float, saturationPoints> points{};
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = juce::dsp::FastMathApproximations::tanh (((float) i - centreIndex) / stepsPerUnit);

    for (size_t i = 0; i < (size_t) saturationSegments; ++i)
    {
        const double slope = (double) points[i + 1] - (double) points[i];
        saturationSlope[i + 1] = (float) slope;
        saturationOffset[i + 1] = (float) ((double) points[i] - ((double) i - (double) centreIndex) * slope);
    }

    // The end segments once more beyond each end, for a lookup whose index is rounded, not floored.
    for (auto* table : { &saturationOffset, &saturationSlope })
    {
        table->front() = (*table)[1];
        table->back() = (*table)[(size_t) saturationSegments];
    }

    (void) feedbackLimit (1.0f); // builds the shared table here rather than on the audio thread
    setDrive (1.0f);
    updateCoefficients (1.0f);
}

void KaDual_Engine::prepare (double newSampleRate, int oversamplingRatio) noexcept
{
    sampleRate = juce::jmax (1000.0f, (float) newSampleRate);
    upperCutoffHz = sampleRate;
    minusTwoPiOverRate = -juce::MathConstants<float>::twoPi / sampleRate;
    ratio = juce::jmax (1, oversamplingRatio);
    reset();
}

void KaDual_Engine::reset() noexcept
{
    smoothed = 0.0f;
    state = {};
}

float KaDual_Engine::compensation (float d) noexcept
{
    return 0.6103f * std::pow (d, -2.642f) + 0.3903f;
}

float KaDual_Engine::resonanceFor (float value) noexcept
{
    if (value >= 1.0f)
        return 1.05f;
    return 0.1f + 0.9f * std::pow (juce::jmax (0.0f, value), 0.6f);
}

float KaDual_Engine::halfLifeFor (float value) noexcept
{
    if (value < 0.5f)
        return 0.006f + 0.048f * value;
    if (value > 0.5f)
        return 0.03f + 0.45f * std::pow (2.0f * value - 1.0f, 2.1f);
    return 0.03f;
}

float KaDual_Engine::padeExp (float w) noexcept
{
    return (1680.0f + w * (840.0f + w * (180.0f + w * (20.0f + w))))
           / (1680.0f + w * (-840.0f + w * (180.0f + w * (-20.0f + w))));
}

void KaDual_Engine::setDrive (float value) noexcept
{
    if (value == driveValue)
        return;

    driveValue = value;
    drive = 1.0f + 5.0f * value;
    feedbackDrive = 0.96f + 0.04f * drive;
    driveGain = compensation (drive);
    feedbackGain = compensation (feedbackDrive);
}

void KaDual_Engine::setResponse (int newResponse) noexcept
{
    response = juce::jlimit ((int) lowPass2, (int) highPass4, newResponse);
    mix = responses[response].mix;
    inputShare = responses[response].inputShare;
    state = {};
}

float KaDual_Engine::saturate (float x) const noexcept
{
    // The very read the ladder makes, one lane wide.
    return _mm_cvtss_f32 (saturateSteps<1> (clampToTable (_mm_set_ss (x * stepsPerUnit))));
}

float KaDual_Engine::feedbackLimit (float p) noexcept
{
    static const FeedbackLimitTable table;
    const float position = juce::jlimit (0.0f, 1.0f, p) * (float) feedbackLimitSegments;
    const int i = juce::jmin (feedbackLimitSegments - 1, (int) position);
    const float f = position - (float) i;
    return table.limit[(size_t) i] + f * (table.limit[(size_t) i + 1] - table.limit[(size_t) i]);
}

void KaDual_Engine::updateCoefficients (float octaveFactor) noexcept
{
    // Both channels stay within 26 Hz .. the base rate, where the Pade form is close to exp.
    const float fc = juce::jmin (kautils::expRange (smoothed, minCutoffHz, maxCutoffHz), upperCutoffHz);
    cutoffHz[0] = fc;
    cutoffHz[1] = juce::jlimit (minCutoffHz, upperCutoffHz, fc * octaveFactor);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        pole[ch] = padeExp (minusTwoPiOverRate * cutoffHz[ch]);
        stageGain[ch] = (1.0f - pole[ch]) / 1.3f;
        feedbackScale[ch] = feedbackLimit (pole[ch]);
    }
}

void KaDual_Engine::process (const juce::dsp::AudioBlock<float>& block, float cutoff, const float* cutoffMod, float offsetOctaves, float resonance, float halfLife) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const int numChannels = juce::jmin (2, (int) block.getNumChannels());
    if (numSamples <= 0 || numChannels == 0)
        return;

    const float alpha = 0.6931472f / juce::jmax (1.0f, sampleRate * (float) ratio * halfLife);
    const float k = -4.0f * resonance;
    const float octaveFactor = std::exp2 (offsetOctaves);
    const float h = inputShare;
    const float c0 = mix[0], c1 = mix[1], c2 = mix[2], c3 = mix[3], c4 = mix[4];
    const float d = drive, dFeedback = feedbackDrive, gIn = driveGain, gFeedback = feedbackGain;

    float* left = block.getChannelPointer (0);
    float* right = numChannels > 1 ? block.getChannelPointer (1) : nullptr;

    // Each base-rate modulation value serves `ratio` oversampled samples.
    int ratioShift = 0;
    while ((1 << (ratioShift + 1)) <= ratio)
        ++ratioShift;

    // Both channels in two lanes of one register (a mono block leaves lane 1 unused), states and
    // coefficients held there for the whole block.
    const auto laneOf = [] (__m128 v, int lane) noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, v);
        return values[lane];
    };
    // The input's saturation depends on no state: it runs ahead over the block, four samples at a time.
    const __m128 dSteps = _mm_set1_ps (d * stepsPerUnit), gInLanes = _mm_set1_ps (gIn);
    for (float* data : { left, right })
    {
        if (data == nullptr)
            continue;
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
            _mm_storeu_ps (data + i, _mm_mul_ps (gInLanes, saturateSteps<4> (clampToTable (_mm_mul_ps (_mm_loadu_ps (data + i), dSteps)))));
        for (; i < numSamples; ++i)
            _mm_store_ss (data + i, _mm_mul_ss (gInLanes, saturateSteps<1> (clampToTable (_mm_mul_ss (_mm_load_ss (data + i), dSteps)))));
    }

    const auto& s0 = state[0];
    const auto& s1 = state[1];
    // The last stage is held in the saturation table's steps (times the feedback drive), which takes
    // a multiply out of the feedback loop; it goes back to its own scale with the states after the block.
    const float feedbackSteps = dFeedback * stepsPerUnit;
    const __m128 toSteps = _mm_set1_ps (feedbackSteps);
    __m128 x0 = kalanes::pairOf (s0.x0, s1.x0), y1 = kalanes::pairOf (s0.y1, s1.y1), y2 = kalanes::pairOf (s0.y2, s1.y2), y3 = kalanes::pairOf (s0.y3, s1.y3);
    __m128 y4Steps = _mm_mul_ps (kalanes::pairOf (s0.y4, s1.y4), toSteps);
    __m128 p = _mm_setzero_ps(), g = p, g3 = p, kch = p, kcg = p, gk1 = p, gk2 = p, gk3 = p, gk4Steps = p;
    __m128 qSteps = p, gqSteps = p, g2qSteps = p, g3g3Steps = p, g4Steps = p;
    const __m128 gFeedbackLanes = _mm_set1_ps (gFeedback), hLanes = _mm_set1_ps (h), tenths3 = _mm_set1_ps (0.3f);
    const __m128 mix0 = _mm_set1_ps (c0), mix1 = _mm_set1_ps (c1), mix2 = _mm_set1_ps (c2), mix3 = _mm_set1_ps (c3), mix4 = _mm_set1_ps (c4 / feedbackSteps);

    // The cutoff glides sample by sample, but only the first sample of every run of
    // `coefficientInterval` makes coefficients: the glide runs ahead over a run, so the ladder's loop
    // over it makes no call that would take its registers.
    float glided = smoothed;
    const auto glide = [&] (int i) noexcept
    {
        const float m = cutoffMod != nullptr ? cutoffMod[i >> ratioShift] : 0.0f;
        glided += alpha * (clampSafe (cutoff + m, 0.0f, 1.0f) - glided);
    };

    for (int start = 0; start < numSamples; start += coefficientInterval)
    {
        const int end = juce::jmin (numSamples, start + coefficientInterval);
        glide (start);
        smoothed = glided;
        updateCoefficients (octaveFactor);
        p = kalanes::pairOf (pole[0], pole[1]);
        g = kalanes::pairOf (stageGain[0], stageGain[1]);
        const __m128 kc = kalanes::pairOf (k * feedbackScale[0], k * feedbackScale[1]);
        kch = _mm_mul_ps (kc, hLanes);
        kcg = _mm_mul_ps (kc, gFeedbackLanes);
        g3 = _mm_mul_ps (g, tenths3);
        gk1 = _mm_mul_ps (g, kcg);
        gk2 = _mm_mul_ps (g, gk1);
        gk3 = _mm_mul_ps (g, gk2);
        gk4Steps = _mm_mul_ps (_mm_mul_ps (g, gk3), toSteps);
        qSteps = _mm_mul_ps (_mm_add_ps (g3, _mm_mul_ps (g, p)), toSteps);
        gqSteps = _mm_mul_ps (g, qSteps);
        g2qSteps = _mm_mul_ps (g, gqSteps);
        const __m128 g2 = _mm_mul_ps (g, g);
        g3g3Steps = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (g2, g), g3), toSteps);
        g4Steps = _mm_mul_ps (_mm_mul_ps (g2, g2), toSteps);
        for (int i = start + 1; i < end; ++i)
            glide (i);

        for (int i = start; i < end; ++i)
        {
            // The feedback loop (last stage, saturation, input mix, four stages) bounds the speed. The
            // stages are linear, so each is run first without the fed-back term s (w1..w4) and then
            // given its share of it (g^k kc s): s then reaches every state through one multiply and
            // one add. w4 is summed straight from the states, so it waits on no other stage.
            const __m128 u = right != nullptr ? kalanes::loadPair (left, right, i) : _mm_load_ss (left + i);
            const __m128 v = _mm_sub_ps (u, _mm_mul_ps (kch, u));

            const __m128 w1 = _mm_add_ps (_mm_mul_ps (p, y1), _mm_add_ps (_mm_mul_ps (g3, x0), _mm_mul_ps (g, v)));
            const __m128 w2 = _mm_add_ps (_mm_add_ps (_mm_mul_ps (p, y2), _mm_mul_ps (g3, y1)), _mm_mul_ps (g, w1));
            const __m128 w3 = _mm_add_ps (_mm_add_ps (_mm_mul_ps (p, y3), _mm_mul_ps (g3, y2)), _mm_mul_ps (g, w2));
            const __m128 w4Steps = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (p, y4Steps), _mm_mul_ps (qSteps, y3)), _mm_add_ps (_mm_mul_ps (gqSteps, y2), _mm_mul_ps (g2qSteps, y1))),
                                               _mm_add_ps (_mm_mul_ps (g3g3Steps, x0), _mm_mul_ps (g4Steps, v)));

            const __m128 t = clampToTable (y4Steps);
            const auto segment = segmentsAt<2> (t);
            const __m128 s = segment.along (t);
            x0 = _mm_add_ps (v, _mm_mul_ps (kcg, s));
            y1 = _mm_add_ps (w1, _mm_mul_ps (gk1, s));
            y2 = _mm_add_ps (w2, _mm_mul_ps (gk2, s));
            y3 = _mm_add_ps (w3, _mm_mul_ps (gk3, s));
            // As w4 + gk4 s, with the product by t formed while the table is read.
            y4Steps = _mm_add_ps (_mm_add_ps (w4Steps, _mm_mul_ps (gk4Steps, segment.offset)), _mm_mul_ps (segment.slope, _mm_mul_ps (gk4Steps, t)));

            __m128 out = _mm_add_ps (_mm_mul_ps (mix0, x0), _mm_mul_ps (mix1, y1));
            out = _mm_add_ps (out, _mm_mul_ps (mix2, y2));
            out = _mm_add_ps (out, _mm_mul_ps (mix3, y3));
            out = _mm_add_ps (out, _mm_mul_ps (mix4, y4Steps));
            if (right != nullptr)
                kalanes::storePair (out, left, right, i);
            else
                _mm_store_ss (left + i, out);
        }
    }

    smoothed = glided;
    const __m128 y4 = _mm_div_ps (y4Steps, toSteps);
    for (int lane = 0; lane < (right != nullptr ? 2 : 1); ++lane)
        state[(size_t) lane] = { laneOf (x0, lane), laneOf (y1, lane), laneOf (y2, lane), laneOf (y3, lane), laneOf (y4, lane) };
}

__m128 KaDual_Engine::clampToTable (__m128 t) noexcept
{
    // As in `saturate`: the clamps keep a NaN at the lower end here too.
    const __m128 limit = _mm_set1_ps (saturationRange * stepsPerUnit);
    return _mm_min_ps (_mm_max_ps (t, _mm_sub_ps (_mm_setzero_ps(), limit)), limit);
}

template <int lanes>
KaDual_Engine::Segments KaDual_Engine::segmentsAt (__m128 t) const noexcept
{
    // The segment of t (within +-255.5 steps of the centre) by rounding it, which takes no add and
    // no clamp of the index on the way: at a tie either neighbour gives the same value, and the
    // padded end segments take the index beyond each end.
    constexpr int centreSegment = (saturationSegments + 1) / 2;
    const __m128i index = _mm_add_epi32 (_mm_cvtps_epi32 (t), _mm_set1_epi32 (centreSegment));
    std::array<uint32_t, (size_t) lanes> segment;
    if constexpr (lanes <= 2)
    {
        // Straight from the register: this is the feedback path, where every cycle counts.
        segment[0] = (uint32_t) _mm_cvtsi128_si32 (index);
        if constexpr (lanes == 2)
            segment[1] = (uint32_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (1, 1, 1, 1)));
    }
    else
    {
        alignas (16) uint32_t lane[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (lane), index);
        std::copy (lane, lane + lanes, segment.begin());
    }

    const auto read = [&segment] (const Table& table) noexcept
    {
        if constexpr (lanes == 1)
            return _mm_load_ss (&table[segment[0]]);
        else if constexpr (lanes == 2)
            return _mm_unpacklo_ps (_mm_load_ss (&table[segment[0]]), _mm_load_ss (&table[segment[1]]));
        else
            return _mm_setr_ps (table[segment[0]], table[segment[1]], table[segment[2]], table[segment[3]]);
    };
    return { read (saturationOffset), read (saturationSlope) };
}

template <int lanes>
__m128 KaDual_Engine::saturateSteps (__m128 t) const noexcept
{
    return segmentsAt<lanes> (t).along (t);
}

void KaDual_Engine::flushStates() noexcept
{
    for (auto& s : state)
        for (float* value : { &s.x0, &s.y1, &s.y2, &s.y3, &s.y4 })
            flush (*value);

    if (!std::isfinite (smoothed))
        smoothed = 0.0f;
}

bool KaDual_Engine::hasState() const noexcept
{
    for (const auto& s : state)
        if (s.x0 != 0.0f || s.y1 != 0.0f || s.y2 != 0.0f || s.y3 != 0.0f || s.y4 != 0.0f)
            return true;
    return false;
}
