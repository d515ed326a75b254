/*
 * Checks the envelope point editor: reading points from a value tree, mouse editing, sampling the
 * curve into a 1024-value table, handing that table to a KaMod_MPEnv engine, and naming on reset
 * and randomise. pointsTree builds the tree the field reads, a "parent" node whose children carry
 * xfactor, yfactor and breakflag. The Field fixture sizes the field to 400 x 200 and samples it by
 * rendering and then pumping messages, because the table is filled after a paint. describe prints
 * the points in stored order, so tests can compare whole point lists as one string.
 */
#include "gui/modulation/KaMPE_EnvPointsControlField.h"
#include "support/AllocationCounter.h"
#include "support/GuiRender.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include "engine/KaMod_MPEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// x and y are fractions of the field's width and height, with y measured from the top; isBreak
// becomes breakflag.
struct PointRow
{
    float x, y;
    bool isBreak;
};

juce::ValueTree pointsTree (std::initializer_list<PointRow> rows)
{
    juce::ValueTree tree ("parent");
    int i = 0;
    for (const auto& s : rows)
    {
        // Children are numbered from 1, as poinst1, poinst2 and so on, the same names getState
        // writes.
        juce::ValueTree child ("poinst" + juce::String (++i));
        child.setProperty ("xfactor", (double) s.x, nullptr);
        child.setProperty ("yfactor", (double) s.y, nullptr);
        child.setProperty ("breakflag", s.isBreak, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

/** A 400 x 200 field; `sample` paints it and runs the pending sampling. */
struct Field
{
    KaMPE_EnvPointsControlField field;

    Field() { field.setSize (400, 200); }

    void set (std::initializer_list<PointRow> rows) { field.setState (pointsTree (rows)); }

    // Returns a reference to the field's own table, which stays valid only while the field lives
    // and changes on the next sampling.
    const juce::Array<float>& sample()
    {
        juce::ignoreUnused (katest::renderComponent (field));
        katest::TestProcessor::pumpMessages (20);
        return field.getTable();
    }

    [[nodiscard]] juce::Point<float> centreOf (int index) const
    {
        // The point's component bounds give its centre in field pixels; the index must name an
        // existing point.
        return field.getPoint (index)->getBounds().toFloat().getCentre();
    }
};

juce::String describe (const KaMPE_EnvPointsControlField& f)
{
    juce::String s;
    for (int i = 0; i < f.getNumPoints(); ++i)
        s << "(" << f.getPoint (i)->xfactor << ", " << f.getPoint (i)->yfactor << (f.getPoint (i)->breakflag ? ", b) " : ", c) ");
    return s;
}
} // namespace

TEST (KaMPE_EnvPointsControlField, ANewFieldHasOnePointBottomLeftAndAZeroTable)
{
    Field f;
    ASSERT_EQ (f.field.getNumPoints(), 1);
    EXPECT_TRUE (f.field.getPoint (0)->breakflag);
    EXPECT_EQ (f.field.getPoint (0)->xfactor, 0.0f);
    EXPECT_EQ (f.field.getPoint (0)->yfactor, 1.0f);
    ASSERT_EQ (f.field.getTable().size(), 1024);
    for (auto v : f.field.getTable())
        ASSERT_EQ (v, 0.0f);

    // The lone point at yfactor 1 lies on the bottom edge, and the bottom maps to table value 0.
    const auto& table = f.sample();
    for (auto v : table)
        ASSERT_EQ (v, 0.0f) << "the flat curve at the bottom samples as zeros";
}

TEST (KaMPE_EnvPointsControlField, PopupClicksAddConvertAndDeletePoints)
{
    Field f;
    katest::SyntheticMouse mouse (f.field);

    // Only a popup click edits points; on a point it cycles break → curve → deleted, and on empty
    // ground it adds a break point.
    mouse.click ({ 200.0f, 100.0f });
    EXPECT_EQ (f.field.getNumPoints(), 1) << "a left click on empty ground adds nothing";

    mouse.popupClick (f.centreOf (0));
    EXPECT_EQ (f.field.getNumPoints(), 1);
    EXPECT_TRUE (f.field.getPoint (0)->breakflag) << "a single point is never converted or deleted";

    // The click at (200, 50) becomes the factors 200 / 400 = 0.5 and 50 / 200 = 0.25.
    mouse.popupClick ({ 200.0f, 50.0f });
    ASSERT_EQ (f.field.getNumPoints(), 2);
    auto* added = f.field.getPoint (1);
    EXPECT_TRUE (added->breakflag);
    EXPECT_FLOAT_EQ (added->xfactor, 0.5f);
    EXPECT_FLOAT_EQ (added->yfactor, 0.25f);
    EXPECT_EQ (added->getBounds().getCentre(), juce::Point<int> (200, 50)) << "centred on the click";

    mouse.popupClick ({ 200.0f, 50.0f });
    ASSERT_EQ (f.field.getNumPoints(), 2);
    EXPECT_FALSE (f.field.getPoint (1)->breakflag) << "a break point becomes a curve point";

    mouse.popupClick ({ 200.0f, 50.0f });
    EXPECT_EQ (f.field.getNumPoints(), 1) << "a curve point is deleted";
}

TEST (KaMPE_EnvPointsControlField, ADragKeepsThePointCentreInsideAndStoresItOnRelease)
{
    Field f;
    f.set ({ { 0.0f, 1.0f, true }, { 0.5f, 0.5f, true } });
    const float size = (float) f.field.getPointSize();
    ASSERT_EQ (size, 18.0f);
    katest::SyntheticMouse mouse (f.field);

    // The centre is clamped to 0.1 × 18 = 1.8 px inside each edge, so x ≈ 398.2 and y ≈ 1.8, and 9
    // − 1.8 = 7.2 px of the 18 px point stays outside.
    mouse.dragFromTo (f.centreOf (1), { 600.0f, -300.0f });
    const auto c = f.centreOf (1);
    EXPECT_NEAR (c.x, 400.0f - 0.1f * size, 1.0f) << "at most 40 % of the point hangs over the edge";
    EXPECT_NEAR (c.y, 0.1f * size, 1.0f);
    // The stored factors are the clamped centre divided by the field size, not the pointer
    // position.
    EXPECT_NEAR (f.field.getPoint (1)->xfactor, c.x / 400.0f, 1.0e-6f);
    EXPECT_NEAR (f.field.getPoint (1)->yfactor, c.y / 200.0f, 1.0e-6f);
}

// Two points overlap after a drag: the dragged one keeps its new place, the other its own.
TEST (KaMPE_EnvPointsControlField, AReleaseStoresTheDraggedPointNotTheFirstUnderThePointer)
{
    Field f;
    f.set ({ { 0.5f, 0.5f, true }, { 0.2f, 0.2f, true } });
    katest::SyntheticMouse mouse (f.field);

    // Point 1 starts at (80, 40) and is dropped at (202, 102), which gives 202 / 400 = 0.505 and
    // 102 / 200 = 0.51.
    mouse.dragFromTo (f.centreOf (1), f.centreOf (0) + juce::Point<float> (2.0f, 2.0f));
    EXPECT_NEAR (f.field.getPoint (1)->xfactor, 0.505f, 0.003f) << describe (f.field);
    EXPECT_NEAR (f.field.getPoint (1)->yfactor, 0.51f, 0.003f);
    EXPECT_FLOAT_EQ (f.field.getPoint (0)->xfactor, 0.5f) << "the point underneath keeps its factors";
    EXPECT_FLOAT_EQ (f.field.getPoint (0)->yfactor, 0.5f);

    // resized lays every point out again from its stored factors, so this checks that the drop was
    // stored in factors.
    f.field.resized();
    EXPECT_NEAR (f.centreOf (1).x, 202.0f, 1.0f) << "the dragged point stays where it was dropped";
}

TEST (KaMPE_EnvPointsControlField, APaintHandsTheSampledCurveToTheEngine)
{
    KaMod_MPEnv env (0);
    // The engine reads only the parameter ids listed here; a sync of 0 lets the free rate apply.
    env.paramIds.addArray ({ "m1_mpenv_frate", "m1_mpenv_srate", "m1_mpenv_sync" });
    env.initialize();
    env.parameterChanged ("m1_mpenv_frate", 1.0f); // 10 Hz
    env.parameterChanged ("m1_mpenv_sync", 0.0f);
    env.prepare ({ 48000.0, 512, 2 });

    Field f;
    f.field.setEngine (&env);
    // A straight ramp from the bottom-left to the top-right corner.
    f.set ({ { 0.0f, 1.0f, true }, { 1.0f, 0.0f, true } });
    const auto& table = f.sample();

    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR (table[i], (float) (i + 2) / 1029.0f, 2.0e-4f) << "sample " << i;
    EXPECT_NEAR (table[0], 0.00194f, 1.0e-5f);
    EXPECT_NEAR (table[512], 0.4995f, 1.0e-4f);
    EXPECT_NEAR (table[1023], 0.9961f, 1.0e-4f);

    juce::MemoryBlock held;
    held.fromBase64Encoding (env.getTableAsString());
    // 4096 bytes are 1024 floats of 4 bytes each, one per table entry.
    ASSERT_EQ (held.getSize(), 4096u);
    EXPECT_FLOAT_EQ (static_cast<const float*> (held.getData())[512], table[512]) << "the engine holds the table";

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    const KaModEngine_UnitBase::Context context (block);
    std::vector<float> out (512);
    float highest = 0.0f;
    // 200 blocks of 512 samples are 102400 samples, about 2.1 s at 48 kHz; each block is counted
    // on its own, so any allocation in process fails the test at the block where it happens.
    for (int b = 0; b < 200; ++b)
    {
        katest::AllocationCounter counter;
        env.process (out.data(), context, false, 0.0f, 512);
        ASSERT_EQ (counter.count(), 0u) << "block " << b;
        for (auto v : out)
            highest = juce::jmax (highest, v);
    }
    EXPECT_GT (highest, 0.95f) << "the audio side plays the new ramp";
}

TEST (KaMPE_EnvPointsControlField, EveryChangeOfThePointsReachesTheEngineWithoutAPaint)
{
    // Decodes the engine's base64 table back into floats, so the engine's copy can be compared
    // value by value.
    const auto tableOf = [] (KaMod_MPEnv& env)
    {
        juce::MemoryBlock held;
        held.fromBase64Encoding (env.getTableAsString());
        const auto* values = static_cast<const float*> (held.getData());
        return std::vector<float> (values, values + held.getSize() / sizeof (float));
    };
    const auto pasted = pointsTree ({ { 0.0f, 0.3f, true }, { 0.6f, 0.9f, false }, { 0.8f, 0.1f, true } }).toXmlString (juce::XmlElement::TextFormat().singleLine());

    const struct
    {
        const char* change;
        std::function<void (Field&)> apply;
    } cases[]{
        { "reset", [] (Field& f)
          { f.field.resetPoints(); } },
        { "randomise", [] (Field& f)
          { f.field.randomisePoints(); } },
        { "shift right", [] (Field& f)
          { f.field.shiftPoints (false); } },
        { "paste", [&] (Field& f)
          { ASSERT_TRUE (f.field.loadXmlString (pasted)); } },
        { "new state", [] (Field& f)
          { f.set ({ { 0.0f, 0.0f, true }, { 1.0f, 1.0f, true } }); } },
        { "point added", [] (Field& f)
          { katest::SyntheticMouse (f.field).popupClick ({ 300.0f, 20.0f }); } },
        { "point turned into a curve point", [] (Field& f)
          { katest::SyntheticMouse (f.field).popupClick (f.centreOf (1)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        KaMod_MPEnv env (0);
        Field f;
        f.field.setEngine (&env);
        f.set ({ { 0.0f, 1.0f, true }, { 0.5f, 0.2f, true } });
        katest::TestProcessor::pumpMessages (20);
        // Read before the change so that EXPECT_NE can show the change really reached the engine,
        // and not just that the table matches.
        const auto before = tableOf (env);

        c.apply (f);
        katest::TestProcessor::pumpMessages (20);

        // The same points in a field that paints.
        Field reference;
        // The reference field gets the same points but goes through a paint, so equal tables show
        // that the engine was fed without one.
        reference.field.setState (f.field.getState());
        const auto& expected = reference.sample();
        const auto table = tableOf (env);
        EXPECT_NE (table, before);
        EXPECT_EQ (table, std::vector<float> (expected.begin(), expected.end()));
    }

    // A field that was never laid out has no curve to give.
    KaMod_MPEnv env (0);
    // The engine is preloaded with 0.5 everywhere, so any write from the unsized field would show.
    env.setTable (juce::Array<float> (std::vector<float> (1024, 0.5f).data(), 1024));
    KaMPE_EnvPointsControlField unsized;
    unsized.setEngine (&env);
    unsized.randomisePoints();
    katest::TestProcessor::pumpMessages (20);
    EXPECT_EQ (tableOf (env), std::vector<float> (1024, 0.5f));
}

TEST (KaMPE_EnvPointsControlField, TheCurveStartsAndEndsAtTheStartLevel)
{
    // A last curve point bends the curve back to the first point's level at the right edge.
    Field curve;
    // A point's table value is 1 − yfactor, so the start at y 0.5 gives 0.5 at both ends.
    curve.set ({ { 0.0f, 0.5f, true }, { 0.5f, 0.1f, false } });
    const auto& t = curve.sample();
    EXPECT_NEAR (t[0], 0.5f, 0.01f);
    EXPECT_NEAR (t[1023], 0.5f, 0.01f);
    EXPECT_GT (t[512], 0.6f) << "pulled up toward the curve point";

    // A first point away from the left edge: the curve starts and ends at 0.
    Field away;
    // A single break point at (0.5, 0.2) gives 1 − 0.2 = 0.8 at mid-field and falls to 0 at both
    // edges.
    away.set ({ { 0.5f, 0.2f, true } });
    const auto& a = away.sample();
    EXPECT_NEAR (a[0], 0.0f, 0.01f);
    EXPECT_NEAR (a[1023], 0.0f, 0.01f);
    EXPECT_NEAR (a[511], 0.8f, 0.01f);
}

TEST (KaMPE_EnvPointsControlField, PointsTreeRoundTripsAndReadsMissingFlagsAsCurvePoints)
{
    Field f;
    f.set ({ { 0.0f, 1.0f, true }, { 0.25f, 0.5f, false }, { 0.75f, 0.125f, true } });
    const auto& tree = f.field.getState();
    EXPECT_TRUE (tree.hasType ("parent"));
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_TRUE (tree.getChild (2).hasType ("poinst3"));
    EXPECT_EQ ((double) tree.getChild (1)["xfactor"], 0.25);
    EXPECT_FALSE ((bool) tree.getChild (1)["breakflag"]);

    Field copy;
    copy.field.setState (tree);
    EXPECT_EQ (describe (copy.field), describe (f.field));

    // The children have arbitrary names and no breakflag; both are read as curve points.
    const auto xml = juce::parseXML (R"(<parent><a xfactor="0.1" yfactor="0.2"/><b xfactor="0.3" yfactor="0.4"/></parent>)");
    copy.field.fromValueTree (*xml);
    ASSERT_EQ (copy.field.getNumPoints(), 2);
    EXPECT_FALSE (copy.field.getPoint (0)->breakflag);
    EXPECT_FALSE (copy.field.getPoint (1)->breakflag);
}

// Left as it was, a document without points deleted every point and the next paint read past the end.
TEST (KaMPE_EnvPointsControlField, ADocumentWithoutPointsKeepsThePoints)
{
    Field f;
    f.set ({ { 0.0f, 1.0f, true }, { 0.6f, 0.3f, true } });
    const auto before = describe (f.field);

    // A "parent" with attributes but no children must leave the current points in place.
    f.field.fromValueTree (*juce::parseXML ("<parent presetname=\"x\"/>"));
    EXPECT_EQ (describe (f.field), before);
    EXPECT_FALSE (f.field.loadXmlString ("<parent/>"));
    EXPECT_FALSE (f.field.loadXmlString ("not xml"));
    f.field.setState (juce::ValueTree ("parent"));
    // Both an empty "parent" tree and an invalid ValueTree are expected to change nothing.
    f.field.setState (juce::ValueTree());
    EXPECT_EQ (describe (f.field), before);
    EXPECT_NEAR (f.sample()[1023], 0.0f, 0.02f) << "the curve still draws";
}

TEST (KaMPE_EnvPointsControlField, FactorsAreReadAsFiniteValuesInsideTheField)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // "1e999" overflows to infinity, so it reads as 0 like "inf"; 1.5 clamps to 1 and −0.25 to 0.
    const Case cases[] = { { "nan", 0.0f }, { "inf", 0.0f }, { "-inf", 0.0f }, { "1e999", 0.0f }, { "abc", 0.0f }, { "1.5", 1.0f }, { "-0.25", 0.0f }, { "0.375", 0.375f } };

    for (const auto& c : cases)
    {
        Field f;
        const auto text = juce::String ("<parent><poinst1 xfactor=\"") + c.text + "\" yfactor=\"" + c.text + "\" breakflag=\"1\"/></parent>";
        ASSERT_TRUE (f.field.loadXmlString (text)) << c.text;
        EXPECT_EQ (f.field.getPoint (0)->xfactor, c.expected) << c.text;
        EXPECT_EQ (f.field.getPoint (0)->yfactor, c.expected) << c.text;
    }
}

TEST (KaMPE_EnvPointsControlField, ShiftWrapsAndKeepsYInside)
{
    struct Case
    {
        bool towardLeft;
        float x, y, expectedX, expectedY;
    };
    const Case cases[] = {
        { false, 0.995f, 1.0f, 0.005f, 0.9999f },
        { true, 0.0f, 0.0f, 0.99f, 0.00001f },
        { true, 0.5f, 0.5f, 0.49f, 0.5f },
        { false, 0.5f, 0.5f, 0.51f, 0.5f },
    };
    for (const auto& c : cases)
    {
        Field f;
        f.set ({ { c.x, c.y, true } });
        f.field.shiftPoints (c.towardLeft);
        EXPECT_NEAR (f.field.getPoint (0)->xfactor, c.expectedX, 1.0e-6f) << c.x << (c.towardLeft ? " left" : " right");
        EXPECT_FLOAT_EQ (f.field.getPoint (0)->yfactor, c.expectedY) << c.y;
    }
}

TEST (KaMPE_EnvPointsControlField, ResetAndRandomiseNameThePoints)
{
    Field f;
    f.field.randomisePoints();
    f.field.resetPoints();
    ASSERT_EQ (f.field.getNumPoints(), 1);
    EXPECT_EQ (f.field.getPoint (0)->xfactor, 0.0f);
    EXPECT_EQ (f.field.getPoint (0)->yfactor, 1.0f);
    // Randomising first makes sure the reset replaces a full set of points and a random name.
    EXPECT_EQ (f.field.getPresetNameValue().toString(), "init*");

    const juce::String alphabet ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int fewest = 100, most = 0;
    juce::StringArray names;
    for (int run = 0; run < 200; ++run)
    {
        f.field.randomisePoints();
        const int n = f.field.getNumPoints();
        fewest = juce::jmin (fewest, n);
        most = juce::jmax (most, n);
        int breaks = 0;
        // Each run needs 2 to 11 break points and at least one curve point, but never more curve
        // points than break points.
        for (int i = 0; i < n; ++i)
            breaks += f.field.getPoint (i)->breakflag ? 1 : 0;
        ASSERT_GE (breaks, 2);
        ASSERT_LE (breaks, 11);
        ASSERT_GE (n - breaks, 1);
        ASSERT_LE (n - breaks, breaks);

        const auto name = f.field.getPresetNameValue().toString();
        // Eight characters from the alphabet, followed by the '*' that marks an unsaved name.
        ASSERT_EQ (name.length(), 9) << name;
        ASSERT_TRUE (name.endsWithChar ('*'));
        ASSERT_TRUE (name.dropLastCharacters (1).containsOnly (alphabet)) << name;
        names.addIfNotAlreadyThere (name);
    }
    EXPECT_GE (fewest, 3);
    EXPECT_LE (most, 22);
    // More than 150 distinct names in 200 runs shows the names change between runs.
    EXPECT_GT (names.size(), 150) << "names differ from run to run";
}

TEST (KaMPE_EnvPointsControlField, PointsSortStablyByCentre)
{
    Field f;
    f.set ({ { 0.5f, 0.2f, true }, { 0.5f, 0.8f, true }, { 0.5f, 0.5f, true }, { 0.1f, 0.5f, true } });
    // The order settles by the time of a paint, so sampling comes before describe.
    juce::ignoreUnused (f.sample());
    // Sorting is by x: the 0.1 point moves to the front, and the three points at x 0.5 keep the
    // order they were given in.
    EXPECT_EQ (describe (f.field), "(0.1, 0.5, b) (0.5, 0.2, b) (0.5, 0.8, b) (0.5, 0.5, b) ");
}
