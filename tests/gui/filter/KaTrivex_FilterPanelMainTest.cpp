/*
 * Tests the filter frame: a mode selector, a dry/wet box, five mode pages stacked in one area with
 * one shown at a time, a level/pan panel and an EQ panel. The tests check layout at several sizes
 * and that a repeated size skips relayout. They check that the page for the stored filt_mode shows
 * at construction, and that later writes show only after an asynchronous poll that keeps just the
 * last value. Others check clicks reaching the parameter and the shown page, hidden pages
 * following writes from another thread, the base colour spreading into children and the cached
 * title, and a binding audit over every filter row.
 */
#include "gui/filter/KaTrivex_FilterPanelMain.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace
{
using R = juce::Rectangle<int>;
using Frame = KaTrivex_FilterPanelMain;

void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    // Normalises a real-range value before setting it, as a host edit would arrive.
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** "visible+enabled" per page, e.g. "..x.." when only page 2 is both, '?' for a half state. */
juce::String shownPages (const Frame& frame)
{
    juce::String s;
    for (int i = 0; i < Frame::numModes; ++i)
    {
        const auto& page = frame.getPage (i);
        // 'x' means visible and enabled, '.' neither, and '?' any mix of the two.
        s << (page.isVisible() && page.isEnabled() ? "x" : (!page.isVisible() && !page.isEnabled() ? "." : "?"));
    }
    return s;
}

struct VisibilityCounter : juce::ComponentListener
{
    int shows = 0;
    // Counts only changes to visible, so hiding the page adds nothing.
    void componentVisibilityChanged (juce::Component& c) override { shows += c.isVisible() ? 1 : 0; }
};

/** Runs the message loop until a poll and its asynchronous update show `pages` (or 3 s pass). */
bool waitForPages (const Frame& frame, const char* pages)
{
    // Returns whether the predicate became true before pumpMessagesUntil gave up.
    return katest::TestProcessor::pumpMessagesUntil ([&]
                                                     { return shownPages (frame) == pages; });
}
} // namespace

TEST (KaTrivex_FilterPanelMain, LaysOutAtTheDesignSizes)
{
    katest::TestProcessor tp;
    Frame frame (*tp.processor.parameterState);

    frame.setSize (1000, 300);
    EXPECT_EQ (frame.getModeSelector().getBounds(), R (18, 19, 76, 194));
    EXPECT_EQ (frame.getDryWetTitleArea(), R (18, 228, 76, 21));
    EXPECT_EQ (frame.getDryWetSlider().getBounds(), R (18, 261, 76, 25));
    // All five pages share one rectangle; only visibility tells them apart.
    for (int i = 0; i < Frame::numModes; ++i)
        EXPECT_EQ (frame.getPage (i).getBounds(), R (115, 4, 573, 292)) << i;
    EXPECT_EQ (frame.getLevelPanPanel().getBounds(), R (694, 2, 104, 296));
    EXPECT_EQ (frame.getEqPanel().getBounds(), R (802, 2, 196, 296));

    // Keeps the x of each subpath start. Expected in path order: 692 in the gap between pages
    // (ending 688) and level/pan (694), 800 between level/pan (ending 798) and EQ (802), and 113
    // just left of the pages at 115.
    std::vector<float> lines;
    for (const auto& e : katest::pathElements (frame.getDividers()))
        if (e.type == katest::PathElement::Type::start)
            lines.push_back (e.points.front().x);
    EXPECT_EQ (lines, (std::vector<float>{ 692.0f, 800.0f, 113.0f }));
    // The bottom line has zero height at y 299.5, half a pixel inside the 300-pixel frame.
    EXPECT_EQ (frame.getBottomLine().getBounds(), juce::Rectangle<float> (0.0f, 299.5f, 1000.0f, 0.0f));

    frame.setSize (1160, 300);
    EXPECT_FLOAT_EQ (katest::pathElements (frame.getDividers()).front().points.front().x, 802.72f) << "not truncated";
    EXPECT_EQ (frame.getLevelPanPanel().getX(), 804);

    // At 1188 x 272 the xover page gets exactly the 681 x 264 its own tests use.
    frame.setSize (1188, 272);
    EXPECT_EQ (frame.getPage (Frame::xoverMode).getBounds(), R (137, 4, 681, 264));
    EXPECT_EQ (frame.getLevelPanPanel().getBounds(), R (824, 2, 124, 268));
    EXPECT_EQ (frame.getEqPanel().getBounds(), R (952, 2, 234, 268));
}

TEST (KaTrivex_FilterPanelMain, RepeatedSizeLaysOutOnce)
{
    katest::TestProcessor tp;
    Frame frame (*tp.processor.parameterState);
    frame.setSize (1188, 272);
    const auto layouts = frame.getNumLayouts();

    // The same size again, plus an explicit resized(), must not add a layout pass.
    frame.setSize (1188, 272);
    frame.resized();
    EXPECT_EQ (frame.getNumLayouts(), layouts);

    frame.setSize (1000, 300);
    // A new size adds exactly one pass.
    EXPECT_EQ (frame.getNumLayouts(), layouts + 1);
}

TEST (KaTrivex_FilterPanelMain, ShowsTheStoredModeFromConstruction)
{
    katest::TestProcessor tp;
    Frame svf (*tp.processor.parameterState);
    // The default filt_mode shows page 0 only.
    EXPECT_EQ (shownPages (svf), "x....");

    // Set before construction, so the new frame must read mode 2 in its constructor.
    setParameter (*tp.processor.parameterState, "filt_mode", 2.0f);
    Frame frame (*tp.processor.parameterState);
    EXPECT_EQ (shownPages (frame), "..x..") << "without waiting for the poll";
    EXPECT_EQ (frame.getModeSelector().getCurrentIndex(), 2);
}

TEST (KaTrivex_FilterPanelMain, HostModeChangeShowsAfterThePollAndOnlyTheLast)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    Frame frame (state);
    frame.setSize (1188, 272);
    EXPECT_TRUE (waitForPages (frame, "x...."));

    VisibilityCounter dualShown;
    // Watches the Dual page, mode 3, to catch whether it was ever shown in between.
    frame.getPage (Frame::dualMode).addComponentListener (&dualShown);

    setParameter (state, "filt_mode", 3.0f);
    // Two writes with no message pumping in between; the poll must apply only the last, 4.
    setParameter (state, "filt_mode", 4.0f);
    EXPECT_EQ (shownPages (frame), "x....") << "nothing changes before the poll";

    EXPECT_TRUE (waitForPages (frame, "....x"));
    EXPECT_EQ (frame.getShownPage(), 4);
    EXPECT_EQ (dualShown.shows, 0) << "the intermediate mode never showed";
    frame.getPage (Frame::dualMode).removeComponentListener (&dualShown);

    // From another thread, as hosts automate.
    std::thread ([&]
                 { setParameter (state, "filt_mode", 1.0f); })
        .join();
    EXPECT_TRUE (waitForPages (frame, ".x..."));
}

TEST (KaTrivex_FilterPanelMain, ClickingAModeReachesTheParameterAndThePage)
{
    katest::TestProcessor tp;
    Frame frame (*tp.processor.parameterState);
    frame.setSize (1188, 272);

    auto& selector = frame.getModeSelector();
    katest::SyntheticMouse mouse (frame);
    auto& formant = selector.getButton (Frame::formantMode);
    // Clicks at the Formant button's centre, mapped into frame coordinates.
    mouse.click (frame.getLocalPoint (&formant, formant.getLocalBounds().getCentre()).toFloat());
    katest::TestProcessor::pumpMessages (20); // the selector writes its slider asynchronously
    EXPECT_EQ (tp.rangeValue ("filt_mode"), 4.0f);

    ASSERT_TRUE (waitForPages (frame, "....x"));

    // A control on the shown page takes clicks through the frame.
    auto& onOff = frame.getFormantPage().getUnit (2).getOnOffButton();
    mouse.click (frame.getLocalPoint (&onOff, onOff.getLocalBounds().getCentre()).toFloat());
    // Read without pumping, so the button's write reaches the parameter synchronously.
    EXPECT_EQ (tp.rangeValue ("vowel_v3_onoff"), 1.0f);
}

TEST (KaTrivex_FilterPanelMain, HiddenPagesFollowHostChangesFromAnotherThread)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    Frame frame (state);
    // The Formant page starts hidden because the default mode is 0.
    ASSERT_FALSE (frame.getFormantPage().isVisible());

    std::thread ([&]
                 {
                     setParameter (state, "vowel_v2_vowel", 9.0f);
                     setParameter (state, "xover_xfreq_lowmid", 0.25f);
                     setParameter (state, "dual_route", 1.0f); })
        .join();
    // Lets updates posted from the worker thread reach the controls on the message thread.
    katest::TestProcessor::pumpMessages (100);

    // Hidden pages follow the writes too, not just the shown one.
    EXPECT_EQ (frame.getFormantPage().getUnit (1).getCurrentSymbol(), "C");
    EXPECT_EQ (frame.getXoverPage().getFrequencyPanel().getLabel (0).getText(), "112.9Hz");
    EXPECT_EQ (frame.getDualPage().getRoutingSelector().getCurrentIndex(), 1);
}

TEST (KaTrivex_FilterPanelMain, DryWetBoxAndTheBaseColour)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    Frame frame (state);

    auto& dryWet = frame.getDryWetSlider();
    // The name "Percent" picks the display format, so 0.25 reads as 25%.
    EXPECT_EQ (dryWet.getName(), "Percent");
    EXPECT_EQ (dryWet.getTooltip(), "Dry /  Wet  :  sets the balance between input signal and filter output signal");
    setParameter (state, "filt_dw", 0.25f);
    EXPECT_EQ (KaTrivex_CLAF_NumbBoxSlider::displayFor (dryWet.getName(), dryWet.getValue()).text, "25%");

    const juce::Colour base (0xffd2596e);
    frame.setBaseColour (base);
    // The text is the base brightened by 0.2, and every child below receives the base unchanged.
    EXPECT_EQ (dryWet.findColour (juce::Slider::textBoxTextColourId), katest::designBrighter (base, 0.2f));
    EXPECT_EQ (frame.getModeSelector().getBaseColour(), base);
    for (int i = 0; i < Frame::numModes; ++i)
        EXPECT_EQ (frame.getPage (i).getBaseColour(), base) << i;
    EXPECT_EQ (frame.getLevelPanPanel().getBaseColour(), base);
    EXPECT_EQ (frame.getEqPanel().getBaseColour(), base);
}

// The frame is cached as an image: its painted title must follow a new base colour.
TEST (KaTrivex_FilterPanelMain, NewBaseColourRepaintsTheCachedTitle)
{
    const juce::Colour newBase (0xffd2596e);

    struct Rig
    {
        // Members initialise in declaration order, so tp exists before frame reads its parameter
        // state.
        katest::TestProcessor tp;
        juce::Component holder;
        Frame frame{ *tp.processor.parameterState };

        Rig()
        {
            holder.setSize (1188, 272);
            holder.addAndMakeVisible (frame);
            frame.setBounds (holder.getLocalBounds());
        }
    };

    Rig rig;
    // Probes one pixel inside the title area's top-left corner.
    const auto probe = rig.frame.getDryWetTitleArea().getTopLeft().translated (1, 1);
    // Rendering before the change fills the cache that the colour change must invalidate.
    const auto before = katest::renderComponent (rig.holder);
    rig.frame.setBaseColour (newBase);
    const auto after = katest::renderComponent (rig.holder);

    // A fresh rig that gets the colour before any render gives the expected image.
    Rig fresh;
    fresh.frame.setBaseColour (newBase);
    const auto expected = katest::renderComponent (fresh.holder);

    // Guards that the probe pixel differs between the two colours; otherwise equal pixels would
    // prove nothing.
    ASSERT_NE (katest::pixelAt (before, probe.x, probe.y), katest::pixelAt (expected, probe.x, probe.y));
    EXPECT_EQ (katest::pixelAt (after, probe.x, probe.y), katest::pixelAt (expected, probe.x, probe.y));
}

// Each filter row of the table bound exactly once, hidden pages included; the audit also moves
// every parameter from another thread and checks the control followed.
TEST (BindingAudit, KaTrivex_FilterPanelMain)
{
    katest::TestProcessor tp;
    Frame frame (*tp.processor.parameterState);
    const auto binders = frame.getBinders();
    KATEST_EXPECT_CLEAN_AUDIT (binders, tp.processor, 195);

    // A multiset keeps duplicates, so an id bound twice shows a count of 2.
    std::multiset<juce::String> bound;
    for (const auto* binder : binders)
        for (const auto& binding : binder->getBindings())
            bound.insert (binding.paramId);

    const auto& table = *tp.processor.paramDefTable;
    int filterRows = 0;
    for (const auto& id : table.paramIds)
    {
        // A row counts as a filter row by its id prefix alone.
        const auto isFilterRow = id.startsWith ("filt_") || id.startsWith ("svf_") || id.startsWith ("reso_") || id.startsWith ("xover_") || id.startsWith ("dual_") || id.startsWith ("vowel_") || id.startsWith ("eq_");
        if (!isFilterRow)
            continue;
        ++filterRows;
        EXPECT_EQ (bound.count (id), 1u) << id;
    }
    EXPECT_EQ (filterRows, 195);
    // The total matching the row count means no parameter outside the filter rows is bound.
    EXPECT_EQ (bound.size(), 195u) << "nothing beyond the filter rows";
}

KATEST_GALLERY_SHEET (KaTrivex_FilterPanelMain)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    const std::pair<int, const char*> modes[]{ { 0, "SVF" }, { 1, "Reso" }, { 2, "Xover" }, { 3, "Dual" }, { 4, "Formant" } };
    for (const auto& [mode, name] : modes)
    {
        // filt_mode is set before each frame is built, so every render shows its page from
        // construction without waiting for the poll.
        setParameter (state, "filt_mode", (float) mode);
        Frame frame (state);
        frame.setSize (1188, 272);
        if (mode == 4)
        {
            // Only the Formant render moves dry/wet to 37% and uses the orange base.
            setParameter (state, "filt_dw", 0.37f);
            frame.setBaseColour (juce::Colour (0xffd2a059));
        }
        sheet.add (juce::String (name) + (mode == 4 ? ", dry/wet 37%, orange base" : ""), katest::renderComponent (frame, 1.5f));
        sheet.newRow();
    }
}
