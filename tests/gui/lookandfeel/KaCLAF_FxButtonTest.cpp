/*
 * Checks KaCLAF_FxButton, which splits a button into two slanted halves. Each half carries a word
 * looked up from the button's text, and the toggle state chooses which half is filled. The
 * look-and-feel computes its geometry and words while painting and keeps them, so the tests call
 * record() before reading getters such as getLeftTextArea or getLeftWord. FxRig colours one button
 * from KaTrivex_CommonColor's base colour. pathPoints flattens a path's element points so the
 * polygon corners can be compared in order. The last test shares one look-and-feel between three
 * buttons and compares every paint with a fresh instance's image.
 */
#include "gui/lookandfeel/KaCLAF_FxButton.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// An effect slot's option button as its panel colours it from the default base colour.
struct FxRig : katest::LookAndFeelRig<KaCLAF_FxButton>
{
    // The outline colour is the base colour at alpha 0x3f. It is passed as the off colour, so
    // unfilled halves are drawn with it.
    const juce::Colour base = KaTrivex_CommonColor().getBaseColour();
    const juce::Colour on = katest::designBrighter (base, 0.4f).withAlpha ((juce::uint8) 0x8c);
    const juce::Colour frame = base.withAlpha ((juce::uint8) 0x3f);
    const juce::Colour textOn = juce::Colour (0xff080808);
    const juce::Colour textOff = base.withAlpha ((juce::uint8) 0x4f);

    FxRig (const juce::String& key, int w = 60, int h = 20)
        : LookAndFeelRig (key, w, h)
    {
        setButtonColours (frame, on, textOff, textOn);
    }
};

// Collects every point of every path element in path order. Control points are included, so only
// straight-line paths compare cleanly.
std::vector<juce::Point<float>> pathPoints (const juce::Path& p)
{
    std::vector<juce::Point<float>> points;
    for (const auto& e : katest::pathElements (p))
        for (auto pt : e.points)
            points.push_back (pt);
    return points;
}
} // namespace

//==============================================================================
TEST (KaCLAF_FxButton, GeometryTable)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> left, right;
    };
    const Case cases[]{
        { 60, 20, { 1, 1, 25, 18 }, { 32, 1, 27, 18 } },  // W 58, split (34.8, 1) to (23.2, 19), inset 9
        { 100, 30, { 1, 1, 43, 28 }, { 54, 1, 45, 28 } }, // W 98, split (58.8, 1) to (39.2, 29), inset 15
        { 2, 20, { 0, 1, 1, 18 }, { 0, 1, 1, 18 } },      // W 0: both halves the strip from x 0 to 1
    };
    for (auto c : cases)
    {
        // The geometry exists only after a paint, so each case records once before reading the
        // cache.
        FxRig rig ("sync", c.w, c.h);
        (void) rig.record();
        EXPECT_EQ (rig.laf.getCachedBounds(), juce::Rectangle<int> (0, 0, c.w, c.h));
        EXPECT_EQ (rig.laf.getLeftTextArea(), c.left) << c.w << " x " << c.h;
        EXPECT_EQ (rig.laf.getRightTextArea(), c.right) << c.w << " x " << c.h;
    }

    FxRig rig ("sync");
    (void) rig.record();
    // The split's top x is 0.6 W and its bottom x is 0.4 W, with W the inner width: 0.6 × 58 =
    // 34.8 and 0.4 × 58 = 23.2. Both halves share that slanted edge.
    const std::vector<juce::Point<float>> left{ { 1, 1 }, { 34.8f, 1 }, { 23.2f, 19 }, { 1, 19 }, { 1, 1 } };
    const std::vector<juce::Point<float>> right{ { 34.8f, 1 }, { 59, 1 }, { 59, 19 }, { 23.2f, 19 }, { 34.8f, 1 } };
    // Pointers let one loop walk both halves and name the failing half in the message.
    for (auto [path, expected] : { std::pair (&rig.laf.getLeftPath(), &left), std::pair (&rig.laf.getRightPath(), &right) })
    {
        const auto points = pathPoints (*path);
        ASSERT_EQ (points.size(), expected->size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_LT (points[i].getDistanceFrom ((*expected)[i]), 1.0e-5f) << (path == &rig.laf.getLeftPath() ? "left " : "right ") << i;
    }
    EXPECT_EQ (katest::pathElements (rig.laf.getLeftPath()).back().type, katest::PathElement::Type::close);
}

TEST (KaCLAF_FxButton, KeysTimesToggleTable)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    struct Case
    {
        const char* key;
        const char* left;
        const char* right;
    };
    // Keys must match exactly. "Sync" with a capital letter, a trailing space, or any unknown key
    // gives "---" in both halves.
    const Case cases[]{
        { "offon", "OFF", "ON" },
        { "lphp", "LP", "HP" },
        { "sync", "Free", "Sync" },
        { "width", "---", "Width" },
        { "sprd", "---", "Sprd" },
        { "+-", "+", "-" },
        { "Sync", "---", "---" },
        { "sync ", "---", "---" },
        { "---", "---", "---" },
        { "", "---", "---" },
    };
    for (auto c : cases)
        for (auto on : { false, true })
        {
            const auto name = juce::String ("'") + c.key + "' " + (on ? "on" : "off");
            FxRig rig (c.key);
            rig.widget.setToggleState (on, juce::dontSendNotification);
            const auto rec = rig.record();

            // wordsFor is static, so the lookup is checked on its own as well as through a paint.
            EXPECT_EQ (KaCLAF_FxButton::wordsFor (c.key), std::make_pair (juce::String (c.left), juce::String (c.right))) << name;

            // The half of the toggle state is filled, the other outlined.
            ASSERT_EQ (rec.fills.size(), 2u) << name;
            const auto& leftHalf = rec.fills[0];
            const auto& rightHalf = rec.fills[1];
            // When off, the left half is filled with the on colour. When on, the right half is,
            // and the other half is outlined with the frame colour.
            EXPECT_EQ (leftHalf.colour(), on ? rig.frame : rig.on) << name;
            EXPECT_EQ (rightHalf.colour(), on ? rig.on : rig.frame) << name;
            const auto& filled = on ? rightHalf : leftHalf;
            // The filled half's top edge is exactly at the frame line y = 1. A stroke would spread
            // above it.
            EXPECT_NEAR (filled.bounds.getY(), 1.0f, 1.0e-4f) << name << ": a fill, not a stroke";

            ASSERT_EQ (rec.texts.size(), 2u) << name;
            EXPECT_EQ (rec.texts[0].text, c.left) << name;
            EXPECT_EQ (rec.texts[1].text, c.right) << name;
            // The filled half's word takes the on text colour, and the outlined half's word takes
            // the off text colour.
            EXPECT_EQ (rec.texts[0].colour, on ? rig.textOff : rig.textOn) << name;
            EXPECT_EQ (rec.texts[1].colour, on ? rig.textOn : rig.textOff) << name;
            const auto height = juce::String (c.key) == "+-" ? 14.4f : 10.44f; // 0.8 or 0.58 x 18
            for (const auto& t : rec.texts)
            {
                EXPECT_EQ (t.font.getTypefaceName(), "Bold") << name;
                EXPECT_TRUE (t.font.isBold()) << name;
                EXPECT_NEAR (t.font.getHeight(), height, 1.0e-4f) << name;
            }
            // Tolerances of 0.6 allow for rounding of glyph bounds while still placing each word
            // inside its own text area.
            EXPECT_NEAR (rec.texts[0].bounds.getCentreX(), 13.5f, 0.6f) << name << ": centred in (1, 1, 25, 18)";
            EXPECT_NEAR (rec.texts[1].bounds.getCentreX(), 45.5f, 0.6f) << name << ": centred in (32, 1, 27, 18)";
            // The look-and-feel keeps the words of its last enabled paint.
            EXPECT_EQ (rig.laf.getLeftWord(), c.left);
            EXPECT_EQ (rig.laf.getRightWord(), c.right);
        }
}

TEST (KaCLAF_FxButton, DisabledShowsDashesInBothOutlinedHalvesAndKeepsTheWords)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    for (auto on : { false, true })
    {
        FxRig rig ("sync");
        rig.widget.setToggleState (on, juce::dontSendNotification);
        (void) rig.record();
        ASSERT_EQ (rig.laf.getLeftWord(), "Free");

        const auto rec = rig.record (WidgetState::disabled);
        ASSERT_EQ (rec.fills.size(), 2u);
        EXPECT_EQ (rec.fills[0].colour(), rig.frame);
        EXPECT_EQ (rec.fills[1].colour(), rig.frame);
        // Both halves are outlined when disabled. The top of the stroke's bounds sits above y = 1,
        // unlike the enabled fill.
        EXPECT_LT (rec.fills[0].bounds.getY(), 1.0f) << "a stroke reaches above the frame line";
        ASSERT_EQ (rec.texts.size(), 2u);
        for (const auto& t : rec.texts)
        {
            EXPECT_EQ (t.text, "---");
            EXPECT_EQ (t.colour, rig.textOff);
            EXPECT_NEAR (t.font.getHeight(), 10.44f, 1.0e-4f);
        }
        EXPECT_EQ (rig.laf.getLeftWord(), "Free") << "a disabled paint leaves the words";
        EXPECT_EQ (rig.laf.getRightWord(), "Sync");
    }

    // Disabled through its parent (the slot switched off).
    juce::Component slot;
    FxRig rig ("lphp");
    slot.addAndMakeVisible (rig.widget);
    // Disabling the parent disables the button too, through juce::Component::isEnabled, and the
    // look-and-feel reacts the same way.
    slot.setEnabled (false);
    const auto rec = rig.record();
    ASSERT_EQ (rec.texts.size(), 2u);
    EXPECT_EQ (rec.texts[0].text, "---");
    // Detaches the button from the parent before the end of the test.
    slot.removeChildComponent (&rig.widget);
}

TEST (KaCLAF_FxButton, NoHoverOrPressFeedback)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    FxRig rig ("lphp");
    // Neither hover nor press changes a single pixel, so the rest image serves as the reference
    // for both.
    const auto rest = rig.render (WidgetState::rest);
    EXPECT_TRUE (katest::imagesEqual (rig.render (WidgetState::hover), rest));
    EXPECT_TRUE (katest::imagesEqual (rig.render (WidgetState::pressed), rest));
}

TEST (KaCLAF_FxButton, SharedCacheRebuildsForEachSizeAndMatchesAFreshInstance)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaCLAF_FxButton shared;
    // Two sizes and both toggle states. The third button repeats the first one's size with a
    // different key.
    const std::tuple<const char*, int, int, bool> specs[]{ { "sync", 60, 20, false }, { "+-", 100, 30, true }, { "width", 60, 20, true } };
    juce::TextButton buttons[3];
    juce::Image alone[3];
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& [key, w, h, on] = specs[i];
        FxRig fresh (key, w, h);
        fresh.widget.setToggleState (on, juce::dontSendNotification);
        // Each reference image comes from a fresh rig whose look-and-feel painted only that one
        // button.
        alone[i] = fresh.render();

        buttons[i].setButtonText (key);
        buttons[i].setSize (w, h);
        buttons[i].setToggleState (on, juce::dontSendNotification);
        buttons[i].setLookAndFeel (&shared);
        for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId, juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
            buttons[i].setColour (id, fresh.widget.findColour (id));
    }

    // The order alternates sizes and repeats a button twice in a row. This covers both a rebuild
    // after another size and a paint with the cache already at the right size.
    for (int n : { 0, 1, 0, 2, 1, 1, 0 })
    {
        const auto i = (size_t) n;
        const auto rec = katest::recordComponent (buttons[i]);
        EXPECT_TRUE (katest::imagesEqual (rec.image, alone[i])) << "button " << i;
        // The cache holds the bounds of whichever button was painted last.
        EXPECT_EQ (shared.getCachedBounds(), buttons[i].getLocalBounds());
        for (const auto& t : rec.texts)
            EXPECT_TRUE (buttons[i].getLocalBounds().toFloat().contains (t.bounds.getCentre())) << "button " << i << " " << t.text;
    }
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}
