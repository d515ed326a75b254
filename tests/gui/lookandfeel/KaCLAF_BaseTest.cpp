/*
 * Unit tests for KaCLAF_Base. They cover how font keys resolve to embedded typefaces and share
 * them, point-height scaling, bubble and lasso drawing, the slider popup font, and the
 * pointer-state probe. Drawing tests run a lambda through katest::recordCall and check the
 * recorded fills, texts and image pixels rather than comparing bitmaps. The phonetic-face test is
 * skipped unless a system IPA font file is present.
 */
#include "gui/lookandfeel/KaCLAF_Base.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

namespace
{
struct TestBubble : juce::BubbleComponent
{
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};

// Asks this look-and-feel directly for the typeface behind a 12 pt font with the given name and
// style, without going through the default look-and-feel.
juce::Typeface::Ptr typefaceFor (KaCLAF_Base& laf, const juce::String& name, int style = juce::Font::plain)
{
    return laf.getTypefaceForFont (juce::Font (name, 12.0f, style));
}
} // namespace

TEST (KaCLAF_Base, TypefaceKeysSelectTheirEmbeddedFace)
{
    KaCLAF_Base laf;
    struct Case
    {
        const char* name;
        const char* family;
        const char* style;
    };
    // Each case pairs a key with the family and style it must resolve to. The lower rows show that
    // only exact, case-sensitive key matches pick a face, and that any other name, including the
    // empty one, gets Medium.
    const Case cases[]{
        { "Thin", "Roboto", "Thin" },
        { "Light", "Roboto", "Light" },
        { "Regular", "Roboto", "Regular" },
        { "Medium", "Roboto", "Medium" },
        { "Bold", "Roboto", "Bold" },
        { "Bold Italic", "Roboto", "Bold Italic" },
        { "Black", "Roboto", "Black" },
        { "Gloria", "Leckerli One", "Regular" },
        { "Aglaia", "KaTrivex Phonetic", "Regular" },
        // Anything else is the Medium face: letter case counts, and so do prefixes.
        { "bold", "Roboto", "Medium" },
        { "BOLD", "Roboto", "Medium" },
        { "Roboto Bold", "Roboto", "Medium" },
        { "Exo2 Medium", "Roboto", "Medium" },
        { "", "Roboto", "Medium" },
        { "<Sans-Serif>", "Roboto", "Medium" },
    };
    for (const auto& c : cases)
    {
        const auto face = c.name[0] != 0 ? typefaceFor (laf, c.name) : laf.getTypefaceForFont (juce::Font ("", 12.0f, 0));
        // ASSERT stops the test on a missing face, so the dereferences below never see nullptr.
        // The streamed name labels any failure with its key.
        ASSERT_NE (face, nullptr) << c.name;
        EXPECT_EQ (face->getName(), c.family) << c.name;
        EXPECT_EQ (face->getStyle(), c.style) << c.name;
    }
}

TEST (KaCLAF_Base, StyleFlagsPlayNoPartAndEachFaceIsParsedOnce)
{
    KaCLAF_Base laf;
    // The typeface pointer returned for Bold is the identity that every later lookup is compared
    // against.
    const auto plain = typefaceFor (laf, "Bold");
    // Adding the bold and italic flags still returns the same face, because only the name chooses
    // it.
    EXPECT_EQ (typefaceFor (laf, "Bold", juce::Font::bold | juce::Font::italic), plain);
    EXPECT_EQ (typefaceFor (laf, "Bold"), plain);
    // An unknown name returns the very object that Medium does, not a second copy.
    EXPECT_EQ (typefaceFor (laf, "Medium"), typefaceFor (laf, "anything"));
    EXPECT_NE (typefaceFor (laf, "Bold Italic"), plain);

    // A second look-and-feel shares the faces.
    KaCLAF_Base other;
    // A separate KaCLAF_Base returns the same pointer, which shows the faces live outside any one
    // instance.
    EXPECT_EQ (typefaceFor (other, "Bold"), plain);
}

TEST (KaCLAF_Base, PhoneticFaceDrawsTheTenVowelsOnTheDisplayLetters)
{
    const juce::File source ("/usr/share/fonts/truetype/doulos/DoulosSIL-Regular.ttf");
    if (!source.existsAsFile())
        GTEST_SKIP() << "the source IPA font is not installed";

    juce::MemoryBlock sourceData;
    ASSERT_TRUE (source.loadFileAsData (sourceData));
    // The font file's bytes become a typeface held in memory, used only as a reference here.
    const auto ipa = juce::Typeface::createSystemTypefaceFor (sourceData.getData(), sourceData.getSize());

    KaCLAF_Base laf;
    const auto aglaia = typefaceFor (laf, "Aglaia");
    // Each display letter is paired with the code point whose glyph in the reference font it must
    // match.
    const std::pair<char, juce::juce_wchar> vowels[]{
        { 'i', 0x0069 },
        { 'Y', 0x026A },
        { 'U', 0x025B },
        { 'A', 0x00E6 },
        { 'a', 0x0251 },
        { 'o', 0x0254 },
        { 'H', 0x028A },
        { 'u', 0x0075 },
        { 'V', 0x028C },
        { 'C', 0x025D },
    };
    for (const auto& [letter, vowel] : vowels)
    {
        juce::Path mine, theirs;
        aglaia->getOutlineForGlyph ((int) letter, mine);
        ipa->getOutlineForGlyph ((int) vowel, theirs);
        // An empty outline for a letter stops the test. Otherwise the two bounding boxes must
        // agree within 1e-4 in x, y, width and height.
        ASSERT_FALSE (mine.isEmpty()) << letter;
        const auto a = mine.getBounds(), b = theirs.getBounds();
        EXPECT_NEAR (a.getX(), b.getX(), 1.0e-4f) << letter;
        EXPECT_NEAR (a.getY(), b.getY(), 1.0e-4f) << letter;
        EXPECT_NEAR (a.getWidth(), b.getWidth(), 1.0e-4f) << letter;
        EXPECT_NEAR (a.getHeight(), b.getHeight(), 1.0e-4f) << letter;
    }
}

TEST (KaCLAF_Base, PointHeightIsMeasuredOnTheEm)
{
    // Roboto: ascender 1900, descender -500, 2048 units per em.
    EXPECT_FLOAT_EQ (KaCLAF_Base::fontHeightForPoints ("Bold", 10.4f), 10.4f * 2400.0f / 2048.0f);
    // Worked through: the ascender 1900 plus the descender 500 gives 2400, and 10.4 × 2400 / 2048
    // = 24960 / 2048 = 12.1875.
    EXPECT_NEAR (KaCLAF_Base::fontHeightForPoints ("Bold", 10.4f), 12.1875f, 1.0e-5f);
    // Unknown keys use Medium's metrics, so their heights match.
    EXPECT_FLOAT_EQ (KaCLAF_Base::fontHeightForPoints ("whatever", 10.0f), KaCLAF_Base::fontHeightForPoints ("Medium", 10.0f));

    // The font keeps the key as its typeface name and the style flag given, and takes its height
    // from fontHeightForPoints.
    const auto font = KaCLAF_Base::fontWithPointHeight ("Bold", 10.4f, juce::Font::bold);
    EXPECT_EQ (font.getTypefaceName(), "Bold");
    EXPECT_TRUE (font.isBold());
    EXPECT_NEAR (font.getHeight(), 12.1875f, 1.0e-5f);

    // JUCE's own point height would come out 7.8 % larger than the em asks for.
    const katest::ScopedDefaultLookAndFeel embedded;
    const auto juceOwn = juce::Font ("Bold", 10.0f, juce::Font::bold).withPointHeight (10.4f).getHeight();
    // The ratio reduces to 2048 / 1900 ≈ 1.078, which is the 7.8 % stated above.
    EXPECT_NEAR (juceOwn / font.getHeight(), 2400.0f / 1900.0f * 2048.0f / 2400.0f, 1.0e-3f);
}

TEST (KaCLAF_Base, EmbeddedFacesReachTextDrawnWhileInstalledAsDefault)
{
    // The recording is made while the scoped default is installed, so the plain juce::Font named
    // Gloria must reach the recorder with the embedded family behind it.
    const katest::ScopedDefaultLookAndFeel embedded;
    const auto rec = katest::recordCall (200, 40, [] (juce::Graphics& g)
                                         {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Gloria", 20.0f, juce::Font::plain));
        g.drawText ("Hi", 0, 0, 100, 40, juce::Justification::centred); });
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Hi");
    EXPECT_EQ (rec.texts[0].font.getTypefacePtr()->getName(), "Leckerli One");
}

TEST (KaCLAF_Base, BubbleIsASquareBoxOutlinedInProportionToItsHeight)
{
    KaCLAF_Base laf;
    TestBubble bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff102030));
    bubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xff405060));

    struct Case
    {
        float height;
        float thickness;
        juce::Point<float> tip;
    };
    // The cases are a 10-high body with its tip below, and a 40-high body with its tip once left
    // of the body and once inside it. The expected outline thicknesses are 1 and 2.
    for (auto c : { Case{ 10.0f, 1.0f, { 50.0f, 60.0f } }, Case{ 40.0f, 2.0f, { -30.0f, 20.0f } }, Case{ 40.0f, 2.0f, { 50.0f, 20.0f } } })
    {
        const juce::Rectangle<float> body (0.0f, 0.0f, 100.0f, c.height);
        const auto rec = katest::recordCall (120, 60, [&] (juce::Graphics& g)
                                             { laf.drawBubble (g, bubble, c.tip, body); });
        // There are three fills in order: a fixed translucent colour, the background-id colour and
        // the outline-id colour.
        ASSERT_EQ (rec.fills.size(), 3u);
        EXPECT_EQ (rec.fills[0].colour(), juce::Colour (0x1c000000));
        EXPECT_EQ (rec.fills[1].colour(), juce::Colour (0xff102030));
        EXPECT_EQ (rec.fills[2].colour(), juce::Colour (0xff405060));

        // The fills sit on the body inset by half a pixel, so a 100 by 10 body gives 99 by 9 at
        // (0.5, 0.5). An arrow towards the tip would widen these bounds.
        const auto inner = body.reduced (0.5f);
        EXPECT_EQ (rec.fills[0].bounds, inner) << "no arrow towards the tip";
        EXPECT_EQ (rec.fills[1].bounds, inner);
        const auto outline = rec.fills[2].bounds;
        // A stroke of thickness t reaches t/2 past each side, so the outline bounds exceed the
        // inner ones by t. For the 10-high case the width goes from 99 to 100.
        EXPECT_NEAR (outline.getWidth() - inner.getWidth(), c.thickness, 1.0e-3f);
        EXPECT_NEAR (outline.getHeight() - inner.getHeight(), c.thickness, 1.0e-3f);
    }
}

TEST (KaCLAF_Base, LassoFillsAndOutlinesInItsColours)
{
    KaCLAF_Base laf;
    juce::Component lasso;
    lasso.setBounds (0, 0, 30, 20);
    lasso.setColour (0x1000440, juce::Colour (0x40ff0000));
    lasso.setColour (0x1000441, juce::Colour (0xff00ff00));
    const auto rec = katest::recordCall (30, 20, [&] (juce::Graphics& g)
                                         { laf.drawLasso (g, lasso); });
    ASSERT_EQ (rec.fills.size(), 2u);
    EXPECT_EQ (rec.fills[0].colour(), juce::Colour (0x40ff0000));
    EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (0, 0, 30, 20));
    EXPECT_EQ (rec.fills[1].colour(), juce::Colour (0xff00ff00));
    EXPECT_EQ (rec.fills[1].bounds, juce::Rectangle<float> (0, 0, 30, 20));
    // The edge pixel takes the second colour and the centre pixel takes the first, so the second
    // fill is an outline around the first.
    EXPECT_TRUE (katest::coloursNear (katest::pixelAt (rec.image, 0, 10), juce::Colour (0xff00ff00)));
    EXPECT_TRUE (katest::coloursNear (katest::pixelAt (rec.image, 15, 10), juce::Colour (0x40ff0000)));
}

TEST (KaCLAF_Base, SliderPopupFontIsBoldAtARoundedFifthOfTheHeight)
{
    KaCLAF_Base laf;
    juce::Slider slider;
    for (auto [height, expected] : { std::pair{ 100, 21.0f }, std::pair{ 24, 5.0f } })
    {
        slider.setSize (80, height);
        const auto font = laf.getSliderPopupFont (slider);
        // The popup font uses the Bold key and the bold flag whatever the slider height.
        EXPECT_EQ (font.getTypefaceName(), "Bold");
        EXPECT_TRUE (font.isBold());
        EXPECT_FLOAT_EQ (font.getHeight(), expected) << height;
    }
}

TEST (KaCLAF_Base, PointerSeamFallsBackToJuceAndAnswersForProbedComponents)
{
    KaCLAF_Base laf;
    juce::Component probed, other;
    // With no probe set, a component that is not on screen reports neither hover nor drag.
    EXPECT_FALSE (laf.isPointerOver (probed));
    EXPECT_FALSE (laf.isPointerOverOrDragging (probed));

    // The probe answers only for probed, and returning nullopt leaves every other component to the
    // fallback. Its state marks the pointer as down but not over, as the expectations below read
    // it.
    laf.setPointerProbe ([&] (const juce::Component& c) -> std::optional<KaCLAF_Base::PointerState>
                         {
        if (&c == &probed)
            return KaCLAF_Base::PointerState { false, true };
        return std::nullopt; });
    EXPECT_FALSE (laf.isPointerOver (probed));
    EXPECT_TRUE (laf.isPointerDown (probed));
    EXPECT_TRUE (laf.isPointerOverOrDragging (probed)) << "a drag counts even off the component";
    EXPECT_FALSE (laf.isPointerOverOrDragging (other));
}
