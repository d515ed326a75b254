/*
 * Checks each kavec routine against a scalar per-element reference over 37 floats, both into a
 * separate buffer and in place on the first operand. Each VectorCase adapts one routine to a
 * common three-input signature and pairs it with a lambda giving the expected element.
 * INSTANTIATE_TEST_SUITE_P runs both parameterised tests over every case, naming each by its name
 * field. maxValue and accumulation into c get their own tests.
 */
#include "platform/KaVectorOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Odd length so any vectorised body also runs its scalar tail.
constexpr int n = 37;

// Gives n values start, start + step, and so on; ramp(-3, 0.17) runs from -3 to 3.12, so clip and
// abs see both signs and both clip limits.
std::vector<float> ramp (float start, float step)
{
    std::vector<float> v (n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = start + step * (float) i;
    return v;
}

struct VectorCase
{
    const char* name;
    std::function<void (const float* a, const float* b, const float* c, float* dst)> op;
    std::function<float (float a, float b, float c)> reference;
};

// gtest calls this to print a parameter, so failures show the case name instead of the struct's
// raw bytes.
void PrintTo (const VectorCase& c, std::ostream* os) { *os << c.name; }

class KaVectorOpsTest : public testing::TestWithParam<VectorCase>
{
};

TEST_P (KaVectorOpsTest, MatchesPlainLoop)
{
    const auto& tc = GetParam();
    const auto a = ramp (-3.0f, 0.17f), b = ramp (2.0f, -0.09f), c = ramp (0.5f, 0.03f);
    // One extra slot preset to 99 acts as a sentinel; a routine that writes element n changes it.
    std::vector<float> dst (n + 1, 99.0f);

    tc.op (a.data(), b.data(), c.data(), dst.data());

    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ (dst[(size_t) i], tc.reference (a[(size_t) i], b[(size_t) i], c[(size_t) i])) << tc.name << " at " << i;
    EXPECT_EQ (dst[n], 99.0f) << tc.name << " wrote past the end";
}

TEST_P (KaVectorOpsTest, WorksInPlaceOnFirstOperand)
{
    const auto& tc = GetParam();
    auto a = ramp (-3.0f, 0.17f);
    const auto original = a;
    const auto b = ramp (2.0f, -0.09f), c = ramp (0.5f, 0.03f);

    // dst aliases a, so results are checked against the copy saved in original rather than the
    // overwritten a.
    tc.op (a.data(), b.data(), c.data(), a.data());

    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ (a[(size_t) i], tc.reference (original[(size_t) i], b[(size_t) i], c[(size_t) i])) << tc.name << " at " << i;
}

// Unused inputs are left unnamed; clear and fill ignore every input, so their references return a
// constant.
const VectorCase cases[] = {
    { "clear", [] (const float*, const float*, const float*, float* d) { kavec::clear (d, n); }, [] (float, float, float) { return 0.0f; } },
    { "fill", [] (const float*, const float*, const float*, float* d) { kavec::fill (d, 0.75f, n); }, [] (float, float, float) { return 0.75f; } },
    { "clip", [] (const float* a, const float*, const float*, float* d) { kavec::clip (a, -1.0f, 2.5f, d, n); }, [] (float a, float, float) { return std::clamp (a, -1.0f, 2.5f); } },
    { "multiplyByScalar", [] (const float* a, const float*, const float*, float* d) { kavec::multiplyByScalar (a, -1.5f, d, n); }, [] (float a, float, float) { return a * -1.5f; } },
    { "addScalar", [] (const float* a, const float*, const float*, float* d) { kavec::addScalar (a, 0.25f, d, n); }, [] (float a, float, float) { return a + 0.25f; } },
    { "multiply", [] (const float* a, const float* b, const float*, float* d) { kavec::multiply (a, b, d, n); }, [] (float a, float b, float) { return a * b; } },
    { "add", [] (const float* a, const float* b, const float*, float* d) { kavec::add (a, b, d, n); }, [] (float a, float b, float) { return a + b; } },
    { "subtractAMinusB", [] (const float* a, const float* b, const float*, float* d) { kavec::subtractAMinusB (a, b, d, n); }, [] (float a, float b, float) { return a - b; } },
    { "multiplyAdd", [] (const float* a, const float* b, const float* c, float* d) { kavec::multiplyAdd (a, b, c, d, n); }, [] (float a, float b, float c) { return a * b + c; } },
    { "multiplyByScalarAdd", [] (const float* a, const float*, const float* c, float* d) { kavec::multiplyByScalarAdd (a, 0.3f, c, d, n); }, [] (float a, float, float c) { return a * 0.3f + c; } },
    { "abs", [] (const float* a, const float*, const float*, float* d) { kavec::abs (a, d, n); }, [] (float a, float, float) { return std::abs (a); } },
    { "maximum", [] (const float* a, const float* b, const float*, float* d) { kavec::maximum (a, b, d, n); }, [] (float a, float b, float) { return std::max (a, b); } },
};

INSTANTIATE_TEST_SUITE_P (Routines, KaVectorOpsTest, testing::ValuesIn (cases), [] (const auto& p) { return std::string (p.param.name); });

TEST (KaVectorOps, MaxValueFindsLargestAndHandlesEmpty)
{
    const auto a = ramp (-3.0f, 0.17f);
    // The ramp rises, so the largest value is its last element, -3 + 0.17 × 36 = 3.12.
    EXPECT_FLOAT_EQ (kavec::maxValue (a.data(), n), -3.0f + 0.17f * (n - 1));
    // An empty range yields the lowest finite float, which any real element would exceed.
    EXPECT_EQ (kavec::maxValue (a.data(), 0), std::numeric_limits<float>::lowest());
}

TEST (KaVectorOps, MultiplyAddAccumulatesIntoC)
{
    // acc starts as all 1s, a as 0, 1, 2, … and b as all 2s, so element i becomes 2i + 1, e.g. 11
    // at i = 5. Here c and dst are the same buffer.
    auto acc = ramp (1.0f, 0.0f);
    const auto a = ramp (0.0f, 1.0f), b = ramp (2.0f, 0.0f);
    kavec::multiplyAdd (a.data(), b.data(), acc.data(), acc.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ (acc[(size_t) i], 2.0f * (float) i + 1.0f);
}
} // namespace
