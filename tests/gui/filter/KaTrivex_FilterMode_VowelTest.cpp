/*
 * Tests the vowel filter-mode page, which holds three unit panels side by side over one parameter
 * state. The tests cover how the page splits its width into thirds with dividers between them and
 * how a new base colour reaches all three units. A binding audit and a gallery sheet of a default
 * page and a changed page follow.
 */
#include "gui/filter/KaTrivex_FilterMode_Vowel.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

// Converts a plain value to the parameter's normalised range and sends it as a host change; the id
// must name a parameter in state.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace

TEST (KaTrivex_FilterMode_Vowel, UnitsInThirdsWithTheRemainderToTheThird)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Vowel page (*tp.processor.parameterState);

    struct Case
    {
        int w, h;
        R first, second, third;
    };
    // Each third is width / 3 in integers, each unit is inset by 2, and the last unit runs to
    // width - 1. At 681 the thirds are 227, giving units at x 2, 229 and 456 with widths 223, 223
    // and 224; at 301 the thirds are 100.
    const Case cases[]{
        { 681, 264, R (2, 2, 223, 260), R (229, 2, 223, 260), R (456, 2, 224, 260) },
        { 301, 100, R (2, 2, 96, 96), R (102, 2, 96, 96), R (202, 2, 98, 96) }, // third ends at x 300
        { 2, 3, R (2, 2, 0, 0), R (2, 2, 0, 0), R (1, 2, 0, 0) },
        { 0, 0, R (2, 2, 0, 0), R (2, 2, 0, 0), R (-1, 2, 0, 0) },
    };
    for (const auto& c : cases)
    {
        page.setSize (c.w, c.h);
        EXPECT_EQ (page.getUnit (0).getBounds(), c.first) << c.w;
        EXPECT_EQ (page.getUnit (1).getBounds(), c.second) << c.w;
        EXPECT_EQ (page.getUnit (2).getBounds(), c.third) << c.w;
    }

    page.setSize (681, 264);
    // The path's bounds run from x 227 to 454 over the full height 264, and countSubPaths shows
    // two separate lines rather than one joined stroke.
    EXPECT_EQ (page.getDividers().getBounds(), juce::Rectangle<float> (227.0f, 0.0f, 227.0f, 264.0f)) << "lines at x 227 and 454";
    EXPECT_EQ (katest::countSubPaths (page.getDividers()), 2);
}

TEST (KaTrivex_FilterMode_Vowel, NewBaseColourReachesAllThreeUnits)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Vowel page (*tp.processor.parameterState);
    page.setSize (681, 264);
    const juce::Colour base (0xffd2596e);
    // One setBaseColour call on the page must carry the colour to every unit.
    page.setBaseColour (base);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (page.getUnit (i).getBaseColour(), base) << i;
        EXPECT_EQ (page.getUnit (i).getUnitIndex(), i);
        EXPECT_EQ (page.getUnit (i).getSmoothBox().findColour (juce::Slider::textBoxTextColourId), katest::designBrighter (base, 0.2f)) << i;
    }

    // The dividers keep theme colour 0 (a 1.2 line across a pixel edge: 0.6 black over colour 2).
    const auto image = katest::renderComponent (page);
    EXPECT_TRUE (katest::coloursNear (katest::pixelAt (image, 227, 130), juce::Colour (0xff131416))) << katest::pixelAt (image, 227, 130).toDisplayString (true);
    // x 1 lies clear of both dividers, so it shows the background fill unblended.
    EXPECT_EQ (katest::pixelAt (image, 1, 130), juce::Colour (0xff2f3337));
}

TEST (BindingAudit, KaTrivex_FilterMode_Vowel)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Vowel page (*tp.processor.parameterState);
    // 39 is three times the 13 that a single unit panel is audited with.
    KATEST_EXPECT_CLEAN_AUDIT (page.getBinders(), tp.processor, 39);
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Vowel)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    {
        KaTrivex_FilterMode_Vowel page (state);
        page.setSize (681, 264);
        sheet.add ("defaults", katest::renderComponent (page, 2.0f));
        sheet.newRow();
    }

    // These values are set before the second page is built, so it shows them from construction on.
    setParameter (state, "vowel_v1_vowel", 5.0f);
    setParameter (state, "vowel_v2_vowel", 3.0f);
    setParameter (state, "vowel_v3_vowel", 8.0f);
    setParameter (state, "vowel_v2_onoff", 1.0f);
    setParameter (state, "vowel_v3_char", 1.0f);
    setParameter (state, "vowel_v1_lev_mod1", 0.9f);

    KaTrivex_FilterMode_Vowel page (state);
    page.setSize (681, 264);
    page.setBaseColour (juce::Colour (0xffd2a059));
    sheet.add ("o, A, V; two on; orange base", katest::renderComponent (page, 2.0f));
}
