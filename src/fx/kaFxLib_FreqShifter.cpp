/*
 * Moves every partial of the input by the shift frequency, one block at a time. For each block,
 * the oscillator fills a cosine row and a sine row. Each channel splits into two all-pass paths,
 * which are multiplied by those rows and subtracted. The result is copied, optionally shaped, and
 * high-passed into the feedback buffer, which the next block adds back at its input. Controls
 * arrive as atomics from setParameter, and the ramps are read once per process call. prepare must
 * run before process so the work buffers hold a block; reset clears filter and feedback memory but
 * keeps the phase.
 */
#include "fx/kaFxLib_FreqShifter.h"

#include "engine/kautils.h"

namespace
{
// Zeroes a filter state that is tiny or not finite; a NaN fails the comparison and is zeroed as
// well, so 3e-9 and NaN both become 0.
void flushState (float& value) noexcept
{
    if (!(std::abs (value) > 1.0e-8f) || !std::isfinite (value))
        value = 0.0f;
}

void clearChannels (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), buffer.getNumSamples());
}

/** Second-order Butterworth high-pass at 30 Hz, b0 b1 b2 a0 a1 a2. */
std::array<float, 6> highPass30 (float sampleRate) noexcept
{
    // Bilinear prewarp tan(pi f / fs) with pi times 30 Hz folded into the constant: at 44100 Hz w
    // is about 0.00214.
    const float w = std::tan (94.24778f / sampleRate);
    const float root2 = juce::MathConstants<float>::sqrt2;
    // Divides by a0 so the returned a0 is 1; the numerator n, -2n, n gives zero gain at 0 Hz.
    const float n = 1.0f / (1.0f + root2 * w + w * w);
    return { n, -2.0f * n, n, 1.0f, 2.0f * (w * w - 1.0f) * n, (1.0f - root2 * w + w * w) * n };
}
} // namespace

kaFxLib_FreqShifter::kaFxLib_FreqShifter()
{
    // Both tables span -1..1 with 64 points, while process feeds them phases in 0..1.
    cosineTable.initialise ([] (float x)
                            { return std::cos (juce::MathConstants<float>::twoPi * x); },
                            -1.0f,
                            1.0f,
                            64);
    // cos(2 pi (x - 0.25)) equals sin(2 pi x), so the two tables form the quadrature pair.
    sineTable.initialise ([] (float x)
                          { return std::cos (juce::MathConstants<float>::twoPi * (x - 0.25f)); },
                          -1.0f,
                          1.0f,
                          64);

    // 17 matches what prepare derives at 44100 Hz: floor(0.0004 x 44100) = floor(17.64) = 17.
    shiftRamp.reset (17);
    shiftRamp.setCurrentAndTargetValue (0.0f);
    // The shift ramp starts at 0 Hz and is handed the stored target.
    shiftRamp.setTargetValue (shiftTarget.load());
    feedbackRamp.reset (17);
    feedbackRamp.setCurrentAndTargetValue (feedbackTarget.load());

    // A second-order set from the start: a filter whose order changes reallocates its state.
    feedbackHighPass.state = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    *feedbackHighPass.state = highPass30 (44100.0f);
}

kaFxLib_FreqShifter::~kaFxLib_FreqShifter() = default;

double kaFxLib_FreqShifter::workingRate() const noexcept
{
    // Falls back to 44100 Hz until prepare has set a positive rate.
    return processSpec.sampleRate > 0.0 ? processSpec.sampleRate : 44100.0;
}

void kaFxLib_FreqShifter::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    const double fs = workingRate();
    // At most two channels, since states has two rows of section states.
    const int numChannels = juce::jlimit (1, 2, (int) spec.numChannels);
    const int size = juce::jmax (1, (int) spec.maximumBlockSize);

    *feedbackHighPass.state = highPass30 ((float) fs);
    feedbackHighPass.prepare ({ fs, (juce::uint32) size, (juce::uint32) numChannels });

    // Row 0 holds the cosine and row 1 the sine, shared by every channel of the block.
    oscillator.setSize (2, size);
    for (auto* buffer : { &pathA, &pathB, &feedback })
        buffer->setSize (numChannels, size);

    // The ramps are read once per process call, so these steps count blocks: at 48000 Hz,
    // floor(19.2) = 19.
    const int steps = (int) std::floor ((double) 0.0004f * fs);
    shiftRamp.reset (steps);
    // Jumps straight to the current targets instead of gliding from old values.
    shiftRamp.setCurrentAndTargetValue (shiftTarget.load());
    feedbackRamp.reset (steps);
    feedbackRamp.setCurrentAndTargetValue (feedbackTarget.load());

    phase = 0.0f; // the oscillator restarts as in a new unit
    reset();
}

void kaFxLib_FreqShifter::reset() noexcept
{
    for (auto* buffer : { &oscillator, &pathA, &pathB, &feedback })
        clearChannels (*buffer);
    // A zero length means the next block adds no feedback.
    feedbackLength = 0;

    for (auto& channel : states)
        for (auto& state : channel)
            state = {};

    // Otherwise the filter's tail would come back through the feedback after a reset.
    feedbackHighPass.reset();
}

void kaFxLib_FreqShifter::setParameter (const juce::String& id, const float& value)
{
    const float v = value;

    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            shiftTarget.store (kautils::expRange (v, 10.0f, 300.0f));
            break;
        case 1: // "param2"
            // Knob 0..1 gives feedback 0..0.5.
            feedbackTarget.store (0.5f * v);
            break;
        case 2: // "param3"
            // Quadratic in dB: v = 0.5 gives 4 dB, about 1.585 linear; v = 1 gives 16 dB.
            gainControl.store (juce::Decibels::decibelsToGain (16.0f * v * v));
            break;
        default:
            break;
    }
}

// Runs one all-pass section in place over a buffer. It loads and stores the state of that channel
// and section only, so sections and channels never share memory.
void kaFxLib_FreqShifter::runSection (int channel, int section, float* data, int numSamples) noexcept
{
    const auto& c = sections[section];
    auto& state = states[channel][section];
    float s1 = state.s1, s2 = state.s2;

    for (int k = 0; k < numSamples; ++k)
    {
        const float x = data[k];
        const float y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        data[k] = y;
    }

    // Flushed once per block, not per sample.
    flushState (s1);
    flushState (s2);
    state = { s1, s2 };
}

void kaFxLib_FreqShifter::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;
    const auto shaper = loan.shaper;

    auto& block = context.getOutputBlock();
    jassert ((int) block.getNumSamples() <= pathA.getNumSamples());
    const int nc = juce::jmin ((int) block.getNumChannels(), pathA.getNumChannels());
    // Works on the smaller of the block and the prepared buffers; channels or samples beyond them
    // are left unprocessed here.
    const int n = juce::jmin ((int) block.getNumSamples(), pathA.getNumSamples());

    shiftRamp.setTargetValue (shiftTarget.load());
    // One ramp step per block; Hz over the rate gives the phase step per sample, e.g. 300 Hz at
    // 44100 Hz is about 0.0068 of a cycle.
    const float inc = (float) ((double) shiftRamp.getNextValue() / workingRate());

    float* co = oscillator.getWritePointer (0);
    float* si = oscillator.getWritePointer (1);
    float p = phase;
    for (int k = 0; k < n; ++k)
    {
        p += inc;
        // One subtraction suffices while the step stays below a whole cycle.
        if (p >= 1.0f)
            p -= 1.0f;
        co[k] = cosineTable.processSampleUnchecked (p);
        si[k] = sineTable.processSampleUnchecked (p);
    }
    // A non-finite or out-of-range phase restarts at 0.
    phase = (p >= 0.0f && p < 1.0f) ? p : 0.0f;

    feedbackRamp.setTargetValue (feedbackTarget.load());
    const float fb = feedbackRamp.getNextValue();
    // The feedback buffer holds the previous block, so only as many samples as that block had are
    // added; right after reset this is 0.
    const int feedbackSamples = juce::jmin (n, feedbackLength);

    for (int ch = 0; ch < nc; ++ch)
    {
        float* x = block.getChannelPointer ((size_t) ch);
        float* a = pathA.getWritePointer (ch);
        float* b = pathB.getWritePointer (ch);

        // u = x + fb x (the previous block's shaped, high-passed output)
        if (fb > 0.0f)
            juce::FloatVectorOperations::addWithMultiply (x, feedback.getReadPointer (ch), fb, feedbackSamples);

        juce::FloatVectorOperations::copy (a, x, n);
        juce::FloatVectorOperations::copy (b, x, n);
        // Path A runs sections 0 and 1, path B sections 2 and 3, each with its own state per
        // channel.
        runSection (ch, 0, a, n);
        runSection (ch, 1, a, n);
        runSection (ch, 2, b, n);
        runSection (ch, 3, b, n);

        juce::FloatVectorOperations::multiply (a, co, n);
        juce::FloatVectorOperations::multiply (b, si, n);
        // Writes A x cos - B x sin over the input.
        juce::FloatVectorOperations::subtract (x, a, b, n);
        // Scales by 0.35, the 0.7 level times the half.
        juce::FloatVectorOperations::multiply (x, 0.7f * 0.5f, n);

        float* f = feedback.getWritePointer (ch);
        // The feedback takes the output before the output gain; the shaper runs only while
        // feedback is on.
        juce::FloatVectorOperations::copy (f, x, n);
        if (fb > 0.0f && shaper != nullptr)
            kaFx_withShaper (shaper, [&] (auto saturate)
                             {
                                 for (int k = 0; k < n; ++k)
                                     f[k] = saturate (f[k]);
                             });
    }

    if (nc > 0 && n > 0)
    {
        // Only the nc channels and n samples written this block are filtered.
        juce::dsp::AudioBlock<float> feedbackBlock (feedback.getArrayOfWritePointers(), (size_t) nc, (size_t) n);
        feedbackHighPass.process (juce::dsp::ProcessContextReplacing<float> (feedbackBlock));

        // Only the last sample of each channel is tested.
        bool finite = true;
        for (int ch = 0; ch < nc; ++ch)
            finite = finite && std::isfinite (feedback.getSample (ch, n - 1));

        // A non-finite input would otherwise circle in the loop for good.
        if (!finite)
        {
            clearChannels (feedback);
            feedbackHighPass.reset();
        }
    }
    // This block's length bounds how much feedback the next block adds.
    feedbackLength = n;

    // The gain control acts through the slot's output gain, not on the samples here.
    outputGain.setGainLinear (gainControl.load());
    finishWetDry (loan);
}
