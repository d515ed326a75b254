/*
 * Implements the shared parts of the filter-mode base: do-nothing defaults, oversampler setup and
 * the bookkeeping for modulation depths. `applyDepth` turns a depth parameter into a slot depth on
 * a ModTarget and keeps `activeTargets` counting the targets with a nonzero depth.
 * `renderTargetChannels` fills each target's channel of the shared target buffer with computed
 * modulation or with zeros, and remembers which channels already hold zeros so that later blocks
 * can skip them.
 */
#include "filters/KaTrivex_FilterMode_Base.h"

#include "platform/KaVectorOps.h"

int KaTrivex_FilterMode_Base::ModTarget::setDepth (int slot, float depth) noexcept
{
    (slot == 0 ? depth1 : depth2).store (depth, std::memory_order_relaxed);
    const bool nowActive = depth1.load (std::memory_order_relaxed) != 0.0f || depth2.load (std::memory_order_relaxed) != 0.0f;
    // `exchange` returns the previous flag, so the result is 0 when nothing changed. For example,
    // setting depth1 to 0.3 while depth2 is 0 and the target was inactive returns 1, and setting
    // depth1 back to 0 returns -1.
    if (active.exchange (nowActive, std::memory_order_relaxed) == nowActive)
        return 0;
    return nowActive ? 1 : -1;
}

KaTrivex_FilterMode_Base::~KaTrivex_FilterMode_Base() = default;

void KaTrivex_FilterMode_Base::setBpm (float) noexcept {}

void KaTrivex_FilterMode_Base::reset() noexcept {}

void KaTrivex_FilterMode_Base::process (juce::dsp::ProcessContextReplacing<float>&, const juce::AudioBuffer<float>&, float, bool, int) noexcept {}

void KaTrivex_FilterMode_Base::setModTargetBuffers (float* const*, int, int) {}

int KaTrivex_FilterMode_Base::getLatencySamples() noexcept { return 0; }

void KaTrivex_FilterMode_Base::setupOversampling (int numChannels, int factor, bool maxQuality, int maxBlockSize)
{
    // Channel count and block size are raised to at least 1.
    oversampler = std::make_unique<KaHalfBandOversampler> ((size_t) juce::jmax (1, numChannels), (size_t) factor, maxQuality);
    oversampler->initProcessing ((size_t) juce::jmax (1, maxBlockSize));
}

void KaTrivex_FilterMode_Base::addDepthIds (KaParamIdIndex& index, const juce::String& targetId, int target, int firstDepth)
{
    // For example, target 2 with firstDepth 10 maps "_mod1" to 14 and "_mod2" to 15.
    index.add (targetId + "_mod1", firstDepth + 2 * target);
    index.add (targetId + "_mod2", firstDepth + 2 * target + 1);
}

void KaTrivex_FilterMode_Base::applyDepth (int depth, float value, ModTarget* targets, int numTargets) noexcept
{
    // depth / 2 selects the target and depth % 2 the slot. A value of 0.5 gives depth 0, 1 gives
    // 1, and 0 gives -1.
    if (juce::isPositiveAndBelow (depth, 2 * numTargets))
        if (const int change = targets[depth / 2].setDepth (depth % 2, 2.0f * value - 1.0f); change != 0)
            activeTargets.fetch_add (change, std::memory_order_relaxed);
}

void KaTrivex_FilterMode_Base::renderTargetChannels (const juce::AudioBuffer<float>& modBuffer, int numSamples, const ModTarget* targets, int numTargets) noexcept
{
    const int numChannels = juce::jmin (numTargets, (int) targetBlock.getNumChannels());
    const int length = (int) targetBlock.getNumSamples();
    const int n = juce::jmin (numSamples, length, modBuffer.getNumSamples());

    // Without two modulation channels, every target is treated as inactive and cleared.
    const bool haveModulation = modBuffer.getNumChannels() >= 2;
    // With more targets than maxClearTargets, the untracked channels cannot be known to be zero,
    // so the block never counts as all clear.
    bool allClear = numChannels <= maxClearTargets;
    for (int t = 0; t < numChannels; ++t)
    {
        const bool known = t < maxClearTargets;
        const bool active = haveModulation && targets[t].active.load (std::memory_order_relaxed);
        // Skips a channel that this engine has already cleared and that is still inactive.
        if (!active && known && clearTargets[(size_t) t])
            continue;

        float* out = targetBlock.getChannelPointer ((size_t) t);
        if (active)
        {
            computeModulation (modBuffer.getReadPointer (0),
                               modBuffer.getReadPointer (1),
                               out,
                               n,
                               targets[t].depth1.load (std::memory_order_relaxed),
                               targets[t].depth2.load (std::memory_order_relaxed));
            if (known)
                clearTargets[(size_t) t] = false;
            allClear = false;
        }
        else
        {
            // The whole channel length is cleared, not just n samples, so the channel stays known
            // to be zero in later, longer blocks.
            kavec::clear (out, length);
            if (known)
                clearTargets[(size_t) t] = true;
        }
    }
    everyTargetClear = allClear;
}

