/*
 * Tests KaMod_ModBufHandler::computeModulation, which weights two modulation buffers by two
 * depths, sums them and clips the result to [-1, 1]. An optional depth curve reshapes only the
 * depths: magnitude capped at 1, raised to the power 2.1, sign kept. The curve never touches the
 * signal values. The Consumer subclass exposes the depth-curve table so the last test can check
 * that every instance shares one ModDepExpData through juce::SharedResourcePointer, and that the
 * reference is released when an instance is destroyed.
 */
#include "filters/KaMod_ModBufHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct Consumer : KaMod_ModBufHandler
{
    // Returns the address of the shared object so tests can compare it across instances.
    const ModDepExpData* table() const { return &depthCurveTable.getObject(); }
};

float modulate (const KaMod_ModBufHandler& handler, float m1, float m2, float d1, float d2)
{
    // The value 99 is outside the clipped range, so a call that wrote nothing would show up in the
    // result.
    float out = 99.0f;
    handler.computeModulation (&m1, &m2, &out, 1, d1, d2);
    return out;
}

TEST (KaMod_ModBufHandler, SumsBothSlotsAndClipsWithTheCurveOff)
{
    struct Case
    {
        float m1, m2, d1, d2, expected;
    };
    // With the curve off, out = m1 * d1 + m2 * d2, then clipped. For example, 0.3 * 0.5 + 0.6 *
    // 0.5 = 0.45, and 0.5 * 0.4 + 0.25 * -0.8 cancels to 0.
    const Case cases[] = {
        { 0.3f, 0.6f, 0.5f, 0.5f, 0.45f },
        { 0.5f, 0.25f, 0.4f, -0.8f, 0.0f },
        { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },    // 2, clipped
        { 1.0f, -1.0f, -1.0f, 1.0f, -1.0f }, // -2, clipped
        { -0.7f, 0.0f, 0.5f, 1.0f, -0.35f },
    };

    Consumer consumer;
    for (const auto& c : cases)
        EXPECT_NEAR (modulate (consumer, c.m1, c.m2, c.d1, c.d2), c.expected, 1.0e-6f)
            << "m1 " << c.m1 << " m2 " << c.m2 << " d1 " << c.d1 << " d2 " << c.d2;
}

TEST (KaMod_ModBufHandler, CurveActsOnTheDepthsWithTheirSign)
{
    struct Case
    {
        float depth, expected;
    };
    // Each depth maps to sign (d) * min (|d|, 1)^2.1. The 1e-4 tolerance below leaves room for
    // reading that curve from the table rather than calling pow.
    const Case cases[] = {
        { 0.5f, std::pow (0.5f, 2.1f) }, // about 0.2333
        { -0.5f, -std::pow (0.5f, 2.1f) },
        { 1.0f, 1.0f },
        { -1.0f, -1.0f },
        { 0.0f, 0.0f },
        { 1.7f, 1.0f }, // read at 1, sign kept
        { -3.0f, -1.0f },
        { 0.8f, std::pow (0.8f, 2.1f) },
    };

    Consumer consumer;
    consumer.setDepthCurve (true);
    for (const auto& c : cases)
    {
        // The same depth is tried in each slot, with the other slot's signal and depth at zero, so
        // both slots must apply the curve identically.
        EXPECT_NEAR (modulate (consumer, 1.0f, 0.0f, c.depth, 0.0f), c.expected, 1.0e-4f) << "slot 1 depth " << c.depth;
        EXPECT_NEAR (modulate (consumer, 0.0f, 1.0f, 0.0f, c.depth), c.expected, 1.0e-4f) << "slot 2 depth " << c.depth;
    }
    EXPECT_NEAR (modulate (consumer, 1.0f, 0.0f, 0.5f, 0.0f), 0.2333f, 1.0e-4f);

    // The curve belongs to this object only, and switching it off restores the plain depths.
    Consumer other;
    EXPECT_FLOAT_EQ (modulate (other, 1.0f, 0.0f, 0.5f, 0.0f), 0.5f);
    consumer.setDepthCurve (false);
    EXPECT_FLOAT_EQ (modulate (consumer, 1.0f, 0.0f, 0.5f, 0.0f), 0.5f);
}

TEST (KaMod_ModBufHandler, CurveNeverScalesTheSignals)
{
    Consumer consumer;
    consumer.setDepthCurve (true);
    // A depth of 1 maps to 1 under the curve, so the output must equal m1 exactly. A curve applied
    // to the signals would change 0.25 and 0.5.
    std::vector<float> m1{ 0.0f, 0.25f, 0.5f, -0.5f }, m2 (4, 0.0f), out (4);
    consumer.computeModulation (m1.data(), m2.data(), out.data(), 4, 1.0f, 0.0f);
    for (size_t i = 0; i < m1.size(); ++i)
        EXPECT_FLOAT_EQ (out[i], m1[i]);
}

TEST (KaMod_ModBufHandler, ZeroSamplesWritesNothing)
{
    Consumer consumer;
    float m = 1.0f, out = 42.0f;
    // With zero samples the output pointer is never written, so the sentinel 42 survives.
    consumer.computeModulation (&m, &m, &out, 0, 1.0f, 1.0f);
    EXPECT_EQ (out, 42.0f);
}

TEST (KaMod_ModBufHandler, AllConsumersShareOneTableThatLivesAsLongAsTheyDo)
{
    juce::SharedResourcePointer<ModDepExpData> probe;
    // The baseline includes the probe's own reference and any others already alive, so only the
    // change is checked.
    const int baseline = probe.getReferenceCount();

    auto a = std::make_unique<Consumer>();
    auto b = std::make_unique<Consumer>();
    auto c = std::make_unique<Consumer>();
    EXPECT_EQ (probe.getReferenceCount(), baseline + 3);
    EXPECT_EQ (a->table(), &probe.getObject());
    EXPECT_EQ (b->table(), c->table());

    // The instances are released in an order different from their creation, and the count still
    // returns to the baseline.
    b.reset();
    a.reset();
    c.reset();
    EXPECT_EQ (probe.getReferenceCount(), baseline);
}
} // namespace
