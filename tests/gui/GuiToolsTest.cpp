/*
 * Exercises the test support tools and checks them against what JUCE itself does. recordCall and
 * recordComponent capture the text, fonts and fills drawn into a Graphics. renderComponent paints
 * a component into an image that pixelAt, countPixelsNear and opaqueBounds then probe.
 * ScopedWidgetState forces a button into a pressed or disabled state, and KaCLAF_Base's
 * isPointerOver and isPointerDown must report that state. The RealPointer test drives the
 * display's real pointer through PointerDriver and waits for JUCE to notice each move.
 */
#include "gui/lookandfeel/KaCLAF_Base.h"
#include "support/GuiRender.h"
#include "support/PointerDriver.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

namespace
{
// Paints an opaque black background with a red 4 x 4 square at (2, 2). At 8 x 8 that square is 16
// pixels, and at scale 2 it is 8 x 8 = 64 pixels.
struct Swatch : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colour (0xffff0000));
        g.fillRect (2, 2, 4, 4);
    }
};
} // namespace

TEST (GuiTools, RecordsFontsTextAndSqueezeOfFittedText)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    // Bold 14 px text of "FX1 > FX2" does not fit 40 pixels on one line, so drawFittedText narrows
    // it, down to at most 0.3 of its width. The recorded font must therefore carry a horizontal
    // scale below 1.
    const auto rec = katest::recordCall (40, 20, [] (juce::Graphics& g)
                                         {
        g.setColour (juce::Colour (0xffabcdef));
        g.setFont (juce::Font ("Bold", 14.0f, juce::Font::bold));
        g.drawFittedText ("FX1 > FX2", 0, 0, 40, 20, juce::Justification::centred, 1, 0.3f); });
    ASSERT_EQ (rec.texts.size(), 1u) << rec.allText();
    const auto& text = rec.texts[0];
    EXPECT_EQ (text.text, "FX1 > FX2") << "blanks come back from the glyph gaps";
    EXPECT_EQ (text.font.getTypefaceName(), "Bold");
    EXPECT_FLOAT_EQ (text.font.getHeight(), 14.0f);
    EXPECT_LT (text.font.getHorizontalScale(), 1.0f) << "too wide for 40 pixels: squeezed";
    EXPECT_EQ (text.colour, juce::Colour (0xffabcdef));
    EXPECT_NE (rec.findText ("FX1 > FX2"), nullptr);
}

// The first glyph's x is recorded once under the scoped default look and once after it. Each
// recording must match a layout made fresh under the default of that moment, and the two must
// differ.
TEST (GuiTools, TextIsSpacedForTheFacesOfTheDefaultLookAndFeelOfTheMoment)
{
    // JUCE reuses the layout of equal text, font and area; one made under another default's faces
    // would space the glyphs for those faces.
    const auto font = []
    { return juce::Font ("Bold", 16.0f, juce::Font::bold); }; // resolved afresh each time
    // Returns -1 when nothing was recorded, so a missing text fails the comparisons instead of
    // reading an empty vector.
    const auto drawnStart = [&font]
    {
        const auto rec = katest::recordCall (100, 20, [&font] (juce::Graphics& g)
                                             {
            g.setFont (font());
            g.drawFittedText ("Drive", 0, 0, 100, 20, juce::Justification::centred, 1); });
        return rec.texts.empty() ? -1.0f : rec.texts.front().firstGlyph.x;
    };
    // The reference: the same text and area laid out directly with GlyphArrangement under
    // whichever default is current.
    const auto startLaidOutNow = [&font]
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font(), "Drive", 0.0f, 0.0f, 100.0f, 20.0f, juce::Justification::centred, 1);
        return glyphs.getGlyph (0).getLeft();
    };

    // Declared outside the inner block so that the embedded value outlives the
    // ScopedDefaultLookAndFeel. After that block the previous default is back.
    float embedded = 0.0f;
    {
        const katest::ScopedDefaultLookAndFeel look;
        embedded = drawnStart();
        EXPECT_FLOAT_EQ (embedded, startLaidOutNow());
    }
    const auto plain = drawnStart();
    EXPECT_NE (plain, embedded) << "another face, another width";
    EXPECT_FLOAT_EQ (plain, startLaidOutNow());
}

// setOrigin (10, 5) moves everything drawn after it. The 20 x 10 ellipse is recorded at (10, 5,
// 20, 10), and the 2 px outline of the 10 x 10 rectangle is recorded as a second fill at (10, 5,
// 10, 10).
TEST (GuiTools, RecordsFillsWithTheirBoundsThroughTransforms)
{
    const auto rec = katest::recordCall (50, 50, [] (juce::Graphics& g)
                                         {
        g.setOrigin (10, 5);
        g.setColour (juce::Colours::red);
        g.fillEllipse (0.0f, 0.0f, 20.0f, 10.0f);
        g.setColour (juce::Colours::blue);
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f), 2.0f); });
    ASSERT_EQ (rec.fills.size(), 2u);
    EXPECT_EQ (rec.fills[0].kind, katest::RecordedFill::Kind::path);
    EXPECT_EQ (rec.fills[0].colour(), juce::Colours::red);
    EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (10, 5, 20, 10));
    EXPECT_EQ (rec.fills[1].colour(), juce::Colours::blue);
    EXPECT_EQ (rec.fills[1].bounds, juce::Rectangle<float> (10, 5, 10, 10));
    // The ellipse's centre on the image is (10 + 20 / 2, 5 + 10 / 2) = (20, 10).
    EXPECT_TRUE (katest::coloursNear (katest::pixelAt (rec.image, 20, 10), juce::Colours::red));
}

TEST (GuiTools, RendersComponentsAndProbesPixels)
{
    Swatch swatch;
    swatch.setSize (8, 8);
    // At the default scale the image is the component's 8 x 8 bounds. Pixel (3, 3) lies inside the
    // red square, which spans 2 to 5.
    const auto image = katest::renderComponent (swatch);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 8, 8));
    EXPECT_EQ (katest::pixelAt (image, 3, 3), juce::Colour (0xffff0000));
    EXPECT_EQ (katest::countPixelsNear (image, image.getBounds(), juce::Colour (0xffff0000)), 16);
    // The black fill covers every pixel, so the opaque area is the whole image.
    EXPECT_EQ (katest::opaqueBounds (image), image.getBounds());

    const auto doubled = katest::renderComponent (swatch, 2.0f);
    EXPECT_EQ (katest::countPixelsNear (doubled, doubled.getBounds(), juce::Colour (0xffff0000)), 64);
}

// Each ScopedWidgetState lasts for one block and undoes its state on leaving it. The button must
// then be neither over nor disabled.
TEST (GuiTools, WidgetStatesReachButtonsAndTheHoverSeam)
{
    KaCLAF_Base laf;
    juce::TextButton button ("B");
    button.setLookAndFeel (&laf);
    {
        const katest::ScopedWidgetState pressed (button, katest::WidgetState::pressed);
        EXPECT_TRUE (button.isDown());
        EXPECT_TRUE (laf.isPointerOver (button));
        EXPECT_TRUE (laf.isPointerDown (button));
    }
    EXPECT_FALSE (button.isOver());
    EXPECT_FALSE (laf.isPointerOver (button));
    {
        const katest::ScopedWidgetState disabled (button, katest::WidgetState::disabled);
        EXPECT_FALSE (button.isEnabled());
        EXPECT_FALSE (laf.isPointerOver (button));
    }
    EXPECT_TRUE (button.isEnabled());
    button.setLookAndFeel (nullptr);
}

// Runs one at a time (ctest resource lock): it moves the display's only pointer.
TEST (RealPointer, JuceHoverAndPressReachTheSeamsDefault)
{
    // Skips when PointerDriver has no display pointer to move.
    if (!katest::PointerDriver::isAvailable())
        GTEST_SKIP() << "no display";

    KaCLAF_Base laf;
    juce::TextButton button ("Hover me");
    button.setLookAndFeel (&laf);
    button.setSize (120, 60);

    katest::PointerDriver pointer;
    pointer.showOnDesktop (button, { 200, 200 });
    ASSERT_TRUE (button.isShowing());

    // (20, 20) is taken as a point off the button before the pointer moves onto it.
    pointer.moveTo ({ 20, 20 });
    EXPECT_FALSE (laf.isPointerOver (button));

    pointer.moveOver (button);
    // The real pointer reaches JUCE asynchronously, so the check polls through waitFor instead of
    // testing at once.
    EXPECT_TRUE (pointer.waitFor ([&]
                                  { return laf.isPointerOver (button); }))
        << "JUCE saw the real pointer arrive";
    EXPECT_TRUE (button.isOver());

    // The press and release checks run only when press() reports success.
    if (pointer.press())
    {
        EXPECT_TRUE (pointer.waitFor ([&]
                                      { return laf.isPointerDown (button); }));
        pointer.release();
        EXPECT_TRUE (pointer.waitFor ([&]
                                      { return !laf.isPointerDown (button); }));
    }

    pointer.moveTo ({ 20, 20 });
    EXPECT_TRUE (pointer.waitFor ([&]
                                  { return !laf.isPointerOver (button); }));

    // Takes the button off the desktop before it and laf are destroyed at the end of the test.
    button.removeFromDesktop();
    button.setLookAndFeel (nullptr);
}
