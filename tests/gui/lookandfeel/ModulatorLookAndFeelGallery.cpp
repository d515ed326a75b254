/*
 * Builds gallery sheets that draw each modulator look-and-feel class with the colours, sizes and
 * values the LFO and envelope-follower editors use, so their drawing can be inspected. Knob and
 * Button install a look-and-feel when built and clear it in their destructors, and setKnobColours
 * derives a knob palette from one base colour. Each sheet creates its look-and-feel object first,
 * so it outlives every widget declared after it. The sheet then adds a captioned entry for each
 * value or toggle state. Joined rows and panels are built as child components of a parent and
 * rendered through katest::renderComponent.
 */
#include "gui/lookandfeel/KaModule_CLAF_BiKnob.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatButton.h"
#include "gui/lookandfeel/KaModule_CLAF_Knob1.h"
#include "gui/lookandfeel/KaModule_CLAF_LfoButton.h"
#include "gui/lookandfeel/KaModule_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaModule_CLAF_WaveSlider.h"
#include "support/Gallery.h"

namespace
{
// Used only to express the rotary sweep angles in multiples of pi.
constexpr float pi = juce::MathConstants<float>::pi;
// Every accent colour in the sheets is derived from this one colour with withAlpha or brighter,
// the same way the editors derive them.
const juce::Colour base (0xff59bed2);

// Formats the value with two decimals, so ("Rate", 0.35) gives "Rate 0.35".
juce::String caption (const juce::String& name, double value)
{
    return name + " " + juce::String (value, 2);
}

// Knob colours as the LFO and envelope-follower editors set them.
void setKnobColours (juce::Slider& knob, juce::Colour background)
{
    // Only the background is chosen by the caller; the other four colours are fixed tints of base.
    knob.setColour (juce::Slider::backgroundColourId, background);
    knob.setColour (juce::Slider::textBoxOutlineColourId, base.withAlpha ((juce::uint8) 0x3f));
    knob.setColour (juce::Slider::trackColourId, base.brighter (0.2f));
    knob.setColour (juce::Slider::textBoxTextColourId, base.withAlpha ((juce::uint8) 0xbf));
    knob.setColour (juce::Slider::textBoxHighlightColourId, base.withAlpha ((juce::uint8) 0xb3));
}

// Wraps a rotary slider with no text box over the range 0..1, configured like the editors' knobs.
struct Knob
{
    juce::Slider slider{ juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

    Knob (juce::LookAndFeel& laf, const juce::String& name, int w, int h, double value)
    {
        slider.setName (name);
        // The sweep runs from 1.3 pi to 2.7 pi, an arc of 1.4 pi.
        slider.setRotaryParameters (1.3f * pi, 2.7f * pi, false);
        slider.setRange (0.0, 1.0);
        // Set silently, because nothing listens and the value is only there to be drawn.
        slider.setValue (value, juce::dontSendNotification);
        // The slider keeps a pointer to laf, so the destructor must clear it before laf can go.
        slider.setLookAndFeel (&laf);
        slider.setSize (w, h);
    }
    ~Knob() { slider.setLookAndFeel (nullptr); }
};

// Wraps a TextButton with a caption, a size and a look-and-feel that is cleared again on
// destruction.
struct Button
{
    juce::TextButton button;

    Button (juce::LookAndFeel& laf, const juce::String& text, int w, int h)
    {
        button.setButtonText (text);
        button.setLookAndFeel (&laf);
        button.setSize (w, h);
    }
    ~Button() { button.setLookAndFeel (nullptr); }
};
} // namespace

KATEST_GALLERY_SHEET (KaModule_CLAF_Knob1)
{
    KaModule_CLAF_Knob1 laf;
    // Two names times three values give six 60 x 70 knobs, covering the empty, partial and full
    // arc.
    for (auto* name : { "Rate", "Phase" })
        for (auto value : { 0.0, 0.35, 1.0 })
        {
            // k lives for one iteration only, so its entry is added before it and its
            // look-and-feel link end.
            Knob k (laf, name, 60, 70, value);
            setKnobColours (k.slider, juce::Colour (0xff000000));
            sheet.addStates (caption (name, value), k.slider);
        }
    // One larger knob shows how the drawing scales beyond the editors' usual size.
    Knob big (laf, "Attack", 100, 100, 0.6);
    setKnobColours (big.slider, juce::Colour (0xff000000));
    sheet.addStates ("Attack 100 x 100", big.slider, 1.0f);
}

KATEST_GALLERY_SHEET (KaModule_CLAF_BiKnob)
{
    KaModule_CLAF_BiKnob laf;
    // 0.5 and 0.53 put the value at and just past the middle of the range, and 0.0 and 1.0 at the
    // two ends, for each of the three names.
    for (auto* name : { "Gain", "Pan", "Tilt" })
        for (auto value : { 0.0, 0.5, 0.53, 0.8, 1.0 })
        {
            Knob k (laf, name, 60, 70, value);
            setKnobColours (k.slider, juce::Colours::red); // never shown: the area is always black
            sheet.addStates (caption (name, value), k.slider);
        }
}

KATEST_GALLERY_SHEET (KaModule_CLAF_LfoButton)
{
    KaModule_CLAF_LfoButton laf;
    // LFO editor: eight free-standing wave buttons.
    for (auto* text : { "Sin", "Tri", "Up", "Down", "UpC1", "DownC1", "RectDown", "Rnd" })
        for (auto on : { false, true })
        {
            // Each wave button gets its own colours here, because the Button wrapper sets only
            // text, look-and-feel and size.
            Button b (laf, text, 40, 20);
            b.button.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x1e));
            b.button.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
            b.button.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
            b.button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
            // Set silently, so both toggle states can be drawn without any listener running.
            b.button.setToggleState (on, juce::dontSendNotification);
            sheet.addStates (juce::String (text) + (on ? " on" : " off"), b.button);
        }

    // Step wave-select panel: a joined row of fourteen.
    const char* row[]{ "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1", "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias", "Lock" };
    // The same row is rendered twice: once at rest, and once with a single button hovered.
    for (auto state : { katest::WidgetState::rest, katest::WidgetState::hover })
    {
        juce::Component strip;
        // Fourteen buttons of 30 px each give a strip 420 px wide with no gaps.
        strip.setSize (14 * 30, 22);
        std::vector<std::unique_ptr<Button>> buttons;
        for (int i = 0; i < 14; ++i)
        {
            // Buttons are kept behind unique_ptr, so their addresses stay fixed as the vector
            // grows while strip holds pointers to them.
            auto& b = *buttons.emplace_back (std::make_unique<Button> (laf, row[i], 30, 22));
            b.button.setTopLeftPosition (30 * i, 0);
            // The first button joins only on its right, the last only on its left, and the twelve
            // between join on both sides, so the row draws as one bar.
            b.button.setConnectedEdges (i == 0 ? juce::Button::ConnectedOnRight : i == 13 ? juce::Button::ConnectedOnLeft
                                                                                          : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
            b.button.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x1e));
            b.button.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
            b.button.setColour (juce::TextButton::textColourOffId, base.brighter (0.3f).withAlpha ((juce::uint8) 0xbf));
            b.button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
            // Only index 2, "Tri", is drawn as selected.
            b.button.setToggleState (i == 2, juce::dontSendNotification);
            strip.addAndMakeVisible (b.button);
        }
        std::unique_ptr<katest::ScopedWidgetState> hovered;
        if (state == katest::WidgetState::hover)
            hovered = std::make_unique<katest::ScopedWidgetState> (buttons[5]->button, state);
        sheet.add (juce::String ("wave-select row (") + katest::toString (state) + ")", katest::renderComponent (strip, 2.0f));
        // The hover state ends here, while the button it refers to is still alive.
        hovered.reset();
        // The buttons are detached before the vector destroys them, so strip never keeps pointers
        // to freed buttons.
        for (auto& b : buttons)
            strip.removeChildComponent (&b->button);
    }
    // Starts a new row in the sheet, so the next sheet's entries are laid out below this one.
    sheet.newRow();
}

KATEST_GALLERY_SHEET (KaModule_CLAF_FlatButton)
{
    KaModule_CLAF_FlatButton laf;
    // One button per toggle state, with the same colour set as the LFO wave buttons except for a
    // stronger off-fill alpha.
    for (auto on : { false, true })
    {
        Button b (laf, "Sync", 50, 20);
        b.button.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x26));
        b.button.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
        b.button.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
        b.button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
        b.button.setToggleState (on, juce::dontSendNotification);
        sheet.addStates (on ? "Sync on" : "Sync off", b.button);
    }
}

KATEST_GALLERY_SHEET (KaModule_CLAF_WaveSlider)
{
    KaModule_CLAF_WaveSlider laf;
    const auto thumb = base.brighter (0.3f);
    // Renders three panels of fourteen step sliders: all empty, all at half and all full.
    for (auto level : { 0.0, 0.5, 1.0 })
    {
        juce::Component panel;
        // Each slider is 20 px wide on a 22 px pitch, so 14 steps need 308 px with 2 px gaps.
        panel.setSize (14 * 22, 100);
        std::vector<std::unique_ptr<juce::Slider>> steps;
        for (int i = 0; i < 14; ++i)
        {
            auto& s = *steps.emplace_back (std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox));
            s.setRange (0.0, 1.0);
            s.setValue (level, juce::dontSendNotification);
            // The suffix carries the step number: i from 0 to 12 gives "0" to "12", and i = 13
            // gets an empty string.
            s.setTextValueSuffix (i < 13 ? juce::String (i) : juce::String()); // the last one without a shape
            s.setColour (juce::Slider::thumbColourId, thumb);
            s.setLookAndFeel (&laf);
            s.setBounds (22 * i, 0, 20, 100);
            panel.addAndMakeVisible (s);
        }
        sheet.add ("steps 0..12, empty, level " + juce::String (level, 1), katest::renderComponent (panel, 2.0f));
        // Each slider's look-and-feel link is cleared before steps destroys the sliders at the end
        // of the iteration.
        for (auto& s : steps)
            s->setLookAndFeel (nullptr);
    }
    sheet.newRow();

    // A single step shown alone at 0.7 with suffix "8", so it can be drawn in every widget state.
    juce::Slider step (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    step.setRange (0.0, 1.0);
    step.setValue (0.7, juce::dontSendNotification);
    step.setTextValueSuffix ("8");
    step.setColour (juce::Slider::thumbColourId, thumb);
    step.setLookAndFeel (&laf);
    step.setSize (20, 100);
    sheet.addStates ("step 8 at 0.7", step);
    step.setLookAndFeel (nullptr);
}

KATEST_GALLERY_SHEET (KaModule_CLAF_NumbBoxSlider)
{
    KaModule_CLAF_NumbBoxSlider laf;
    // Describes one number box: its slider name, range maximum, shown value, width and whether it
    // takes the step-rate panel colours.
    struct Box
    {
        const char* name;
        double max, value;
        int width;
        bool stepRatePanel;
    };
    // The names are used exactly as written, trailing spaces included, because the slider name is
    // passed on unchanged.
    const Box boxes[]{
        { "Start ", 15.0, 0.0, 60, false },
        { "Size ", 15.0, 15.0, 60, false },
        { "Swing", 1.0, 0.29, 80, false },
        { "loopSpdHz", 1.0, 0.5, 60, false },
        { "stepratemode2", 1.0, 0.9, 40, true },
        { "Other", 1.0, 0.5, 60, false },
    };
    for (const auto& b : boxes)
    {
        juce::Slider s (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        s.setName (b.name);
        s.setRange (0.0, b.max);
        s.setValue (b.value, juce::dontSendNotification);
        // Step-rate panel boxes get base-derived colours on black, and the others get fixed greys.
        s.setColour (juce::Slider::backgroundColourId, b.stepRatePanel ? juce::Colour (0xff000000) : juce::Colour (0x00161616));
        s.setColour (juce::Slider::textBoxOutlineColourId, b.stepRatePanel ? base.withAlpha ((juce::uint8) 0x59) : juce::Colour (0xffaaaaaa));
        s.setColour (juce::Slider::textBoxTextColourId, b.stepRatePanel ? base.brighter (0.5f) : juce::Colour (0xffd0d0d0));
        s.setLookAndFeel (&laf);
        s.setSize (b.width, 20);
        sheet.addStates (caption (b.name, b.value), s);
        // Cleared before s goes out of scope at the end of the iteration.
        s.setLookAndFeel (nullptr);
    }
}
