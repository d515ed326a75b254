/*
 * Runs one formant unit per block. Modulation for the vowel, pan and level targets is rendered
 * into the unit's own target buffers. The input is copied into three scratch band pairs and halved
 * in place for the fundamental. Each of the four band-passes then filters its copy toward the
 * current vowel and voice's formant frequency, and its ramped weight is applied. The bands are
 * summed with a fixed gain of 2.6, and the ramped pan and level are folded in when they are
 * unmodulated; modulated pan and level run afterwards through their own per-sample smoothers.
 * Parameter values are relaxed atomics read once per block, and prepare must run before process
 * because it sizes every buffer.
 */
#include "filters/KaVowel_UnitProcess.h"

#include "platform/KaVectorOps.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr double smoothingHz = 20.0;
// Matches blockRampSteps at 44100 Hz (floor of 26.46), so the ramps have the same length before
// prepare supplies a rate.
constexpr int initialRampSteps = 26;

/** Block-rate ramp length for the damping, pan, level and on/off ramps at this rate. */
int blockRampSteps (double sampleRate) noexcept
{
    // Steps for ramps that advance once per block: 0.0006 times the rate, so 48000 Hz gives floor
    // (28.8) = 28 steps.
    return (int) std::floor (0.0006 * sampleRate);
}

/** Mean of the first and last sample of a target channel (the first alone for an empty block). */
float blockModulation (const float* channel, int numSamples) noexcept
{
    // With numSamples 0 it still reads channel[0]; prepare sizes the target buffers to at least
    // one sample, so that read stays inside them.
    return numSamples > 0 ? 0.5f * (channel[0] + channel[numSamples - 1]) : channel[0];
}
} // namespace

KaVowel_UnitProcess::KaVowel_UnitProcess (int unitIndex)
    : index (juce::jlimit (0, 2, unitIndex))
{
    // Target values first, in Target order, then the rest in IdNumber order.
    const juce::String prefix = "vowel_v" + juce::String (index + 1);
    // Each ID's position in this array becomes its number, so "_char" lands on voiceId and "_smth"
    // on smoothingId.
    const char* const names[] = { "_vowel", "_pan", "_lev", "_reso", "_char", "_smth" };

    juce::StringArray ids;
    for (const char* name : names)
        ids.add (prefix + name);
    idIndex.addPositions (ids);
    // Only the three target IDs get depth IDs; "_reso", "_char" and "_smth" cannot be modulated.
    for (int t = 0; t < numTargets; ++t)
        addDepthIds (idIndex, prefix + names[t], t, firstDepthId);

    initialize();
}

KaVowel_UnitProcess::~KaVowel_UnitProcess() = default;

void KaVowel_UnitProcess::initialize()
{
    // Clearing first lets initialize run again without holding more than numBands band-passes.
    bandPasses.clear();
    for (int b = 0; b < numBands; ++b)
        bandPasses.add (new KaVowel_FormantBandPass());

    // No rate yet: the band weights start at 0 and ramp once the unit is prepared.
    for (auto& gain : bandGains)
        gain.setCurrentAndTargetValue (0.0f);

    squareRoot.initialise ([] (float x)
                           { return std::sqrt (x); },
                           0.0f,
                           1.0f,
                           128);

    // prepare later replaces these step counts with blockRampSteps for the real rate.
    dampingRamp.reset (initialRampSteps);
    levelRamp.reset (initialRampSteps);
    panRamp.reset (initialRampSteps);
    // Gives the smoother coefficients before any rate is known; prepare sets them again for the
    // actual rate.
    levelSmoother.setLowPass (44100.0, smoothingHz);
}

void KaVowel_UnitProcess::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const double rate = spec.sampleRate;
    // At least one sample, so blockModulation's read of channel[0] on an empty block stays inside
    // the buffer.
    const int capacity = juce::jmax (1, (int) spec.maximumBlockSize);

    for (auto* bandPass : bandPasses)
        bandPass->prepare (rate);

    for (auto& gain : bandGains)
        gain.reset (rate, 0.05);

    targetBuffers.setSize (numTargets, capacity);
    targetBlock = juce::dsp::AudioBlock<float> (targetBuffers);
    forgetClearTargets();
    // Six channels: bands 1..3, two channels each, at 2 * (b - 1) + ch.
    bandScratch.setSize (2 * (numBands - 1), capacity);
    levelGains.setSize (1, capacity);
    for (auto* buffer : { &targetBuffers, &bandScratch, &levelGains })
        for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
            kavec::clear (buffer->getWritePointer (ch), buffer->getNumSamples());

    // Targets are set before reset (steps) because JUCE's reset snaps the current value to the
    // target, so each ramp starts at the stored parameter value instead of gliding in from an old
    // one.
    dampingRamp.setTargetValue (dampingValue.load (relaxed));
    levelRamp.setTargetValue (levelGain.load (relaxed));
    panRamp.setTargetValue (panValue.load (relaxed));
    dampingRamp.reset (blockRampSteps (rate));
    levelRamp.reset (blockRampSteps (rate));
    panRamp.reset (blockRampSteps (rate));

    levelSmoother.setLowPass (rate, smoothingHz);

    // A 2 Hz base frequency for the pan smoother.
    const float t = std::tan (juce::MathConstants<float>::twoPi / (float) juce::jmax (1.0, rate));
    // Bilinear one-pole coefficient from t = tan (pi * 2 Hz / rate); at 48000 Hz t is about
    // 1.31e-4 and panG0 about 2.62e-4. This is the speed of the pan smoother when its two stages
    // agree.
    panG0 = 2.0f * t / (1.0f + t);
    // Extra coefficient per unit of distance between the two pan stages, added to panG0 in
    // applyModulatedPan.
    panSensitivity = 0.012f;

    reset();
}

void KaVowel_UnitProcess::reset() noexcept
{
    // The scratch buffers are always written before they are read, so only states are cleared.
    for (auto* bandPass : bandPasses)
        bandPass->reset();

    levelSmoother.reset();
    // Cleared flags make the next modulated block restart the level and pan smoothers from the
    // values currently heard.
    levelSmootherRunning = false;
    panZ1 = panZ2 = 0.0f;
    panSmootherRunning = false;
}

int KaVowel_UnitProcess::vowelIndexFor (int vowelNumber, float modulation) noexcept
{
    if (!std::isfinite (modulation))
        modulation = 0.0f;

    // Truncates toward zero: m = -0.5 gives (int) -4.5 = -4 steps, and m = 1 gives 9.
    const int steps = (int) (9.0f * juce::jlimit (-1.0f, 1.0f, modulation));
    // A negative sum folds by its absolute value instead of wrapping. Vowel 3 with -4 steps gives
    // |-1| = 1, and vowel 3 with +9 gives 12 % 10 = 2. The sum spans -9..18, so the result is
    // always 0..9.
    return std::abs (juce::jlimit (0, numVowels - 1, vowelNumber) + steps) % numVowels;
}

float KaVowel_UnitProcess::levelGainFor (float value) noexcept
{
    if (value <= 0.0f || !std::isfinite (value))
        return 0.0f;
    // Exactly 0.5 returns unity without going through pow and the dB conversion.
    if (value == 0.5f)
        return 1.0f;

    // Below 0.5 the curve rises toward 0 dB, e.g. 0.25 gives 24 * 0.841 - 24 = -3.8 dB (gain
    // 0.64). Above 0.5 it grows as 24 * v^4, reaching 24 dB (gain 15.85) at 1.
    const float decibels = value < 0.5f ? 24.0f * std::pow (value, 0.125f) - 24.0f
                                        : 24.0f * std::pow (value, 4.0f);
    return juce::Decibels::decibelsToGain (decibels);
}

float KaVowel_UnitProcess::dampingFor (float value) noexcept
{
    // More resonance means less damping: 0 gives 0.5 (centre gain 2), 0.5 gives about 0.226 (gain
    // 4.4), and 1 gives 0.091 (gain about 11).
    return 0.091f + 0.409f * std::pow (1.0f - juce::jlimit (0.0f, 1.0f, value), 1.6f);
}

float KaVowel_UnitProcess::glideTimeFor (float value) noexcept
{
    // Linear below 0.5, from 2.4 ms to 30 ms. Above 0.5 it follows a 1.9 power curve, e.g. 0.75
    // gives 0.03 + 0.45 * 0.5^1.9, about 0.15 s. Both pieces meet at 0.03 s.
    if (value < 0.5f)
        return 0.0024f + 0.0552f * juce::jmax (0.0f, value);
    if (value > 0.5f)
        return 0.03f + 0.45f * std::pow (2.0f * juce::jmin (1.0f, value) - 1.0f, 1.9f);
    return 0.03f;
}

void KaVowel_UnitProcess::parameterChanged (const juce::String& id, float value)
{
    // Out-of-range or broken values must never index past the tables.
    const auto stepped = [value] (int last)
    { return std::isfinite (value) ? juce::jlimit (0, last, (int) juce::jlimit (0.0f, (float) last, value)) : 0; };
    const auto unit = [value]
    { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; };

    const int found = idIndex.find (id);
    switch (found)
    {
        case vowelTarget:
            vowel.store (stepped (numVowels - 1), relaxed);
            break;
        case panTarget:
            // Pan is stored unclamped; process and applyModulatedPan clamp it before use.
            panValue.store (std::isfinite (value) ? value : 0.5f, relaxed);
            break;
        case levelTarget:
            levelGain.store (levelGainFor (unit()), relaxed);
            break;
        case resoId:
            dampingValue.store (dampingFor (unit()), relaxed);
            break;
        case voiceId:
            voice.store (stepped (numVoices - 1), relaxed);
            break;
        case smoothingId:
            glideTime.store (glideTimeFor (unit()), relaxed);
            break;
        default:
            // Depth IDs are numbered firstDepthId + 2 * target + slot, so subtracting firstDepthId
            // leaves 2 * target + slot for applyDepth.
            applyDepth (found - firstDepthId, value, targets.data(), numTargets); // or not an ID of this unit
            break;
    }
}

void KaVowel_UnitProcess::renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept
{
    numSamples = juce::jlimit (0, targetBuffers.getNumSamples(), numSamples);
    // Modulation is computed from the first two channels of modBuffer; with fewer channels, every
    // target is zeroed for the block.
    const bool haveModulation = modBuffer.getNumChannels() >= 2;
    // When modBuffer is shorter than the block, only its length is computed and the rest is zeroed
    // below rather than read.
    const int available = haveModulation ? juce::jmin (numSamples, modBuffer.getNumSamples()) : 0;

    for (int t = 0; t < numTargets; ++t)
    {
        float* out = targetBuffers.getWritePointer (t);
        // The active flag is captured once per block, so process sees one consistent state even if
        // another thread toggles it mid-block.
        activeInBlock[(size_t) t] = targets[(size_t) t].active.load (relaxed);

        if (activeInBlock[(size_t) t] && haveModulation)
        {
            computeModulation (modBuffer.getReadPointer (0),
                               modBuffer.getReadPointer (1),
                               out,
                               available,
                               targets[(size_t) t].depth1.load (relaxed),
                               targets[(size_t) t].depth2.load (relaxed));
            kavec::clear (out + available, numSamples - available);
        }
        else
        {
            kavec::clear (out, numSamples);
        }
    }
}

void KaVowel_UnitProcess::process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float, bool, int numSamples) noexcept
{
    const auto& io = context.getOutputBlock();
    jassert (numSamples <= targetBuffers.getNumSamples());

    // Bounded by the target buffers, which share their capacity with bandScratch and levelGains,
    // so no scratch buffer is overrun even when the assert is compiled out.
    const int n = juce::jlimit (0, targetBuffers.getNumSamples(), juce::jmin (numSamples, (int) io.getNumSamples()));
    const int numChannels = juce::jmin (2, (int) io.getNumChannels());
    float* channels[2] = { numChannels > 0 ? io.getChannelPointer (0) : nullptr,
                           numChannels > 1 ? io.getChannelPointer (1) : nullptr };

    renderModulation (modBuffer, n);

    // Bands 1..3 take the unhalved input.
    for (int b = 1; b < numBands; ++b)
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (bandScratch.getWritePointer (2 * (b - 1) + ch), channels[ch], n);

    dampingRamp.setTargetValue (dampingValue.load (relaxed));
    // Damping steps once per block, so all four bands share one value per block.
    const float damping = dampingRamp.getNextValue();

    const int vowelNumber = vowel.load (relaxed);
    // The vowel target moves the row only in whole vowels. It uses the mean of the block's first
    // and last modulation samples.
    const int row = activeInBlock[vowelTarget] ? vowelIndexFor (vowelNumber, blockModulation (targetBuffers.getReadPointer (vowelTarget), n))
                                               : vowelNumber;
    const int voiceNumber = voice.load (relaxed);
    lastVowelIndex = row;

    const float halfLife = glideTime.load (relaxed);
    for (int b = 0; b < numBands; ++b)
    {
        // The voice is never modulated; parameterChanged keeps it within 0..2.
        bandTargets[(size_t) b] = formantTable[row][voiceNumber][b];
        bandPasses[b]->halfLife = halfLife;
        // Band 0 always gets -28 dB (gain about 0.04). Bands 1..3 follow the row's levels, e.g.
        // row 4 gives -1, -5 and -28 dB.
        bandGains[(size_t) b].setTargetValue (juce::Decibels::decibelsToGain (b == 0 ? fundamentalLevelDb : levelTable[row][b - 1]));
    }

    // Only the fundamental's band gets the halved input.
    for (int ch = 0; ch < numChannels; ++ch)
        kavec::multiplyByScalar (channels[ch], 0.5f, channels[ch], n);

    for (int b = 0; b < numBands; ++b)
    {
        // Band 0 filters the halved input in the output channels themselves; bands 1..3 filter
        // their scratch copies.
        float* bandChannels[2] = { channels[0], channels[1] };
        if (b > 0)
            for (int ch = 0; ch < numChannels; ++ch)
                bandChannels[ch] = bandScratch.getWritePointer (2 * (b - 1) + ch);

        bandPasses[b]->process (bandChannels, numChannels, n, bandTargets[(size_t) b], damping);
        applyBandGain (b, bandChannels, numChannels, n);
    }

    // Sum, the fixed gains of 2 and 1.3, and the unmodulated pan and level gains in one pass.
    float post[2] = { 2.0f * 1.3f, 2.0f * 1.3f };

    // Pan needs two processed channels and an output block of exactly two channels; mono output
    // skips pan entirely.
    const bool panned = numChannels == 2 && io.getNumChannels() == 2;
    const bool panModulated = panned && activeInBlock[panTarget];
    if (panned && !panModulated)
    {
        // A static block ends any modulated pan run, so the next modulated block restarts from
        // panRamp's value.
        panSmootherRunning = false;
        panRamp.setTargetValue (panValue.load (relaxed));
        // Equal-power law: q = 0.5 gives sqrt 0.5 = 0.707 per side, and the clamp keeps both table
        // reads inside 0..1.
        const float q = juce::jlimit (0.001f, 0.999f, panRamp.getNextValue());
        post[0] *= squareRoot.processSample (1.0f - q);
        post[1] *= squareRoot.processSample (q);
    }

    levelRamp.setTargetValue (levelGain.load (relaxed));
    const float level = levelRamp.getNextValue();
    const bool levelModulated = activeInBlock[levelTarget];
    // An unmodulated level folds into the summing gain; a modulated level is applied per sample
    // after summing.
    if (!levelModulated)
    {
        levelSmootherRunning = false;
        post[0] *= level;
        post[1] *= level;
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* x = channels[ch];
        // These are the scratch channels of bands 1, 2 and 3 for this output channel; with mono
        // output, channels 1, 3 and 5 of bandScratch go unused.
        const float* a1 = bandScratch.getReadPointer (ch);
        const float* a2 = bandScratch.getReadPointer (2 + ch);
        const float* a3 = bandScratch.getReadPointer (4 + ch);
        const float gain = post[ch];
        for (int i = 0; i < n; ++i)
            x[i] = (x[i] + a1[i] + a2[i] + a3[i]) * gain;
    }

    if (panModulated)
        applyModulatedPan (channels[0], channels[1], n);

    if (levelModulated)
        applyModulatedLevel (channels, numChannels, n, level);
}

void KaVowel_UnitProcess::applyBandGain (int band, float* const* channels, int numChannels, int numSamples) noexcept
{
    auto& gain = bandGains[(size_t) band];

    // A settled ramp costs one scalar multiply per channel.
    if (!gain.isSmoothing())
    {
        const float g = gain.getTargetValue();
        for (int ch = 0; ch < numChannels; ++ch)
            kavec::multiplyByScalar (channels[ch], g, channels[ch], numSamples);
        return;
    }

    if (numChannels == 0)
    {
        // With no channels the ramp still advances by numSamples, so its timing stays tied to
        // elapsed samples.
        gain.skip (numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = gain.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= g;
    }
}

void KaVowel_UnitProcess::applyModulatedPan (float* left, float* right, int numSamples) noexcept
{
    // The block's pan target is the stored pan plus the block's mean modulation, e.g. 0.5 + 0.3 =
    // 0.8. The clamp keeps it just inside 0..1.
    const float target = juce::jlimit (0.0001f, 0.9999f, panValue.load (relaxed) + blockModulation (targetBuffers.getReadPointer (panTarget), numSamples));

    // Start from where the unmodulated pan was heard rather than from hard left.
    if (!panSmootherRunning || !std::isfinite (panZ1) || !std::isfinite (panZ2))
    {
        // This also reseeds after a non-finite state, so a NaN cannot persist from one block to
        // the next.
        panZ1 = panZ2 = juce::jlimit (0.001f, 0.999f, panRamp.getCurrentValue());
        panSmootherRunning = true;
    }

    float z1 = panZ1, z2 = panZ2;
    // A NaN target, which jlimit passes through unchanged, holds the current position instead.
    const float q = std::isfinite (target) ? target : z2;

    for (int i = 0; i < numSamples; ++i)
    {
        // The coefficient grows with the gap between the stages: a gap of 0.5 adds 0.006 to panG0,
        // so large moves settle faster than small ones. The cap at 1 stops a stage from
        // overshooting.
        const float g = juce::jmin (1.0f, panG0 + panSensitivity * std::abs (z1 - z2));
        z1 += g * (q - z1);
        z2 += g * (z1 - z2);
        left[i] *= squareRoot.processSample (1.0f - z2);
        right[i] *= squareRoot.processSample (z2);
    }

    panZ1 = z1;
    panZ2 = z2;
}

void KaVowel_UnitProcess::applyModulatedLevel (float* const* channels, int numChannels, int numSamples, float level) noexcept
{
    float* gains = levelGains.getWritePointer (0);
    const float* modulation = targetBuffers.getReadPointer (levelTarget);

    // gain = level * (1 + m), bounded to 0..15.
    kavec::multiplyByScalar (modulation, level, gains, numSamples);
    // For example, level 1 with m = -0.5 gives 0.5, and m = 20 gives 21, which is clipped to 15.
    kavec::addScalar (gains, level, gains, numSamples);
    kavec::clip (gains, 0.0f, 15.0f, gains, numSamples);

    // Picks up at the level already heard instead of rising from silence.
    if (!levelSmootherRunning)
    {
        levelSmoother.resetTo (level);
        levelSmootherRunning = true;
    }

    // Low-passes the gain curve in place at smoothingHz (20 Hz) before it is applied to the
    // channels.
    levelSmoother.processSamples (gains, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        kavec::multiply (channels[ch], gains, channels[ch], numSamples);
}
