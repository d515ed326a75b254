/*
 * Tests the shared filter-mode base through a minimal two-target engine. Depth parameters named by
 * target prefix and slot map onto ModTarget depths and activity. renderModulation writes each
 * active target's clamped sum into the caller's target channels and zeroes the inactive ones. The
 * 2x half-band oversampler's fractional latency is reported as whole samples. initialize must run
 * first in each test, since it registers the depth ids and builds the oversampler the tests read.
 */
#include "filters/KaTrivex_FilterMode_Base.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// The smallest engine: two targets "a" and "b", 2x oversampled like the real ones.
struct TwoTargetEngine : KaTrivex_FilterMode_Base
{
    void initialize() override
    {
        // Builds a 2-channel, 512-sample oversampler before any prepare call, so getOversampler is
        // already non-null right after initialize.
        setupOversampling (2, oversamplingFactor, false, 512);
        addDepthIds (depthIds, "a", 0, 0);
        addDepthIds (depthIds, "b", 1, 0);
    }
    void prepare (const juce::dsp::ProcessSpec& s) override
    {
        spec = s;
        // Rebuilds the oversampler for the spec's channel count and block size; the latency test
        // checks the reported latency is still 2 afterwards.
        setupOversampling ((int) s.numChannels, oversamplingFactor, false, (int) s.maximumBlockSize);
    }
    // Ids that were never registered, such as c_mod1, find nothing and leave both targets as they
    // were.
    void parameterChanged (const juce::String& id, float value) override { applyDepth (depthIds.find (id), value, targets.data(), 2); }
    void setModTargetBuffers (float* const* channels, int numSamples, int numChannels) override
    {
        // Views the caller's channel pointers without copying them, so that buffer must outlive
        // each later renderModulation call.
        targetBlock = juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, 0, (size_t) numSamples);
    }
    void renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept override
    {
        renderTargets (modBuffer, numSamples, targets.data(), 2);
    }
    // The int cast truncates the 2.3396-sample half-band delay to 2.
    int getLatencySamples() noexcept override { return (int) oversampler->getLatencyInSamples(); }

    std::array<ModTarget, 2> targets;
    KaParamIdIndex depthIds;
    KaHalfBandOversampler* getOversampler() const { return oversampler.get(); }
};

TEST (KaTrivex_FilterMode_Base, DepthParametersMapToTargetsAndActivity)
{
    TwoTargetEngine engine;
    engine.initialize();

    // Defaults (0.5 and 0.5) leave a target inactive.
    engine.parameterChanged ("a_mod1", 0.5f);
    engine.parameterChanged ("a_mod2", 0.5f);
    EXPECT_FALSE (engine.targets[0].active);

    // A value v gives depth 2v - 1: 0.75 gives 0.5, 0.5 gives 0 and 0 gives -1. Any non-zero depth
    // makes the target active.
    engine.parameterChanged ("a_mod1", 0.75f);
    EXPECT_TRUE (engine.targets[0].active);
    EXPECT_FLOAT_EQ (engine.targets[0].depth1, 0.5f);
    EXPECT_FLOAT_EQ (engine.targets[0].depth2, 0.0f);

    engine.parameterChanged ("b_mod2", 0.0f);
    EXPECT_FLOAT_EQ (engine.targets[1].depth2, -1.0f);
    EXPECT_TRUE (engine.targets[1].active);
    engine.parameterChanged ("b_mod2", 0.5f);
    EXPECT_FALSE (engine.targets[1].active);

    engine.parameterChanged ("c_mod1", 1.0f); // not ours: ignored
    EXPECT_FLOAT_EQ (engine.targets[0].depth1, 0.5f);
}

TEST (KaTrivex_FilterMode_Base, RenderModulationFillsActiveTargetsAndZeroesTheRest)
{
    TwoTargetEngine engine;
    engine.initialize();

    juce::AudioBuffer<float> targetBuffer (10, 8);
    for (int ch = 0; ch < 10; ++ch)
        juce::FloatVectorOperations::fill (targetBuffer.getWritePointer (ch), 7.0f, 8);
    engine.setModTargetBuffers (targetBuffer.getArrayOfWritePointers(), 8, 10);

    juce::AudioBuffer<float> modBuffer (2, 9);
    for (int i = 0; i < 9; ++i)
    {
        modBuffer.setSample (0, i, 0.1f * (float) i);
        modBuffer.setSample (1, i, 0.5f);
    }

    // Target a at sample i is 1 x 0.1i + (-0.5) x 0.5 = 0.1i - 0.25, clamped to [-1, 1]. Only the
    // first 8 of the 9 mod samples are compared.
    engine.parameterChanged ("a_mod1", 1.0f);  // depth 1 = 1
    engine.parameterChanged ("a_mod2", 0.25f); // depth 2 = -0.5
    engine.renderModulation (modBuffer, 8);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (targetBuffer.getSample (0, i), juce::jlimit (-1.0f, 1.0f, 0.1f * (float) i - 0.25f), 1.0e-6f) << i;
        EXPECT_EQ (targetBuffer.getSample (1, i), 0.0f) << i;
    }
    EXPECT_EQ (targetBuffer.getSample (2, 0), 7.0f) << "channels beyond the engine's targets are not its own";
}

TEST (KaTrivex_FilterMode_Base, TwoTimesHalfBandOversamplerReportsTwoWholeSamples)
{
    TwoTargetEngine engine;
    engine.initialize();
    ASSERT_NE (engine.getOversampler(), nullptr);
    EXPECT_EQ (engine.getOversampler()->getOversamplingFactor(), 2u);
    EXPECT_NEAR (engine.getOversampler()->getLatencyInSamples(), 2.3396f, 1.0e-3f);
    EXPECT_EQ (engine.getLatencySamples(), 2);

    // Each set-up replaces the oversampler; the latency rule holds at every block size.
    engine.prepare ({ 96000.0, 64, 2 });
    EXPECT_EQ (engine.getLatencySamples(), 2);
}

TEST (KaTrivex_FilterMode_Base, BaseOperationsAreNeutral)
{
    TwoTargetEngine engine;
    engine.initialize();
    engine.setBpm (120.0f);
    engine.reset();
    EXPECT_EQ (engine.KaTrivex_FilterMode_Base::getLatencySamples(), 0);
    EXPECT_EQ (engine.oversamplingFactor, 1);
}
} // namespace
