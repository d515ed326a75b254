#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/kaFx_FeedbackSaturation.h"

#include <utility>

namespace
{
constexpr int reverbType = 11;
constexpr int lastMemoryType = 6; // types 0..6 keep their lines in the shared memory

/** The type and on/off fades were timed in steps of a 512-sample block; they move per sample and
    take one step per 512 samples at every block size. The type fade took two steps per block while
    the slot ran its unit (on its input and on its output), so it goes twice as fast then. The
    running unit's fade-out before a swap and the input's return after a switch-off last one step. */
constexpr int samplesPerFadeStep = 512;
constexpr int typeFadeStepsWhileRunning = 2;

/** The ramp's next `n` values, `stepsPerSample` steps apart. */
template <typename Ramp>
void fillGains (Ramp& ramp, float* gains, int n, int stepsPerSample = 1) noexcept
{
    for (int i = 0; i < n; ++i)
        gains[i] = (float) (stepsPerSample == 1 ? ramp.getNextValue() : ramp.skip (stepsPerSample));
}
} // namespace

KaFxLib_FxSlotUnit::KaFxLib_FxSlotUnit (int index, UnitFactory factory)
    : slotIndex (index)
{
    for (int k = 0; k < numControls; ++k)
        controlValues[(size_t) k].store (k < 4 ? 0.5f : 0.0f);

    shaper = &kaFx_saturatingTanh;

    createUnits (factory);
    initialize();
}

KaFxLib_FxSlotUnit::~KaFxLib_FxSlotUnit()
{
    for (int i = units.size(); --i >= 0;)
        units.remove (i);
}

void KaFxLib_FxSlotUnit::createUnits (UnitFactory factory)
{
    for (int type = 0; type < numTypes; ++type)
        units.add (factory (type).release());

    sharedMemory.setSize (workingRate, 2);
    for (auto* unit : units)
        unit->lendSharedMemory (sharedMemory, workingRate);

    typeFadeRamp.reset (1);
    typeFadeRamp.setCurrentAndTargetValue (typeFadeRamp.getTargetValue());

    // Coefficients for 44.1 kHz until a unit writes its own: 60 Hz high-pass and 16 kHz low-pass,
    // two unity sections, a 30 Hz high-pass pair and a second 16 kHz low-pass pair.
    filterChainA.get<0>().state = new juce::dsp::IIR::Coefficients<float> (0.9957439f, -0.9957439f, 1.0f, -0.9914878f);
    filterChainA.get<1>().state = new juce::dsp::IIR::Coefficients<float> (0.6850163f, 0.6850163f, 1.0f, 0.3700327f);
    filterChainB.get<0>().state = new juce::dsp::IIR::Coefficients<float> (1.0f, -1.8676672f, 0.8759551f, 1.0f, -1.8676672f, 0.8759551f);
    filterChainB.get<1>().state = new juce::dsp::IIR::Coefficients<float> (1.0f, -1.8396748f, 0.8516900f, 1.0f, -1.8396748f, 0.8516900f);

    juce::dsp::IIR::Coefficients<float>::Ptr highPass30 = new juce::dsp::IIR::Coefficients<float> (0.9978673f, -0.9978673f, 1.0f, -0.9957348f);
    juce::dsp::IIR::Coefficients<float>::Ptr lowPass16k = new juce::dsp::IIR::Coefficients<float> (0.6850163f, 0.6850163f, 1.0f, 0.3700327f);
    for (int i = 0; i < 4; ++i)
    {
        auto* filter = channelFilters.add (new kaFx_ChannelFilter (i < 2 ? highPass30 : lowPass16k));
        filter->reset();
    }

    // Sized for two channels now, so a unit never meets an unprepared duplicator.
    const juce::dsp::ProcessSpec stereo{ 44100.0, 1024, 2 };
    filterChainA.prepare (stereo);
    filterChainB.prepare (stereo);
}

void KaFxLib_FxSlotUnit::initialize()
{
    paramIds.clear();
    idPrefix = slotIndex == 0 ? "fx1_" : "fx2_";

    for (auto* suffix : { "on", "typ", "mix", "k1", "k2", "k3", "k4", "b1", "b2", "b3", "b4" })
        paramIds.add (idPrefix + suffix);

    paramIndex.clear();
    paramIndex.addPositions (paramIds);

    inputGain.setRampDurationSeconds (0.01f);
    outputGain.setRampDurationSeconds (0.01f);

    currentType.store (0);
}

void KaFxLib_FxSlotUnit::prepare (double sampleRate, int maximumBlockSize)
{
    prepare (juce::dsp::ProcessSpec{ sampleRate, (juce::uint32) juce::jmax (0, maximumBlockSize), 2 });
}

void KaFxLib_FxSlotUnit::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    workingRate = spec.sampleRate > 0.0 ? (float) spec.sampleRate : 44100.0f;
    blockSize = spec.maximumBlockSize > 0 ? (int) spec.maximumBlockSize : 1024;

    // The units never see more than two channels, and a block size of 0 would leave them unsized.
    const int numChannels = spec.numChannels >= 1 && spec.numChannels <= 2 ? (int) spec.numChannels : 2;
    const juce::dsp::ProcessSpec unitSpec{ spec.sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };

    setPlayConfigDetails (numChannels, numChannels, workingRate, blockSize);

    sharedMemory.prepare (workingRate, numChannels);
    for (auto* unit : units)
        unit->lendSharedMemory (sharedMemory, workingRate);
    dirtyDelayLength = dirtyReverseLength = 0;
    holdingForClear = unitStarted = false;

    dryBlock = juce::dsp::AudioBlock<float> (dryStorage, 2, (size_t) blockSize);
    dryBlock.clear();
    passBlock = juce::dsp::AudioBlock<float> (passStorage, 2, (size_t) blockSize);
    typeGains.allocate ((size_t) blockSize, false);
    outputGains.allocate ((size_t) blockSize, false);

    // From silence, as in a new slot: the gains a unit left for another rate would shape the new start.
    inputGain.setGainLinear (0.0f);
    outputGain.setGainLinear (0.0f);
    inputGain.prepare (spec);
    outputGain.prepare (spec);

    applyPendingChanges();
    if (pendingType >= 0)
        carryOutTypeChange();
    wetRamp.reset (workingRate, 0.005);
    dryRamp.reset (workingRate, 0.005);
    typeFadeRamp.reset ((int) std::floor ((double) 0.001f * workingRate) * samplesPerFadeStep);
    onOffRamp.reset ((int) std::floor (0.0003 * (double) workingRate) * samplesPerFadeStep);

    filterChainA.prepare ({ spec.sampleRate, (juce::uint32) blockSize, 2 });
    filterChainB.prepare ({ spec.sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    for (auto* filter : channelFilters)
        filter->reset();

    for (auto* unit : units)
        unit->prepare (unitSpec);

    clearTailsFor (runningType);
    reset();

    typeFadeRamp.setCurrentAndTargetValue (0.0f);
    typeFadeRamp.setTargetValue (1.0f);
    lastInputFade = lastOutputGain = 0.0f; // a new stream fades in from silence
    processedLastBlock = false;
    returnLeft = 0;
    isPrepared.store (true);
}

void KaFxLib_FxSlotUnit::reset()
{
    filterChainA.reset();
    filterChainB.reset();
    for (auto* filter : channelFilters)
        filter->reset();
    dryBlock.clear();
}

void KaFxLib_FxSlotUnit::parameterChanged (const juce::String& id, float value)
{
    const int position = paramIndex.find (id);
    if (position < 0)
        return;

    const int type = currentType.load();

    switch (position)
    {
        case 0: // "on"
            isOn.store (value > 0.0f);
            unitResetPending.store (true);
            break;

        case 1: // "typ"
        {
            const int newType = juce::jlimit (0, numTypes - 1, (int) value);

            // The newly selected unit runs with the slot's current controls, not with what it last heard.
            const auto& unitIds = kaFx_UnitParamIds();
            for (int k = 0; k < numControls; ++k)
                units[newType]->setParameter (unitIds[(size_t) k], controlValues[(size_t) k].load());

            currentType.store (newType);
            typeRequest.store (newType);
            break;
        }

        case 2: // "mix"
            mixValue.store (value);
            mixPending.store (true);
            paramValues[(size_t) type][mixIndex].store (value);
            break;

        default: // "k1".."k4", "b1".."b4": the unit's controls 0..7
        {
            const int k = position - 3;
            controlValues[(size_t) k].store (value);
            units[type]->setParameter (kaFx_UnitParamIds()[(size_t) k], value);
            paramValues[(size_t) type][(size_t) k].store (value);
            break;
        }
    }
}

void KaFxLib_FxSlotUnit::applyPendingChanges() noexcept
{
    const bool on = isOn.load();
    if (on != runningOn)
    {
        runningOn = on;
        onOffRamp.setTargetValue (on ? 1.0f : 0.0f);
    }

    const int requested = typeRequest.exchange (-1);
    if (requested >= 0)
        pendingType = requested;

    if (mixPending.exchange (false))
    {
        const float mix = mixValue.load();
        wetRamp.setTargetValue (mix);
        dryRamp.setTargetValue (1.0f - mix);
    }
}

void KaFxLib_FxSlotUnit::carryOutTypeChange() noexcept
{
    runningType = pendingType;
    pendingType = -1;
    swapFadeLeft = 0;
    returnLeft = 0; // a passing input meets the restarted fade from where it stands
    typeChanged = true;
    unitStarted = false;
    typeFadeRamp.setCurrentAndTargetValue (0.0f);
    typeFadeRamp.setTargetValue (1.0f);
    lastInputFade = 0.0f;
}

void KaFxLib_FxSlotUnit::process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples) noexcept
{
    juce::ignoreUnused (numSamples);

    // A resting slot leaves the block as it is; the units hear the tempo when they next run.
    if (isResting() || !isPrepared.load())
        return;

    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                if (*bpm > 0.0 && (float) *bpm != tempoBpm)
                {
                    tempoBpm = (float) *bpm;
                    for (auto* unit : units)
                        unit->setBpm (tempoBpm);
                }

    applyPendingChanges();

    auto& out = context.getOutputBlock();
    auto block = out.getSubsetChannelBlock (0, juce::jmin ((size_t) 2, out.getNumChannels()));
    const auto length = block.getNumSamples();
    if (length == 0 || block.getNumChannels() == 0)
        return;

    // A block longer than prepared (outside the engine's contract) runs as several slot-sized blocks;
    // a chunk ends early where a fade or a wait ends, and the rest of the block follows at once.
    for (size_t start = 0; start < length;)
        start += (size_t) processChunk (block.getSubBlock (start, juce::jmin ((size_t) blockSize, length - start)));
}

int KaFxLib_FxSlotUnit::processChunk (juce::dsp::AudioBlock<float> block) noexcept
{
    const bool processing = runningOn || onOffRamp.isSmoothing();

    // A running unit is swapped only once its output has faded to silence, so the swap cannot click.
    if (pendingType >= 0)
    {
        if (!(processing && processedLastBlock && lastOutputGain > 0.0f))
            carryOutTypeChange();
        else if (swapFadeLeft == 0)
            swapFadeLeft = samplesPerFadeStep;
    }
    const bool fadingOutForType = swapFadeLeft > 0;

    const int type = runningType;
    int n = (int) block.getNumSamples();

    if (processing)
    {
        returnLeft = 0;

        // The reset clears the dry copy, so it runs before this block's copy is taken, not after.
        if (typeChanged)
        {
            // A delay or modulation unit starts on memory that reads as silence, the reverb on empty
            // lines. What was written there before is cleared a share per sample rather than all at
            // once (9 MB at 192 kHz), and the slot stays as silent as at the end of the fade-out
            // meanwhile, for just as many samples as the clearing takes.
            if (runningOn && leftToClearFor (type) > 0)
            {
                const int held = juce::jmin (n, (budgetToClear (type) + clearSamplesPerFrame - 1) / clearSamplesPerFrame);
                clearShare (type, clearSamplesPerFrame * held);
                if (leftToClearFor (type) == 0)
                    startUnit (type); // before the unit's first sample, which then carries no resets

                holdingForClear = true;
                block.getSubBlock (0, (size_t) held).clear();
                lastOutputGain = 0.0f;
                processedLastBlock = true;
                return held;
            }

            holdingForClear = false;
            typeChanged = false;
            if (!unitStarted)
                startUnit (type);
        }

        // Ends where the fade-out before a swap or after a switch-off ends, so what follows starts there.
        if (fadingOutForType)
            n = juce::jmin (n, swapFadeLeft);
        else if (!runningOn)
            n = juce::jmin (n, onOffRamp.getStepsLeft());
        block = block.getSubBlock (0, (size_t) n);

        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        {
            juce::FloatVectorOperations::copy (dryBlock.getChannelPointer (ch), block.getChannelPointer (ch), n);
            if (!processedLastBlock)
                juce::FloatVectorOperations::copy (passBlock.getChannelPointer (ch), block.getChannelPointer (ch), n);
        }

        // The type fade, per sample, on the unit's input here and on the whole output below.
        const bool typeFading = !fadingOutForType && typeFadeRamp.isSmoothing();
        if (typeFading)
        {
            fillGains (typeFadeRamp, typeGains, n, typeFadeStepsWhileRunning);
            multiplyBy (block, typeGains);
            lastInputFade = typeGains[n - 1];
        }
        else if (fadingOutForType)
        {
            rampBlock (block, lastInputFade, lastInputFade); // the fading unit's input holds still
        }
        else
        {
            lastInputFade = (float) typeFadeRamp.getCurrentValue();
        }

        juce::dsp::ProcessContextReplacing<float> unitContext (block);
        units[type]->process ({ unitContext, inputGain, outputGain, wetRamp, dryRamp, filterChainA, filterChainB, channelFilters, shaper, dryBlock });

        dirtyDelayLength = juce::jmax (dirtyDelayLength, KaFxLib_SharedDelayMemory::delayUse (type, workingRate));
        dirtyReverseLength = juce::jmax (dirtyReverseLength, juce::jmin (KaFxLib_SharedDelayMemory::reverseUse (type, workingRate), units[type]->getReverseMemoryReach()));

        // The on/off fade times the type fade, per sample while either moves.
        const bool perSample = !fadingOutForType && (typeFading || onOffRamp.isSmoothing());
        float gain = (float) onOffRamp.getCurrentValue(); // at the chunk's last sample
        if (fadingOutForType)
        {
            onOffRamp.skip (n);
            gain = lastOutputGain * (float) (swapFadeLeft - n) / (float) swapFadeLeft;
            swapFadeLeft -= n;
        }
        else if (perSample)
        {
            fillGains (onOffRamp, outputGains, n);
            if (typeFading)
                juce::FloatVectorOperations::multiply (outputGains, typeGains, n);
            gain = outputGains[n - 1];
        }

        if (processedLastBlock)
        {
            if (perSample)
                multiplyBy (block, outputGains);
            else
                rampBlock (block, lastOutputGain, gain);
        }
        else
        {
            // The samples before passed the input untouched: cross from it into the processed output.
            const float step = 1.0f / (float) n;
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            {
                auto* out = block.getChannelPointer (ch);
                const auto* in = passBlock.getChannelPointer (ch);
                for (int i = 0; i < n; ++i)
                {
                    const float t = (float) (i + 1) * step;
                    out[i] = t * (perSample ? outputGains[i] : gain) * out[i] + (1.0f - t) * lastOutputGain * in[i];
                }
            }
        }

        lastOutputGain = gain;
        processedLastBlock = true;
        return n;
    }

    if (unitResetPending.exchange (false))
        units[type]->reset();

    // Passing: the type fade. After a switch-off the input returns from the silence where the fade
    // ended over one fade step; after a type change it reaches the restarted fade at the chunk's end.
    const bool typeFading = typeFadeRamp.isSmoothing();
    const float passGain = typeFading ? (float) typeFadeRamp.getCurrentValue() : 1.0f;
    if (processedLastBlock)
    {
        returnFrom = lastOutputGain;
        returnLeft = samplesPerFadeStep;
    }

    if (typeFading || returnLeft > 0 || lastOutputGain != passGain)
    {
        if (typeFading)
            fillGains (typeFadeRamp, typeGains, n);
        else
            juce::FloatVectorOperations::fill (typeGains, 1.0f, n);

        if (returnLeft > 0)
        {
            // Lands on the fade exactly, so that a finished return leaves the input untouched.
            for (int i = 0; i < n && returnLeft > 0; ++i)
            {
                const float share = (float) (samplesPerFadeStep - --returnLeft) / (float) samplesPerFadeStep;
                if (returnLeft > 0)
                    typeGains[i] = returnFrom + (typeGains[i] - returnFrom) * share;
            }
        }
        else if (lastOutputGain != passGain)
        {
            for (int i = 0; i < n - 1; ++i)
                typeGains[i] = lastOutputGain + (typeGains[i] - lastOutputGain) * (float) (i + 1) / (float) n;
        }

        multiplyBy (block, typeGains);
        lastOutputGain = typeGains[n - 1];
    }
    else
    {
        lastOutputGain = 1.0f;
    }
    lastInputFade = lastOutputGain;
    processedLastBlock = false;
    return n;
}

void KaFxLib_FxSlotUnit::multiplyBy (juce::dsp::AudioBlock<float> block, const float* gains) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), gains, (int) block.getNumSamples());
}

void KaFxLib_FxSlotUnit::rampBlock (juce::dsp::AudioBlock<float> block, float from, float to) noexcept
{
    const auto length = block.getNumSamples();
    if (from == to || length == 0)
    {
        if (to != 1.0f)
            block.multiplyBy (to);
        return;
    }

    // Linear from the last block's gain, landing on `to` at the block's last sample.
    const float step = (to - from) / (float) length;
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        for (size_t i = 0; i < length; ++i)
            data[i] *= i + 1 == length ? to : from + step * (float) (i + 1);
    }
}

void KaFxLib_FxSlotUnit::startUnit (int type) noexcept
{
    reset();
    if (type <= lastMemoryType && runningOn)
        units[type]->sharedMemoryCleared();
    units[type]->reset();
    unitStarted = true;
}

void KaFxLib_FxSlotUnit::clearMemoryFor (int type) noexcept
{
    // Everything beyond what has run since the last clear is still zero, so only that part is cleared.
    sharedMemory.clear (dirtyDelayLength, dirtyReverseLength);
    dirtyDelayLength = dirtyReverseLength = 0;
    units[type]->sharedMemoryCleared();
}

int KaFxLib_FxSlotUnit::memoryLeftFor (int type) const noexcept
{
    // The reverse memory only the reverse delay reads; it clears what is left there when it starts.
    return (KaFxLib_SharedDelayMemory::delayUse (type, workingRate) > 0 ? dirtyDelayLength : 0)
           + (KaFxLib_SharedDelayMemory::reverseUse (type, workingRate) > 0 ? dirtyReverseLength : 0);
}

int KaFxLib_FxSlotUnit::leftToClearFor (int type) const noexcept
{
    return memoryLeftFor (type) + units[type]->getLinesLeftToClear();
}

int KaFxLib_FxSlotUnit::budgetToClear (int type) const noexcept
{
    // The memories' share counts every channel.
    return juce::jmax (1, sharedMemory.getNumChannels()) * memoryLeftFor (type) + units[type]->getLinesLeftToClear();
}

void KaFxLib_FxSlotUnit::clearShare (int type, int budget) noexcept
{
    // From the top down, so that everything beyond the dirty lengths stays zero at every step.
    const int channels = juce::jmax (1, sharedMemory.getNumChannels());
    const bool delayToo = KaFxLib_SharedDelayMemory::delayUse (type, workingRate) > 0;
    const bool reverseToo = KaFxLib_SharedDelayMemory::reverseUse (type, workingRate) > 0;
    for (auto [dirty, reverse] : { std::pair{ &dirtyDelayLength, false }, std::pair{ &dirtyReverseLength, true } })
    {
        if (!delayToo || (reverse && !reverseToo) || budget <= 0)
            break;
        const int n = juce::jmin (*dirty, juce::jmax (1, budget / channels));
        sharedMemory.clearRange (reverse, *dirty - n, *dirty);
        *dirty -= n;
        budget -= n * channels;
    }

    if (budget > 0)
        units[type]->clearLinesShare (budget);
}

void KaFxLib_FxSlotUnit::clearTailsFor (int type) noexcept
{
    if (!runningOn)
        return;

    if (type <= lastMemoryType)
        clearMemoryFor (type);
    else if (type == reverbType)
        units[reverbType]->reset();
}

void KaFxLib_FxSlotUnit::clearTails() noexcept
{
    applyPendingChanges();
    clearTailsFor (runningType);
}
