/*
 * Runs the reverb's mono sum through its input stage, in place, once per block. First it reads the
 * pre-delay target, steps its ramp once and turns the result into whole samples. Then it runs the
 * ring, the fixed first-order filter and the four diffusers in series. `ringClearing` records when
 * the ring may hold audio, so `clearRingShare` can zero it in parts. `prepare` must come before
 * `process` at a new rate, because it sizes the ring to one second and re-points the clearing at
 * the ring's memory.
 */
#include "fx/kaFxLib_ReverbInput.h"

#include "engine/kautils.h"

kaFxLib_ReverbInput::kaFxLib_ReverbInput()
    : bandLimit (new juce::dsp::IIR::Coefficients<float> (0.39055321f, 0.39055321f, 1.0f, -0.21889362f))
{
    const float gains[4] = { 0.75f, 0.75f, 0.625f, 0.625f };
    for (int i = 0; i < 4; ++i)
        diffusers[i].setCoefficient (gains[i]);

    // The ramp gets 22 steps, which is floor (0.0005 x 44100). With the 44100-sample ring this
    // lets `process` run at the default rate before any `prepare`.
    preDelayPosition.reset (22);
    preDelayPosition.setCurrentAndTargetValue (0.0f);
    ring.setSize (44100, 1, 0);
    // Follows every `setSize`, because the clearing works on the memory the ring has after it.
    ringClearing.setLines ({ { ring.getChannelMemory (0), ring.getLength() } });
}

void kaFxLib_ReverbInput::prepare (double sampleRate)
{
    // A rate of 0 or below falls back to 44100 Hz for every stage.
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    stageRate = (float) rate;

    for (auto& diffuser : diffusers)
        diffuser.prepare (rate);
    bandLimit.reset();

    preDelayPosition.setTargetValue (preDelayTarget.load());
    // Half a millisecond of steps, for example floor (24.0) = 24 at 48 kHz. The ramp advances once
    // per block, not once per sample.
    preDelayPosition.reset ((int) std::floor (0.0005 * rate));

    ring.setSize ((int) rate, 1, 0);
    ringClearing.setLines ({ { ring.getChannelMemory (0), ring.getLength() } });

    // Seconds = samples / rate, so each diffuser aims at the same sample count at any rate: 142 /
    // 48000 s at 48 kHz.
    for (int i = 0; i < 4; ++i)
        diffusers[i].setLength ((float) diffuserLengths[i] / stageRate);

    clear();
}

void kaFxLib_ReverbInput::clear() noexcept
{
    for (auto& diffuser : diffusers)
        diffuser.clear();
    bandLimit.reset();
    ringClearing.clearAll();
}

void kaFxLib_ReverbInput::process (float* mono, int numSamples) noexcept
{
    preDelayPosition.setTargetValue (preDelayTarget.load());
    const float position = preDelayPosition.getNextValue();
    // 0.5 s scaled by the curve. At 48 kHz a curve value of 1 asks for 24000 samples.
    const int wanted = (int) (0.5f * kautils::expCurve (position) * stageRate);
    // The ring holds one second, so the clamp to length - 1 only bites at the extreme.
    preDelaySamples = juce::jlimit (0, ring.getLength() - 1, wanted);
    ring.setDelay (preDelaySamples);

    // A pre-delay of 0 bypasses the ring entirely.
    if (preDelaySamples > 0)
    {
        for (int i = 0; i < numSamples; ++i)
            mono[i] = ring.processSample (0, mono[i]);
        ringClearing.written();
    }
    else
    {
        // Without this, raising the pre-delay again would first play back audio from when it was last used.
        ringClearing.clearAll();
    }

    float* channels[] = { mono };
    juce::dsp::AudioBlock<float> block (channels, 1, (size_t) numSamples);
    bandLimit.process (juce::dsp::ProcessContextReplacing<float> (block));

    for (auto& diffuser : diffusers)
        diffuser.process (mono, numSamples);
}
