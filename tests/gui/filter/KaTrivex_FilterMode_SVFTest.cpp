/*
 * Tests the SVF filter-mode settings page, built over a test processor's parameter state. The
 * tests cover which controls it builds and their defaults, how its selectors, range menu and knobs
 * write to and follow the parameters, its layout at the editor size and when squeezed, and the
 * colours it paints and derives from a base colour. Most tests build a PageRig and drive the page
 * either through a SyntheticMouse or through setParameter on the shared state. They then read the
 * result back from the page's getters, from the processor's plain parameter values, or from
 * recorded and rendered paint. A binding audit and a gallery sheet of rendered pages close the
 * file.
 */
#include "gui/filter/KaTrivex_FilterMode_SVF.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/RecordingContext.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using katest::designBrighter;
using katest::designDarker;
using R = juce::Rectangle<int>;
using Page = KaTrivex_FilterMode_SVF;

// Converts a plain parameter value to the normalised 0..1 range with the parameter's own mapping
// and sends it as a host change, so the page reacts as it would to automation. The id must name a
// parameter in state, because the returned pointer is used as is.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** Centre of `child` in `page`'s coordinates. */
juce::Point<float> centreIn (juce::Component& page, juce::Component& child)
{
    // getLocalPoint maps the child's centre through the component hierarchy, so child must sit
    // inside page for the point to land on it; the float point is the form the synthetic mouse
    // takes.
    return page.getLocalPoint (&child, child.getLocalBounds().getCentre()).toFloat();
}

// Counts buttonClicked callbacks, so a test can tell a user click apart from a toggle state set by
// a parameter change.
struct ClickCounter : juce::Button::Listener
{
    int clicks = 0;
    void buttonClicked (juce::Button*) override { ++clicks; }
};

/** A page at its size in the editor. */
struct PageRig
{
    // Declaration order matters: tp is built first, state then binds to its parameter state, and
    // page is built last over state, so reordering would hand the page an unbuilt state.
    katest::TestProcessor tp;
    juce::AudioProcessorValueTreeState& state = *tp.processor.parameterState;
    Page page{ state };

    // The bounds expected in LayoutAtTheEditorSize are written for this 681 by 264 size.
    PageRig() { page.setSize (681, 264); }
};
} // namespace

TEST (KaTrivex_FilterMode_SVF, BuildsItsControlsAndShowsTheDefaults)
{
    PageRig rig;
    auto& page = rig.page;

    struct UnitCase
    {
        Page::Unit unit;
        const char* caption;
        const char* tooltip;
        bool snaps;
    };
    // Only the offset unit expects a SnapSlider_Center as its main knob and the other four are
    // plain knobs; the drag test below relies on both kinds.
    const UnitCase units[]{
        { Page::cutoffUnit, "Cutoff", "Cutoff :  sets the cutoff frequency of the filter", false },
        { Page::filterOutputUnit, "SVF_MODE", "Filter output :  sets the filter output", false },
        { Page::driveUnit, "Drive", "Drive  :  sets the drive level", false },
        { Page::resoUnit, "Reso", "Reso  :  sets the resonance at th cutoff frequency", false },
        { Page::offsetUnit, "Offset", "Offset  :  sets the frequency offset between left and right", true },
    };
    for (const auto& u : units)
    {
        SCOPED_TRACE (u.caption);
        auto& knob = page.getKnobUnit (u.unit).getMainKnob();
        EXPECT_EQ (knob.getName(), u.caption);
        EXPECT_EQ (knob.getTooltip(), u.tooltip) << "verbatim, typos included";
        EXPECT_EQ (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&knob) != nullptr, u.snaps);
        // Each knob unit must be a direct child of the page, so that its bounds in the layout test
        // are in page coordinates.
        EXPECT_EQ (page.getKnobUnit (u.unit).getParentComponent(), &page);
    }

    // Button index matches the parameter value, since clicking button 1 writes 1 in the next test;
    // the first button lit means a stored 0.
    EXPECT_EQ (page.getDriveSelector().getButton (0).getToggleState(), true) << "Pre";
    EXPECT_EQ (page.getDriveSelector().getButton (1).getToggleState(), false);
    EXPECT_EQ (page.getTypeSelector().getButton (0).getToggleState(), true) << "Type1";
    EXPECT_EQ (page.getTypeSelector().getButton (1).getToggleState(), false);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (page.getDriveSelector().getButton (i).getTooltip(), "Pre/Post  : drive before / after filter process");
    EXPECT_EQ (page.getTypeSelector().getButton (1).getTooltip(), "SVF Type2  :  gentle resonace curve");

    auto& menu = page.getRangeMenu();
    EXPECT_EQ (menu.getName(), "Offset Range");
    // Item ids run one above the parameter value: item index 2 has id 3 and text "3 Oct", and a
    // stored range of 2 shows that text in the next test.
    EXPECT_EQ (menu.getText(), "1 Oct");
    EXPECT_EQ (menu.getNumItems(), 3);
    EXPECT_EQ (menu.getItemText (2), "3 Oct");
    EXPECT_EQ (menu.getItemId (2), 3);
    EXPECT_EQ (menu.getTooltip(), "Offset range  :  set the range of cutoff offset (1oct to 3oct)");
    EXPECT_FALSE (menu.isTextEditable());

    auto& box = page.getSmoothingBox();
    EXPECT_EQ (box.getName(), "Percent");
    EXPECT_DOUBLE_EQ (box.getValue(), 0.5);
    // displayFor turns the box's name and raw value into its shown text; 0.5 under the name
    // "Percent" reads "50%", so the box holds a fraction of one rather than a percentage.
    EXPECT_EQ (KaTrivex_CLAF_NumbBoxSlider::displayFor (box.getName(), box.getValue()).text, "50%");
    EXPECT_EQ (box.getTooltip(), "CF Smooth  :  smoothen the change of filter cutoff");
    EXPECT_NE (dynamic_cast<KaTrivex_CLAF_NumbBoxSlider*> (&box.getLookAndFeel()), nullptr);
    EXPECT_EQ (box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    EXPECT_EQ (page.getCaptionLabel().getText(), "Settings");
    // An opaque component promises to paint every pixel it covers, which lets JUCE skip painting
    // whatever lies behind the page.
    EXPECT_TRUE (page.isOpaque());
}

TEST (KaTrivex_FilterMode_SVF, SelectorsWriteOnClickAndFollowTheHostSilently)
{
    PageRig rig;
    auto& page = rig.page;
    katest::SyntheticMouse mouse (page);

    mouse.click (centreIn (page, page.getDriveSelector().getButton (1)));
    katest::TestProcessor::pumpMessages (20); // the hidden slider notifies asynchronously
    EXPECT_FLOAT_EQ (rig.tp.rangeValue ("svf_drive_prepost"), 1.0f) << "Post";
    // The selector keeps one button lit: turning Post on turns Pre off.
    EXPECT_TRUE (page.getDriveSelector().getButton (1).getToggleState());
    EXPECT_FALSE (page.getDriveSelector().getButton (0).getToggleState());

    // The listener is attached before the host change, so any click callback raised while the
    // toggle follows the parameter is counted.
    ClickCounter counter;
    auto& type2 = page.getTypeSelector().getButton (1);
    type2.addListener (&counter);
    setParameter (rig.state, "svf_ftype", 1.0f);
    katest::TestProcessor::pumpMessages (20);
    EXPECT_TRUE (type2.getToggleState()) << "Type2 lit by host automation";
    EXPECT_FALSE (page.getTypeSelector().getButton (0).getToggleState());
    EXPECT_EQ (counter.clicks, 0) << "a host change is no click";
    type2.removeListener (&counter);

    // No messages are pumped here, so the menu text must follow the parameter within setParameter
    // itself; value 2 selects item id 3, "3 Oct".
    setParameter (rig.state, "svf_offset_range", 2.0f);
    EXPECT_EQ (page.getRangeMenu().getText(), "3 Oct");
}

TEST (KaTrivex_FilterMode_SVF, OffsetSnapsToTheCentreWhileDraggedButNotFromTheHost)
{
    PageRig rig;
    auto& page = rig.page;
    auto& offset = page.getKnobUnit (Page::offsetUnit).getMainKnob();
    katest::SyntheticMouse mouse (page);

    // A full turn takes 250 pixels of drag: 20 pixels down from 0.6 reach 0.52.
    setParameter (rig.state, "svf_offset", 0.6f);
    const auto from = centreIn (page, offset);
    mouse.dragFromTo (from, from.translated (0.0f, 20.0f));
    // The press must land on the offset knob itself for the drag to move it, which this confirms
    // before the value is read.
    EXPECT_EQ (mouse.getPressedComponent(), &offset);
    // By the ratio above the drag ends at 0.52, and the snapping knob pulls that to the centre
    // 0.5; the cutoff drag below shows the unsnapped 0.52 for the same move.
    EXPECT_FLOAT_EQ (rig.tp.rangeValue ("svf_offset"), 0.5f);

    // 0.51 lies closer to the centre than the 0.52 that the drag snapped, yet as a host value it
    // is stored unchanged.
    setParameter (rig.state, "svf_offset", 0.51f);
    EXPECT_FLOAT_EQ (rig.tp.rangeValue ("svf_offset"), 0.51f);
    EXPECT_NEAR (offset.getValue(), 0.51, 1.0e-6) << "the knob shows the host's value unsnapped";

    // The plain units do not snap.
    auto& cutoff = page.getKnobUnit (Page::cutoffUnit).getMainKnob();
    setParameter (rig.state, "svf_cf", 0.6f);
    const auto cutoffFrom = centreIn (page, cutoff);
    mouse.dragFromTo (cutoffFrom, cutoffFrom.translated (0.0f, 20.0f));
    // The same 20 pixel drag from 0.6 lands at 0.52 on the cutoff knob; the tolerance allows for
    // float steps in the drag.
    EXPECT_NEAR (rig.tp.rangeValue ("svf_cf"), 0.52f, 1.0e-4f);
}

TEST (KaTrivex_FilterMode_SVF, LayoutAtTheEditorSize)
{
    PageRig rig;
    auto& page = rig.page;

    struct Case
    {
        const char* what;
        juce::Component& component;
        R expected;
    };
    // The five knob units sit in one row at y 99, each 99 by 146 and 130 apart, from x 31 to 551.
    // The small controls sit above them, 104 wide and 24 high, at y 43, or y 46 for the type
    // selector.
    const Case cases[]{
        { "Drive unit", page.getKnobUnit (Page::driveUnit), R (31, 99, 99, 146) },
        { "Filter output unit", page.getKnobUnit (Page::filterOutputUnit), R (161, 99, 99, 146) },
        { "Cutoff unit", page.getKnobUnit (Page::cutoffUnit), R (291, 99, 99, 146) },
        { "Reso unit", page.getKnobUnit (Page::resoUnit), R (421, 99, 99, 146) },
        { "Offset unit", page.getKnobUnit (Page::offsetUnit), R (551, 99, 99, 146) },
        { "Settings label", page.getCaptionLabel(), R (8, 7, 104, 31) },
        { "type selector", page.getTypeSelector(), R (8, 46, 104, 24) },
        { "drive selector", page.getDriveSelector(), R (181, 43, 104, 24) },
        { "smoothing box", page.getSmoothingBox(), R (347, 43, 104, 24) },
        { "range menu", page.getRangeMenu(), R (513, 43, 104, 24) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.component.getBounds(), c.expected) << c.what;

    // Caption areas 0 to 2 sit above the drive selector, smoothing box and range menu and share
    // their x and width: 181, 347 and 513.
    EXPECT_EQ (page.getCaptionArea (0), R (181, 12, 104, 21));
    EXPECT_EQ (page.getCaptionArea (1), R (347, 12, 104, 21));
    EXPECT_EQ (page.getCaptionArea (2), R (513, 12, 104, 21));
    // A zero-height float rectangle at y 80 is a horizontal line across the full 681 width. It
    // lies between the small controls, which end at y 67 or 70, and the knob units, which start at
    // y 99.
    EXPECT_EQ (page.getSeparator().getBounds(), juce::Rectangle<float> (0.0f, 80.0f, 681.0f, 0.0f));
}

TEST (KaTrivex_FilterMode_SVF, ShortPagesGiveNoNegativeRectangle)
{
    katest::TestProcessor tp;
    Page page (*tp.processor.parameterState);

    // These heights are far below the 264 the layout is made for, yet every part must still get a
    // non-negative width, height and y.
    for (const int h : { 0, 1, 3, 10 })
    {
        SCOPED_TRACE ("height " + juce::String (h));
        page.setSize (681, h);
        std::vector<juce::Component*> parts{ &page.getCaptionLabel(), &page.getTypeSelector(), &page.getDriveSelector(), &page.getSmoothingBox(), &page.getRangeMenu() };
        // numUnits makes the loop reach every knob unit, so a unit added to the page is checked
        // here too.
        for (int u = 0; u < Page::numUnits; ++u)
            parts.push_back (&page.getKnobUnit (u));
        for (auto* part : parts)
        {
            EXPECT_GE (part->getWidth(), 0);
            EXPECT_GE (part->getHeight(), 0);
            EXPECT_GE (part->getY(), 0);
        }
        // Three caption areas, the same indices 0 to 2 that the layout test checks.
        for (int k = 0; k < 3; ++k)
            EXPECT_GE (page.getCaptionArea (k).getHeight(), 0);
    }

    // Height 3: the top area is 1 high, and the type selector's bottom is held at trunc (0.97 x 1).
    page.setSize (681, 3);
    EXPECT_EQ (page.getTypeSelector().getBounds(), R (8, 0, 104, 0));
}

TEST (KaTrivex_FilterMode_SVF, PaintsTheCaptionsInFixedColours)
{
    PageRig rig;
    auto& page = rig.page;
    // recordCall runs the lambda on a recording Graphics of 681 by 264 and keeps its text and fill
    // calls, so colours and fonts are checked as drawn rather than as pixels.
    const auto recording = katest::recordCall (681, 264, [&] (juce::Graphics& g)
                                               { page.paint (g); });

    // The caption text colour is derived from a fixed constant and not from the page's base
    // colour.
    const auto textColour = designDarker (juce::Colour (0xff2f3337), 0.17f);
    for (const auto* caption : { "Drive", "CF Smooth", "Offset Range" })
    {
        const auto* text = recording.findText (caption);
        ASSERT_NE (text, nullptr) << caption << " in " << recording.allText();
        EXPECT_EQ (text->colour, textColour) << caption;
        EXPECT_EQ (text->font.getTypefaceName(), "Bold");
    }

    const auto fill = designBrighter (juce::Colour (0xff59bed2), 0.95f).withAlpha ((juce::uint8) 0x68);
    int captionFills = 0;
    // A fill counts only if it has the caption colour and matches the next caption area in turn,
    // so the three fills must come in area order 0, 1, 2. The modulo keeps the index in 0..2 if
    // more matching fills follow.
    for (const auto& f : recording.fills)
        if (f.colour() == fill && f.bounds.toNearestInt() == page.getCaptionArea (captionFills % 3))
            ++captionFills;
    EXPECT_EQ (captionFills, 3);
}

TEST (KaTrivex_FilterMode_SVF, BaseColourAlphaReachesTextsButNotTheFixedAlphas)
{
    PageRig rig;
    auto& page = rig.page;
    // The same colour with alpha 0xff and 0x80, so any difference between the two renders comes
    // from the alpha alone.
    const juce::Colour opaque (0xffd2596e), translucent (0x80d2596e);

    page.setBaseColour (opaque);
    const auto opaqueImage = katest::renderComponent (page);
    page.setBaseColour (translucent);
    const auto translucentImage = katest::renderComponent (page);

    const auto text = designBrighter (translucent, 0.2f);
    // Guards the premise: designBrighter must keep the 0x80 alpha, or the equalities below could
    // not show that the base's alpha reaches the texts.
    ASSERT_EQ (text.getAlpha(), 0x80);
    EXPECT_EQ (page.getRangeMenu().findColour (juce::ComboBox::textColourId), text);
    EXPECT_EQ (page.getSmoothingBox().findColour (juce::Slider::textBoxTextColourId), text);
    for (auto* selector : std::initializer_list<KaTrivex_SelectorButtonBase*>{ &page.getDriveSelector(), &page.getTypeSelector() })
        EXPECT_EQ (selector->getButton (0).findColour (juce::TextButton::textColourOnId), designBrighter (translucent, 0.1f));
    EXPECT_EQ (page.getKnobUnit (Page::resoUnit).getMainKnob().findColour (juce::Slider::thumbColourId), translucent);

    // Caption fill: 0x68 whatever the base's alpha (sampled where no letter reaches).
    const auto corner = page.getCaptionArea (2).getTopLeft().translated (1, 1);
    EXPECT_EQ (katest::pixelAt (translucentImage, corner.x, corner.y), katest::pixelAt (opaqueImage, corner.x, corner.y));

    const auto& menuLook = page.getMenuLookAndFeel();
    // withAlpha replaces whatever alpha the base carries, so these expectations hold for the
    // translucent base now set just as they would for the opaque one.
    EXPECT_EQ (menuLook.findColour (juce::PopupMenu::backgroundColourId), designDarker (opaque, 0.6f).withAlpha ((juce::uint8) 0xcc));
    EXPECT_EQ (menuLook.findColour (juce::PopupMenu::textColourId), designBrighter (opaque, 0.9f).withAlpha ((juce::uint8) 0xb3));
    EXPECT_EQ (menuLook.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xbb000000));
    EXPECT_EQ (menuLook.findColour (juce::PopupMenu::highlightedBackgroundColourId), designBrighter (opaque, 0.6f).withAlpha ((juce::uint8) 0xcc));

    // Set at construction and left alone since.
    EXPECT_EQ (page.getCaptionLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0xff707070));
    EXPECT_EQ (page.getRangeMenu().findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff606060));
    EXPECT_EQ (page.getSmoothingBox().findColour (juce::Slider::backgroundColourId), juce::Colour (0x00161616));
}

TEST (BindingAudit, KaTrivex_FilterMode_SVF)
{
    katest::TestProcessor tp;
    Page page (*tp.processor.parameterState);
    // The audit checks the page's binders against the processor and expects a count of 19 for this
    // page.
    KATEST_EXPECT_CLEAN_AUDIT (page.getBinders(), tp.processor, 19);
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_SVF)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    {
        // This page is scoped so that it is destroyed before the parameters change and the second
        // page is built.
        Page page (state);
        page.setSize (681, 264);
        sheet.add ("defaults", katest::renderComponent (page, 2.0f));
        sheet.newRow();
    }

    // Every parameter is set before the second page is constructed, so that page shows stored
    // values from construction on.
    setParameter (state, "svf_cf", 0.35f);
    setParameter (state, "svf_mode", 0.5f);
    setParameter (state, "svf_drive", 0.8f);
    setParameter (state, "svf_reso", 0.65f);
    setParameter (state, "svf_offset", 0.2f);
    setParameter (state, "svf_cf_mod1", 0.9f);
    setParameter (state, "svf_reso_mod2", 0.1f);
    setParameter (state, "svf_drive_prepost", 1.0f);
    setParameter (state, "svf_ftype", 1.0f);
    setParameter (state, "svf_cf_smth", 0.07f);
    setParameter (state, "svf_offset_range", 2.0f);

    Page page (state);
    page.setSize (681, 264);
    // The base colour is set after construction, so the render also shows the colours that follow
    // a base change.
    page.setBaseColour (juce::Colour (0xffd2a059));
    sheet.add ("Post, Type2, 7%, 3 Oct, orange base", katest::renderComponent (page, 2.0f));
}
