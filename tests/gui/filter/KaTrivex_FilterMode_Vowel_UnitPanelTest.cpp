/*
 * Tests one formant unit panel of the vowel page, built over a parameter state with a unit index 0
 * to 2 that picks its formant's parameters. The tests cover its layout at 200 by 400 and when
 * squeezed, and check that each index binds only its own parameters and starts from the defaults.
 * They also follow the vowel symbol through host, knob and out-of-range values. Last come the base
 * colour reaching every derived colour, including paint cached as an image in CachedRig, a binding
 * audit per index and a gallery sheet.
 */
#include "gui/filter/KaTrivex_FilterMode_Vowel_UnitPanel.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/RecordingContext.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Unit = KaTrivex_FilterMode_Vowel_UnitPanel;
using R = juce::Rectangle<int>;

// Converts a plain value to the parameter's normalised range and sends it as a host change; the id
// must name a parameter in state.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Computes the text the box shows through the number-box look and feel's displayFor, from the
// box's name and value, without painting.
juce::String boxText (juce::Slider& box)
{
    return KaTrivex_CLAF_NumbBoxSlider::displayFor (box.getName(), box.getValue()).text;
}

/** A unit inside a parent, so that painting goes through its cached image as in the editor. */
struct CachedRig
{
    katest::TestProcessor tp;
    juce::Component holder;
    // tp must be declared before unit, which reads its parameter state at construction.
    Unit unit{ *tp.processor.parameterState, 0 };

    CachedRig()
    {
        holder.setSize (200, 400);
        holder.addAndMakeVisible (unit);
        unit.setBounds (holder.getLocalBounds());
    }
};
} // namespace

TEST (KaTrivex_FilterMode_Vowel_UnitPanel, LaysOutAt200x400)
{
    katest::TestProcessor tp;
    Unit unit (*tp.processor.parameterState, 0);
    unit.setSize (200, 400);

    const std::pair<const char*, juce::Component*> parts[]{
        { "character menu", &unit.getCharacterMenu() },
        { "smoothing box", &unit.getSmoothBox() },
        { "on/off", &unit.getOnOffButton() },
        { "title", &unit.getTitle() },
        { "Vowel", &unit.getKnobUnit (Unit::vowelUnit) },
        { "Pan", &unit.getKnobUnit (Unit::panUnit) },
        { "Level", &unit.getKnobUnit (Unit::levelUnit) },
        { "Reso", &unit.getResoKnob() },
    };
    // Parallel to parts: each rectangle is the expected bounds of the part at the same index, so
    // the two arrays must keep the same order.
    const R expected[]{ R (60, 18, 34, 30), R (154, 18, 38, 30), R (7, 79, 40, 40), R (54, 78, 61, 42), R (67, 148, 66, 100), R (6, 256, 52, 80), R (142, 256, 52, 80), R (142, 90, 50, 56) };

    for (size_t i = 0; i < std::size (parts); ++i)
        EXPECT_EQ (parts[i].second->getBounds(), expected[i]) << parts[i].first;

    EXPECT_EQ (unit.getCharacterCaptionArea(), R (3, 3, 50, 28));
    EXPECT_EQ (unit.getSmoothCaptionArea(), R (103, 3, 44, 28));
    EXPECT_EQ (unit.getSymbolArea(), R (73, 265, 54, 122));
    EXPECT_EQ (unit.getSeparator().getBounds(), juce::Rectangle<float> (0.0f, 60.0f, 200.0f, 0.0f));

    // Too small for anything: nothing gets a negative size.
    unit.setSize (3, 2);
    // getChildren reaches every child component, including any that the parts list leaves out.
    for (auto* child : unit.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << child->getName();
    EXPECT_GE (unit.getSymbolArea().getHeight(), 0);
}

TEST (KaTrivex_FilterMode_Vowel_UnitPanel, EachUnitBindsItsOwnFormantAndStartsFromTheDefaults)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    // Three units share one state, so a unit writing another formant's parameter would show up
    // here.
    Unit units[]{ { state, 0 }, { state, 1 }, { state, 2 } };

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        auto& unit = units[i];
        EXPECT_EQ (unit.getTitle().getText(), "Formant " + juce::String (i + 1));
        EXPECT_EQ (unit.getOnOffButton().getToggleState(), i == 0) << "only the first unit starts on";
        EXPECT_EQ (unit.getCharacterMenu().getText(), "1");
        EXPECT_EQ (boxText (unit.getSmoothBox()), "50%");
        EXPECT_EQ (unit.getCurrentSymbol(), "i");

        // Unit i's bindings must all start with vowel_v(i+1)_, for example vowel_v3_ for index 2.
        const auto tag = "vowel_v" + juce::String (i + 1) + "_";
        for (const auto* binder : unit.getBinders())
            for (const auto& binding : binder->getBindings())
                EXPECT_TRUE (binding.paramId.startsWith (tag)) << binding.paramId;
    }

    // Item "3" writes 2; the other units stay.
    units[0].getCharacterMenu().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (tp.rangeValue ("vowel_v1_char"), 2.0f);
    // vowel_v2_char still reads 0, the value shown as item "1", so the second unit's character is
    // untouched.
    EXPECT_EQ (tp.rangeValue ("vowel_v2_char"), 0.0f);

    auto& unit = units[2];
    EXPECT_EQ (unit.getKnobUnit (Unit::vowelUnit).getMainKnob().getName(), "Vowel");
    EXPECT_EQ (unit.getKnobUnit (Unit::panUnit).getMainKnob().getName(), "Pan");
    EXPECT_EQ (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&unit.getKnobUnit (Unit::vowelUnit).getMainKnob()), nullptr) << "Vowel does not snap";
    EXPECT_NE (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&unit.getKnobUnit (Unit::levelUnit).getMainKnob()), nullptr) << "Level snaps";
    EXPECT_EQ (unit.getResoKnob().getName(), "Reso");
    EXPECT_EQ (unit.getResoKnob().getTooltip(), "Reso  :  sets the resonance at th cutoff frequency");
    EXPECT_EQ (unit.getSmoothBox().getName(), "Percent");
    EXPECT_EQ (unit.getSmoothBox().getTooltip(), "Smooth  :  sets the smoothess of the cutoff changes");
    EXPECT_EQ (unit.getOnOffButton().getTooltip(), "Power  :  toggles the on/off state of the filter unit");
    EXPECT_EQ (unit.getCharacterMenu().getTooltip(), "Character  :  changes the sound character");
}

TEST (KaTrivex_FilterMode_Vowel_UnitPanel, SymbolFollowsTheVowelFromEverySourceAndNothingElse)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    // The value is set before the units exist, so the first check sees only what was read at
    // construction.
    setParameter (state, "vowel_v1_vowel", 3.0f);

    Unit unit (state, 0), other (state, 1);
    EXPECT_EQ (unit.getCurrentSymbol(), "A") << "the stored value shows from construction on";

    setParameter (state, "vowel_v1_vowel", 9.0f);
    EXPECT_EQ (unit.getCurrentSymbol(), "C") << "host change";

    auto& knob = unit.getKnobUnit (Unit::vowelUnit).getMainKnob();
    // A synchronous notification makes the knob write the parameter and update the symbol before
    // the checks run.
    knob.setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (unit.getCurrentSymbol(), "a") << "knob";
    EXPECT_EQ (tp.rangeValue ("vowel_v1_vowel"), 4.0f);

    // Reso, smoothing box and pan all move while the symbol must stay "a", so only the vowel
    // slider changes the symbol.
    for (auto* slider : { &unit.getResoKnob(), &unit.getSmoothBox(), &unit.getKnobUnit (Unit::panUnit).getMainKnob() })
        slider->setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ (unit.getCurrentSymbol(), "a") << "other sliders leave the symbol";
    EXPECT_EQ (other.getCurrentSymbol(), "i") << "another unit's vowel";

    // Drawn in the phonetic face.
    unit.setSize (200, 400);
    const auto recording = katest::recordCall (200, 400, [&] (juce::Graphics& g)
                                               { unit.paint (g); });
    const auto* symbol = recording.findText ("a");
    ASSERT_NE (symbol, nullptr) << recording.allText();
    EXPECT_EQ (symbol->font.getTypefaceName(), "Aglaia");
    EXPECT_EQ (symbol->colour, katest::designBrighter (juce::Colour (0xff59bed2), 0.7f).withAlpha ((juce::uint8) 0xb3));
    // The symbol uses its own face, while the Character caption takes the same fixed caption
    // colour as the SVF page.
    const auto* caption = recording.findText ("Character");
    ASSERT_NE (caption, nullptr) << recording.allText();
    EXPECT_EQ (caption->colour, katest::designDarker (juce::Colour (0xff2f3337), 0.17f));
}

// The table has ten entries; a value from outside 0..9 takes the nearest symbol, never a read past it.
TEST (KaTrivex_FilterMode_Vowel_UnitPanel, VowelOutsideTheTableShowsTheNearestSymbol)
{
    katest::TestProcessor tp;
    Unit unit (*tp.processor.parameterState, 0);

    // A slider outside the panel that only carries the component ID "vowel" is enough to reach the
    // symbol update. Its range of -20..20 lets values fall past both ends of the table.
    juce::Slider stray;
    stray.setComponentID ("vowel");
    stray.setRange (-20.0, 20.0);

    // 10, 15 and 9.99 all give "C", the symbol that stored 9 showed above, and -3 gives "i", the
    // first symbol; 2 lies inside the table and gives "U".
    const std::pair<double, const char*> cases[]{ { 15.0, "C" }, { 10.0, "C" }, { 9.99, "C" }, { -3.0, "i" }, { 2.0, "U" } };
    for (const auto& [value, symbol] : cases)
    {
        stray.setValue (value, juce::dontSendNotification);
        // sliderValueChanged is called directly because dontSendNotification keeps the stray
        // slider from notifying anyone.
        unit.sliderValueChanged (&stray);
        EXPECT_EQ (unit.getCurrentSymbol(), symbol) << value;
    }
}

// The panel is cached as an image; its painted captions must follow a new base colour.
TEST (KaTrivex_FilterMode_Vowel_UnitPanel, NewBaseColourRepaintsTheCachedCaptions)
{
    const juce::Colour newBase (0xffd2596e);
    const auto probe = R (3, 3, 50, 28).getTopLeft().translated (1, 1); // in "Character", clear of its letters

    CachedRig rig;
    const auto before = katest::renderComponent (rig.holder);
    rig.unit.setBaseColour (newBase);
    const auto after = katest::renderComponent (rig.holder);

    // A unit built with the new colour gives the reference image, and the changed unit must match
    // it at the probe.
    CachedRig fresh;
    fresh.unit.setBaseColour (newBase);
    const auto expected = katest::renderComponent (fresh.holder);

    // Guards the premise: without a visible difference at the probe, the equality below would pass
    // even if the cached image were never redrawn.
    ASSERT_NE (katest::pixelAt (before, probe.x, probe.y), katest::pixelAt (expected, probe.x, probe.y));
    EXPECT_EQ (katest::pixelAt (after, probe.x, probe.y), katest::pixelAt (expected, probe.x, probe.y));
}

TEST (KaTrivex_FilterMode_Vowel_UnitPanel, BaseColourReachesEveryDerivedColour)
{
    katest::TestProcessor tp;
    Unit unit (*tp.processor.parameterState, 1);
    // Alpha 0x80 lets the checks see whether the base's alpha carries into each derived colour.
    const juce::Colour base (0x80d2a059);
    unit.setBaseColour (base);

    using katest::designBrighter;
    using katest::designDarker;
    // numUnits covers every knob unit; reso is not one of them and is checked by its thumb colour.
    for (int i = 0; i < Unit::numUnits; ++i)
        EXPECT_EQ (unit.getKnobUnit (i).getBaseColour(), base) << i;
    EXPECT_EQ (unit.getResoKnob().findColour (juce::Slider::thumbColourId), base);
    EXPECT_EQ (unit.getCharacterMenu().findColour (juce::ComboBox::textColourId), designBrighter (base, 0.2f));
    EXPECT_EQ (unit.getSmoothBox().findColour (juce::Slider::textBoxTextColourId), designBrighter (base, 0.2f));
    EXPECT_EQ (unit.getOnOffButton().findColour (juce::TextButton::buttonOnColourId), designBrighter (base, 0.15f));
    EXPECT_EQ (unit.getOnOffButton().findColour (juce::TextButton::buttonOnColourId).getAlpha(), 0x80) << "the base's alpha passes on";
    // The off-state text keeps the base hue but takes a fixed alpha of 0xb3.
    EXPECT_EQ (unit.getOnOffButton().findColour (juce::TextButton::textColourOffId), base.withAlpha ((juce::uint8) 0xb3));

    const auto& menu = unit.getMenuLookAndFeel();
    // withAlpha sets fixed alphas on the popup colours, whatever the base's alpha.
    EXPECT_EQ (menu.findColour (juce::PopupMenu::backgroundColourId), designDarker (base, 0.6f).withAlpha ((juce::uint8) 0xcc));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::textColourId), designBrighter (base, 0.9f).withAlpha ((juce::uint8) 0xb3));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xbb000000));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::highlightedBackgroundColourId), designBrighter (base, 0.6f).withAlpha ((juce::uint8) 0xcc));

    // The title background stays fixed and does not follow the base.
    EXPECT_EQ (unit.getTitle().findColour (juce::Label::backgroundColourId), juce::Colour (0xff707070));
}

TEST (BindingAudit, KaTrivex_FilterMode_Vowel_UnitPanel)
{
    // A fresh processor per index keeps each audit to that unit's parameters alone.
    for (const int index : { 0, 1, 2 })
    {
        SCOPED_TRACE (index);
        katest::TestProcessor tp;
        Unit unit (*tp.processor.parameterState, index);
        KATEST_EXPECT_CLEAN_AUDIT (unit.getBinders(), tp.processor, 13);
    }
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Vowel_UnitPanel)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    // Formant 2 gets all its settings moved and formant 3 a vowel of 9, all before any unit is
    // built.
    setParameter (state, "vowel_v2_vowel", 3.0f);
    setParameter (state, "vowel_v2_char", 2.0f);
    setParameter (state, "vowel_v2_pan", 0.2f);
    setParameter (state, "vowel_v2_reso", 0.8f);
    setParameter (state, "vowel_v2_smth", 0.07f);
    setParameter (state, "vowel_v2_onoff", 1.0f);
    setParameter (state, "vowel_v3_vowel", 9.0f);

    const char* const captions[]{ "Formant 1 at the defaults", "Formant 2: A, character 3, moved", "Formant 3 off: C, orange base" };
    for (const int index : { 0, 1, 2 })
    {
        Unit unit (state, index);
        unit.setSize (200, 400);
        // Only the third unit gets the orange base, so the sheet shows default and changed colours
        // side by side.
        if (index == 2)
            unit.setBaseColour (juce::Colour (0xffd2a059));
        sheet.add (captions[index], katest::renderComponent (unit, 2.0f));
    }
    sheet.newRow();

    // One unit is built per vowel value 0 to 9, so each symbol comes from the value at
    // construction. Each render is clipped to the symbol area grown by 4 pixels on every side.
    for (int vowel = 0; vowel < 10; ++vowel)
    {
        setParameter (state, "vowel_v1_vowel", (float) vowel);
        Unit unit (state, 0);
        unit.setSize (200, 400);
        sheet.add ("vowel " + juce::String (vowel), katest::renderComponent (unit).getClippedImage (unit.getSymbolArea().expanded (4)));
    }
}
