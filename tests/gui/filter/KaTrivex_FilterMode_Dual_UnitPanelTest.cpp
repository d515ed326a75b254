/*
 * Tests one filter unit of the dual page, built for index 0 or 1 over the shared parameter state.
 * It covers the unit's layout at 316 x 223 and at a narrower width, that each unit reads only its
 * own dual_f1_ or dual_f2_ parameters, the number-box formats, which knobs snap, and which
 * children take the base colour. boxText reproduces a box's shown text through the static
 * displayFor, from the slider's name and value.
 */
#include "gui/filter/KaTrivex_FilterMode_Dual_UnitPanel.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

juce::String boxText (juce::Slider& box)
{
    // The format is chosen by the slider's name, so renaming a box changes the text it shows.
    return KaTrivex_CLAF_NumbBoxSlider::displayFor (box.getName(), box.getValue()).text;
}
} // namespace

TEST (KaTrivex_FilterMode_Dual_UnitPanel, LaysOutAsOnThePage)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Dual_UnitPanel unit (*tp.processor.parameterState, 0);
    unit.setSize (316, 223);

    using R = juce::Rectangle<int>;
    // Each entry is checked against the rectangle at the same index in `expected`.
    const std::pair<const char*, juce::Component*> parts[]{
        { "on/off", &unit.getOnOffButton() },
        { "title", &unit.getTitle() },
        { "reso box", &unit.getResoBox() },
        { "drive box", &unit.getDriveBox() },
        { "smooth box", &unit.getSmoothBox() },
        { "Cutoff", &unit.getKnobUnit (0) },
        { "slope", &unit.getSlopeSelector() },
        { "type", &unit.getTypeSelector() },
        { "Pan", &unit.getKnobUnit (1) },
        { "Level", &unit.getKnobUnit (2) },
        { "Offset", &unit.getKnobUnit (3) },
    };
    const R expected[]{ R (6, 8, 23, 23), R (36, 7, 46, 25), R (6, 42, 76, 19), R (6, 71, 76, 19), R (6, 100, 76, 19), R (116, 21, 84, 126), R (116, 155, 84, 25), R (116, 184, 84, 25), R (18, 119, 63, 95), R (235, 119, 63, 95), R (235, 5, 63, 95) };

    for (size_t i = 0; i < std::size (parts); ++i)
        EXPECT_EQ (parts[i].second->getBounds(), expected[i]) << parts[i].first;

    // Too narrow for the left column: the boxes and the title vanish, the switch keeps its square.
    unit.setSize (200, 223);
    EXPECT_EQ (unit.getResoBox().getWidth(), 0);
    EXPECT_EQ (unit.getTitle().getWidth(), 0);
    EXPECT_EQ (unit.getOnOffButton().getBounds(), R (4, 8, 23, 23));
}

TEST (KaTrivex_FilterMode_Dual_UnitPanel, EachUnitBindsItsOwnFilter)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    KaTrivex_FilterMode_Dual_UnitPanel f1 (state, 0), f2 (state, 1);

    EXPECT_EQ (f1.getTitle().getText(), "Filter 1");
    EXPECT_EQ (f2.getTitle().getText(), "Filter 2");
    EXPECT_TRUE (f1.getOnOffButton().getToggleState()) << "F1 starts on";
    EXPECT_FALSE (f2.getOnOffButton().getToggleState()) << "F2 starts off";

    // At 0.5 the three boxes read in their three formats.
    for (const auto* id : { "dual_f2_reso", "dual_f2_drive", "dual_f2_smth" })
        setParameter (state, id, 0.5f);
    EXPECT_EQ (boxText (f2.getResoBox()), "Reso : 050");
    EXPECT_EQ (boxText (f2.getDriveBox()), "Drive : 050");
    EXPECT_EQ (boxText (f2.getSmoothBox()), "Smth : 050%");
    // F1's reso stays at its default 0 while F2's parameters change.
    EXPECT_DOUBLE_EQ (f1.getResoBox().getValue(), 0.0) << "F1 is not moved by F2's parameters";

    setParameter (state, "dual_f2_slope", 1.0f);
    setParameter (state, "dual_f2_type", 1.0f);
    setParameter (state, "dual_f2_pan", 0.2f);
    EXPECT_EQ (f2.getSlopeSelector().getCurrentIndex(), 1);
    EXPECT_EQ (f2.getTypeSelector().getCurrentIndex(), 1);
    // Pan writes through to F2's second knob unit, while F1's pan stays at its 0.5 default.
    EXPECT_NEAR (f2.getKnobUnit (1).getMainKnob().getValue(), 0.2, 1.0e-6);
    EXPECT_EQ (f1.getSlopeSelector().getCurrentIndex(), 0);
    EXPECT_DOUBLE_EQ (f1.getKnobUnit (1).getMainKnob().getValue(), 0.5);

    const std::pair<juce::Slider*, const char*> names[]{
        { &f1.getKnobUnit (0).getMainKnob(), "Cutoff" },
        { &f1.getKnobUnit (1).getMainKnob(), "Pan" },
        { &f1.getKnobUnit (2).getMainKnob(), "Level" },
        { &f1.getKnobUnit (3).getMainKnob(), "Offset" },
    };
    for (const auto& [knob, name] : names)
        EXPECT_EQ (knob->getName(), name);
    // Only Offset of the four knob units is a centre-snapping slider.
    EXPECT_EQ (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&f1.getKnobUnit (0).getMainKnob()), nullptr) << "Cutoff does not snap";
    EXPECT_NE (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&f1.getKnobUnit (3).getMainKnob()), nullptr) << "Offset snaps";
    EXPECT_EQ (f1.getSmoothBox().getTooltip(), "Smooth  :  sets the smoothess of the cutoff changes");
    EXPECT_EQ (f1.getOnOffButton().getTooltip(), "Filter ON/OFF  :  toggles the filter on / off states");
}

TEST (KaTrivex_FilterMode_Dual_UnitPanel, NewBaseColourLeavesTheTitleAsItIs)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Dual_UnitPanel unit (*tp.processor.parameterState, 0);
    const juce::Colour base (0xffd2a059);
    unit.setBaseColour (base);

    // The title keeps its fixed grey text and background whatever the base colour.
    EXPECT_EQ (unit.getTitle().findColour (juce::Label::textColourId), juce::Colour (0xffbfbfbf));
    EXPECT_EQ (unit.getTitle().findColour (juce::Label::backgroundColourId), juce::Colour (0xff707070));

    EXPECT_EQ (unit.getKnobUnit (2).getMainKnob().findColour (juce::Slider::thumbColourId), base);
    EXPECT_EQ (unit.getSmoothBox().findColour (juce::Slider::textBoxTextColourId), katest::designBrighter (base, 0.2f));
    EXPECT_EQ (unit.getOnOffButton().findColour (juce::TextButton::buttonOnColourId), katest::designBrighter (base, 0.15f));
    EXPECT_EQ (unit.getOnOffButton().findColour (juce::TextButton::buttonColourId), juce::Colour (0xff000000));
    // Text in the off state is the base colour with a reduced alpha byte.
    EXPECT_EQ (unit.getOnOffButton().findColour (juce::TextButton::textColourOffId), base.withAlpha ((juce::uint8) 0xb3));
    EXPECT_EQ (unit.getSlopeSelector().getBaseColour(), base);
    EXPECT_EQ (unit.getTypeSelector().getBaseColour(), base);
}

TEST (BindingAudit, KaTrivex_FilterMode_Dual_UnitPanel)
{
    // Each index gets its own processor. Both units must bind 18 ids, all carrying their own
    // prefix, e.g. "dual_f2_" for index 1.
    for (const int index : { 0, 1 })
    {
        SCOPED_TRACE (index);
        katest::TestProcessor tp;
        KaTrivex_FilterMode_Dual_UnitPanel unit (*tp.processor.parameterState, index);
        const auto report = katest::auditBindings (unit.getBinders(), *tp.processor.paramDefTable);
        EXPECT_TRUE (report.passed()) << report.text();
        EXPECT_EQ (report.numIds(), 18) << report.ids.joinIntoString (", ");

        // index + 1 turns 0 into "dual_f1_" and 1 into "dual_f2_".
        const auto prefix = juce::String ("dual_f") + juce::String (index + 1) + "_";
        for (const auto& id : report.ids)
            EXPECT_TRUE (id.startsWith (prefix)) << id;
    }
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Dual_UnitPanel)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    // Only F2's parameters move, so the F1 image shows the defaults and the F2 image shows the
    // changes.
    setParameter (state, "dual_f2_reso", 0.5f);
    setParameter (state, "dual_f2_drive", 0.27f);
    setParameter (state, "dual_f2_slope", 1.0f);
    setParameter (state, "dual_f2_type", 1.0f);
    setParameter (state, "dual_f2_cf", 0.35f);
    setParameter (state, "dual_f2_pan", 0.2f);
    setParameter (state, "dual_f2_cf_mod1", 0.8f);

    for (const int index : { 0, 1 })
    {
        KaTrivex_FilterMode_Dual_UnitPanel unit (state, index);
        unit.setSize (316, 223);
        sheet.add (index == 0 ? "F1 at the defaults" : "F2 off, 4Pole HP, moved", katest::renderComponent (unit, 2.0f));
    }
    sheet.newRow();

    KaTrivex_FilterMode_Dual_UnitPanel unit (state, 0);
    unit.setSize (316, 223);
    unit.setBaseColour (juce::Colour (0xffd2a059));
    sheet.add ("F1, base colour 0xffd2a059", katest::renderComponent (unit, 2.0f));
}
