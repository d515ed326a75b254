/*
 * Builds a gallery sheet from KaCLAF_Base that shows its font keys at a fixed point height, every
 * registered step shape and wave icon, each theme colour as a swatch, and its bubble and lasso
 * drawing. Each entry is drawn through katest::renderCall into a fixed-size image. newRow calls
 * group the fonts, shapes, icons, colours and remaining widgets into separate rows.
 */
#include "gui/lookandfeel/KaCLAF_Base.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "support/Gallery.h"

namespace
{
// A minimal BubbleComponent with a fixed 10 by 10 content size and no content, so only the
// look-and-feel's bubble frame is drawn.
struct GalleryBubble : juce::BubbleComponent
{
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};
} // namespace

KATEST_GALLERY_SHEET (LookAndFeelBase)
{
    KaCLAF_Base laf;

    // The list ends with "Roboto Bold", which is not one of the keys, so that entry shows the face
    // an unrecognised key falls back to.
    for (auto* key : { "Thin", "Light", "Regular", "Medium", "Bold", "Bold Italic", "Black", "Gloria", "Aglaia", "Roboto Bold" })
    {
        // Aglaia gets the same letters that the phonetic face maps to vowel glyphs in the tests.
        // Every other key draws a shared sample string.
        const juce::String text = juce::String (key) == "Aglaia" ? "i Y U A a o H u V C" : "Filter 0123 Cutoff";
        sheet.add (key, katest::renderCall (260, 36, [&] (juce::Graphics& g)
                                            {
                       g.setColour (juce::Colour (0xffcccccc));
                       g.setFont (KaCLAF_Base::fontWithPointHeight (key, 18.0f));
                       g.drawText (text, 4, 0, 252, 36, juce::Justification::centredLeft); }));
        // Breaks the font rows after "Black", which leaves the last three keys on a second row.
        if (juce::String (key) == "Black")
            sheet.newRow();
    }
    sheet.newRow();

    const auto& registry = laf.getShapeRegistry();
    for (const auto& [key, build] : registry.stepShapes)
    {
        juce::ignoreUnused (build);
        // Structured bindings cannot be captured by a lambda before C++20, so the key is copied
        // into k with an init-capture.
        sheet.add ("step " + key, katest::renderCall (40, 60, [&, k = key] (juce::Graphics& g)
                                                      {
                       juce::Path p;
                       registry.appendStepShape (k, p, 0.7f, { 4, 0, 32, 60 });
                       g.setColour (juce::Colour (0xff59bed2));
                       g.strokePath (p, juce::PathStrokeType (1.5f)); }));
    }
    sheet.newRow();

    for (const auto& [key, build] : registry.waveIcons)
    {
        juce::ignoreUnused (build);
        sheet.add (key, katest::renderCall (48, 30, [&, k = key] (juce::Graphics& g)
                                            {
                       juce::Path p;
                       float stroke = 1.5f;
                       // stroke is a local passed to buildWaveIcon and then used for strokePath,
                       // so any width the call sets is the one drawn.
                       registry.buildWaveIcon (k, p, { 4.0f, 0.0f, 40.0f, 30.0f }, stroke);
                       g.setColour (juce::Colour (0xffcccccc));
                       g.strokePath (p, juce::PathStrokeType (stroke)); }));
    }
    sheet.newRow();

    const KaTrivex_CommonColor colours;
    for (int i = 0; i < KaTrivex_CommonColor::numThemeColours; ++i)
        sheet.add ("theme " + juce::String (i), katest::renderCall (48, 24, [&] (juce::Graphics& g)
                                                                    { g.fillAll (colours.themeColour[(size_t) i]); }));
    sheet.newRow();

    GalleryBubble bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xa0000000));
    bubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0x50ffffff));
    // The tip at (40, 60) lies below the 72 by 32 body.
    sheet.add ("bubble", katest::renderCall (80, 40, [&] (juce::Graphics& g)
                                             { laf.drawBubble (g, bubble, { 40.0f, 60.0f }, { 4.0f, 4.0f, 72.0f, 32.0f }); }));

    juce::Component lasso;
    lasso.setSize (80, 40);
    sheet.add ("lasso", katest::renderCall (80, 40, [&] (juce::Graphics& g)
                                            { laf.drawLasso (g, lasso); }));
}
