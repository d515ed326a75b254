/*
 * Checks three label look-and-feels by drawing a real juce::Label through a recording rig: section
 * titles, tooltip lines and randomizer parameter captions. LabelRig sets the label's background
 * and text colours on top of the generic rig, and TitleRig and TooltipRig add each kind's usual
 * size and justification. The tests compare recorded fills, texts and font heights, with every
 * expected height given in points through fontHeightForPoints. The last test checks that
 * juce::SharedResourcePointer shares one parameter-label instance.
 */
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaCLAF_TooltipLabel.h"
#include "gui/lookandfeel/KaTrivex_CLAF_RndParamLabel.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

using katest::RecordedFill;

namespace
{
template <typename LookAndFeel>
struct LabelRig : katest::LookAndFeelRig<LookAndFeel, juce::Label>
{
    LabelRig (const juce::String& text, int w, int h, juce::Colour background, juce::Colour textColour)
        : katest::LookAndFeelRig<LookAndFeel, juce::Label> (text, w, h)
    {
        // this-> is required because widget belongs to a base class that depends on the template
        // parameter.
        this->widget.setColour (juce::Label::backgroundColourId, background);
        this->widget.setColour (juce::Label::textColourId, textColour);
    }
};

// A section title as every panel sets it.
struct TitleRig : LabelRig<KaTrivex_CLAF_SectionLabel>
{
    TitleRig (const juce::String& text, int w = 120, int h = 20)
        : LabelRig (text, w, h, juce::Colour (0xff707070), juce::Colour (0xffbfbfbf))
    {
        widget.setJustificationType (juce::Justification::centred);
    }
};
} // namespace

//==============================================================================
TEST (KaTrivex_CLAF_SectionLabel, PointHeightTableAndTheRandomizerException)
{
    struct Case
    {
        const char* text;
        int height;
        float points;
    };
    // Titles get 0.6 of the height in points and the exact text "Randomizer" gets 0.49, rounded.
    // So 0.6 x 20 = 12, and 0.49 x 20 = 9.8 becomes 10. A different case or a trailing blank
    // misses the exception.
    const Case cases[]{
        { "EQ", 20, 12.0f },
        { "Randomizer", 20, 10.0f }, // 9.8 rounded
        { "randomizer", 20, 12.0f },
        { "Randomizer ", 20, 12.0f },
        { "Input", 17, 10.0f },     // 10.2 rounded
        { "Randomizer", 17, 8.0f }, // 8.33 rounded
    };
    const katest::ScopedDefaultLookAndFeel embedded;
    for (auto c : cases)
    {
        // Both the static pointHeightFor and the font actually drawn are checked for each case.
        EXPECT_FLOAT_EQ (KaTrivex_CLAF_SectionLabel::pointHeightFor (c.text, c.height), c.points) << c.text << " " << c.height;

        TitleRig rig (c.text, 160, c.height);
        const auto rec = rig.record();
        ASSERT_EQ (rec.texts.size(), 1u) << c.text;
        EXPECT_EQ (rec.texts[0].font.getTypefaceName(), "Medium");
        EXPECT_TRUE (rec.texts[0].font.isBold());
        EXPECT_NEAR (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Medium", c.points), 1.0e-4f) << c.text << " " << c.height;
    }
}

TEST (KaTrivex_CLAF_SectionLabel, FrameOnlyAndTextCentredInsideTheBorder)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    for (auto justification : { juce::Justification::centred, juce::Justification::centredLeft })
    {
        TitleRig rig ("EQ", 120, 20);
        rig.widget.setJustificationType (justification);
        const auto rec = rig.record();

        ASSERT_EQ (rec.fills.size(), 1u);
        // The single fill is a rectangle list, the frame, in the background colour around the
        // whole label, while an interior pixel stays transparent.
        EXPECT_EQ (rec.fills[0].kind, RecordedFill::Kind::rectList);
        EXPECT_EQ (rec.fills[0].colour(), juce::Colour (0xff707070));
        EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 120.0f, 20.0f));
        EXPECT_TRUE (katest::pixelAt (rec.image, 30, 10).isTransparent()) << "the label is not filled";

        ASSERT_EQ (rec.texts.size(), 1u);
        const auto& t = rec.texts[0];
        EXPECT_EQ (t.colour, juce::Colour (0xffbfbfbf));
        EXPECT_NEAR (t.bounds.getCentreX(), 60.0f, 0.6f) << "centred whatever the label's justification";
        EXPECT_NEAR (t.bounds.getCentreY(), 10.0f, 0.6f) << "centred in (5, 1, 110, 18)";
    }

    // Narrower than its border (5 + 5): the text area has negative width and nothing is written.
    TitleRig narrow ("EQ", 8, 20);
    const auto rec = narrow.record();
    EXPECT_TRUE (rec.texts.empty());
    // The frame is still drawn even though no text fits.
    EXPECT_EQ (rec.fills.size(), 1u);
}

TEST (KaTrivex_CLAF_SectionLabel, CrossoverReadOutHasNoVisibleFrame)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    LabelRig<KaTrivex_CLAF_SectionLabel> rig ("1.20 kHz", 80, 18, juce::Colour (0x00000000), juce::Colour (0xffb0b0b0));
    const auto rec = rig.record();
    // With a fully transparent background the frame leaves nothing visible along the top row,
    // neither the text colour nor any opaque pixel.
    EXPECT_EQ (katest::countPixelsNear (rec.image, { 0, 0, 80, 1 }, juce::Colour (0xffb0b0b0), 40), 0);
    EXPECT_EQ (katest::countOpaquePixels (rec.image, { 0, 0, 80, 1 }), 0);
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].colour, juce::Colour (0xffb0b0b0));
}

//==============================================================================
namespace
{
struct TooltipRig : LabelRig<KaCLAF_TooltipLabel>
{
    TooltipRig (const juce::String& text, int w = 400, int h = 18)
        : LabelRig (text, w, h, juce::Colour (0x00ffffff), juce::Colour (0xafffffff))
    {
        widget.setJustificationType (juce::Justification::centredLeft);
    }
};
} // namespace

TEST (KaCLAF_TooltipLabel, BoldAtFourFifthsOfTheHeightFromTheLeftEdge)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    TooltipRig rig ("Mix/DryWet  :  set the mix(dry/wet) value");
    const auto rec = rig.record();

    EXPECT_TRUE (rec.fills.empty()) << "transparent background: nothing filled";
    ASSERT_EQ (rec.texts.size(), 1u);
    const auto& t = rec.texts[0];
    EXPECT_EQ (t.text, "Mix/DryWet : set the mix(dry/wet) value"); // the recording restores one blank per gap
    EXPECT_EQ (t.colour, juce::Colour (0xafffffff));
    EXPECT_EQ (t.font.getTypefaceName(), "Bold");
    EXPECT_TRUE (t.font.isBold());
    EXPECT_NEAR (t.font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 14.0f), 1.0e-4f) << "roundToInt (14.4) points";
    // The text starts 1 pixel from the left edge.
    EXPECT_NEAR (t.firstGlyph.x, 1.0f, 1.0e-3f);
    EXPECT_NEAR (t.bounds.getCentreY(), 9.0f, 0.6f);

    // An opaque background is filled across the whole label as the first fill.
    rig.widget.setColour (juce::Label::backgroundColourId, juce::Colour (0xff101010));
    const auto filled = rig.record();
    ASSERT_FALSE (filled.fills.empty());
    EXPECT_EQ (filled.fills[0].kind, RecordedFill::Kind::all);
    EXPECT_EQ (filled.fills[0].colour(), juce::Colour (0xff101010));
}

TEST (KaCLAF_TooltipLabel, LongTipsAreSqueezedToATenthAndNarrowBarsDrawNothing)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    const juce::String tip ("Cutoff  :  sets the cutoff frequency of the filter");
    TooltipRig wide (tip, 1000);
    // The width drawn in a 1000 pixel bar is taken as the natural width.
    const auto natural = wide.record().texts.at (0).bounds.getWidth();

    // Room for a fifth of the natural width: squeezed below JUCE's usual 0.7, not shortened.
    TooltipRig squeezed (tip, juce::roundToInt (0.2f * natural) + 2);
    const auto rec = squeezed.record();
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Cutoff : sets the cutoff frequency of the filter") << "whole, not shortened";
    // A scale between 0.1 and 0.3 shows the squeeze goes well below 0.7, down towards a tenth.
    EXPECT_LT (rec.texts[0].font.getHorizontalScale(), 0.3f);
    EXPECT_GE (rec.texts[0].font.getHorizontalScale(), 0.1f);

    // A one-pixel bar writes no text at all.
    TooltipRig narrow (tip, 1);
    EXPECT_TRUE (narrow.record().texts.empty());
}

//==============================================================================
TEST (KaTrivex_CLAF_RndParamLabel, FilledCaptionAtUnroundedPointHeight)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    const KaTrivex_CommonColor theme;
    const auto background = katest::designBrighter (theme.getBaseColour(), 0.3f);
    const auto text = katest::designDarker (theme.themeColour[2], 0.1f);
    LabelRig<KaTrivex_CLAF_RndParamLabel> rig ("AmpPan", 60, 16, background, text);
    // Right justification is set so that the centring check below shows it is ignored.
    rig.widget.setJustificationType (juce::Justification::centredRight);
    const auto rec = rig.record();

    ASSERT_EQ (rec.fills.size(), 1u);
    EXPECT_EQ (rec.fills[0].kind, RecordedFill::Kind::all);
    EXPECT_EQ (rec.fills[0].colour(), background);
    ASSERT_EQ (rec.texts.size(), 1u);
    const auto& t = rec.texts[0];
    EXPECT_EQ (t.colour, text);
    EXPECT_EQ (t.font.getTypefaceName(), "Bold");
    EXPECT_NEAR (t.font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 10.08f), 1.0e-4f) << "0.63 x 16, not rounded";
    EXPECT_NEAR (t.bounds.getCentreX(), 30.0f, 0.6f) << "centred over the whole label";
    EXPECT_NEAR (t.bounds.getCentreY(), 8.0f, 0.6f);
}

TEST (KaTrivex_CLAF_RndParamLabel, OneSharedInstanceWhileAnyPanelHoldsIt)
{
    using Shared = juce::SharedResourcePointer<KaTrivex_CLAF_RndParamLabel>;
    // first is held on the heap so it can be released explicitly before a new holder is created.
    auto first = std::make_unique<Shared>();
    {
        const Shared second;
        // Both holders point to the same object, and the count reads 2.
        EXPECT_EQ (&second.get(), &first->get());
        EXPECT_EQ (second.getReferenceCount(), 2);
    }
    EXPECT_EQ (first->getReferenceCount(), 1) << "the first panel still holds it";
    first.reset();
    // Once the count has dropped to zero, a new holder starts again at 1.
    const Shared again;
    EXPECT_EQ (again.getReferenceCount(), 1) << "a new one after the last holder went";
}
