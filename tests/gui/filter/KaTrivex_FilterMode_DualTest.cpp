/*
 * Tests the dual-filter page. Its header row holds a routing selector, a balance slider and an
 * offset range box, and two unit panels sit below. The balance slider is live only while
 * dual_route is 1 (parallel), whatever set the routing. The tests also cover how header controls
 * write their parameters and how a base colour reaches the header, the popup look-and-feel and the
 * units. Host changes come through setParameter, either on the message thread or from a joined
 * worker thread followed by message pumping. The file ends with a binding audit and gallery
 * images.
 */
#include "gui/filter/KaTrivex_FilterMode_Dual.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Converts a value in the parameter's range to 0..1 and sets it with host notification, so
// attached controls follow.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** Whether the balance slider is enabled and at full alpha, or disabled at 0.25, as one text. */
juce::String balanceState (KaTrivex_FilterMode_Dual& page)
{
    auto& s = page.getBalanceSlider();
    // The alpha is printed with two decimals, so this yields texts such as "disabled at 0.25" or
    // "enabled at 1.00".
    return juce::String (s.isEnabled() ? "enabled" : "disabled") + " at " + juce::String (s.getAlpha(), 2);
}

juce::Point<float> centreOf (juce::Component& root, juce::Component& c)
{
    // Converts c's centre into root's coordinates, because SyntheticMouse takes points relative to
    // the page.
    return root.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
}
} // namespace

TEST (KaTrivex_FilterMode_Dual, LaysOutAsDesigned)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Dual page (*tp.processor.parameterState);
    page.setSize (640, 270);

    using R = juce::Rectangle<int>;
    EXPECT_EQ (page.getRoutingCaptionArea(), R (5, 3, 76, 19));
    EXPECT_EQ (page.getRoutingSelector().getBounds(), R (90, 7, 115, 25));
    EXPECT_EQ (page.getBalanceSlider().getBounds(), R (214, 4, 115, 32));
    EXPECT_EQ (page.getOffsetCaptionArea(), R (361, 3, 89, 19));
    EXPECT_EQ (page.getOffsetRangeBox().getBounds(), R (459, 7, 64, 25));
    EXPECT_EQ (page.getUnit (0).getBounds(), R (3, 44, 316, 223));
    // Unit 1 starts at 325 and is 318 wide, so it ends at 643, past the page's 640.
    EXPECT_EQ (page.getUnit (1).getBounds(), R (325, 44, 318, 223)) << "two wider, clipped at the right edge";

    // The divider has four path elements: a line across the full width at y 41, and a vertical
    // line at x 322 from 44 to the bottom. Only the last point of each element is checked.
    const auto lines = katest::pathElements (page.getDivider());
    ASSERT_EQ (lines.size(), 4u);
    const juce::Point<float> ends[]{ { 0, 41 }, { 640, 41 }, { 322, 44 }, { 322, 270 } };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (lines[i].points.back(), ends[i]) << i;
}

TEST (KaTrivex_FilterMode_Dual, BalanceIsLiveOnlyInParallelWhateverSetTheRouting)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    KaTrivex_FilterMode_Dual page (state);
    page.setSize (640, 270);
    auto& routing = page.getRoutingSelector();

    EXPECT_TRUE (routing.getButton (0).getToggleState()) << "Serial lit at the defaults";
    EXPECT_EQ (balanceState (page), "disabled at 0.25");
    // 0.25 × 255 = 63.75, which rounds to 64, and 255 - 64 = 191.
    EXPECT_EQ (255 - juce::roundToInt (page.getBalanceSlider().getAlpha() * 255.0f), 191) << "transparency byte";

    // The host: automation, a preset or undo, here and from another thread.
    setParameter (state, "dual_route", 1.0f);
    EXPECT_TRUE (routing.getButton (1).getToggleState());
    EXPECT_EQ (balanceState (page), "enabled at 1.00");
    EXPECT_EQ (page.getBalanceSlider().getAlpha(), 1.0f);

    // The write happens on a worker thread, so the page only sees it once the message loop has
    // been pumped.
    std::thread ([&]
                 { setParameter (state, "dual_route", 0.0f); })
        .join();
    katest::TestProcessor::pumpMessages (50);
    EXPECT_EQ (balanceState (page), "disabled at 0.25");

    // Clicks keep working, and the lit button applies the rule again without change.
    katest::SyntheticMouse mouse (page);
    mouse.click (centreOf (page, routing.getButton (1)));
    katest::TestProcessor::pumpMessages (50); // the selector writes through its slider's async notification
    EXPECT_FLOAT_EQ (tp.rangeValue ("dual_route"), 1.0f);
    EXPECT_EQ (balanceState (page), "enabled at 1.00");
    // Clicking the already-lit button leaves the routing at 1 and the balance enabled.
    mouse.click (centreOf (page, routing.getButton (1)));
    EXPECT_EQ (balanceState (page), "enabled at 1.00");
    mouse.click (centreOf (page, routing.getButton (0)));
    katest::TestProcessor::pumpMessages (50);
    EXPECT_FLOAT_EQ (tp.rangeValue ("dual_route"), 0.0f);
    EXPECT_EQ (balanceState (page), "disabled at 0.25");

    // Built while parallel.
    setParameter (state, "dual_route", 1.0f);
    // A page built while the routing is parallel reads that state at construction.
    KaTrivex_FilterMode_Dual reopened (state);
    EXPECT_EQ (balanceState (reopened), "enabled at 1.00");
}

TEST (KaTrivex_FilterMode_Dual, OffsetRangeAndBalanceReachTheirParameters)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    // Offset range 2 shows as "3 Oct". Selecting item id 1 writes 0, so item ids run one above the
    // parameter values.
    setParameter (state, "dual_offset_range", 2.0f);
    setParameter (state, "dual_route", 1.0f);
    KaTrivex_FilterMode_Dual page (state);
    page.setSize (640, 270);

    auto& box = page.getOffsetRangeBox();
    EXPECT_EQ (box.getText(), "3 Oct");
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tp.rangeValue ("dual_offset_range"), 0.0f);

    setParameter (state, "dual_route_mixbal", 0.2f);
    ASSERT_NEAR (page.getBalanceSlider().getValue(), 0.2, 1.0e-6);
    katest::SyntheticMouse mouse (page);
    // A double click returns the balance from 0.2 to 0.5.
    mouse.doubleClick (centreOf (page, page.getBalanceSlider()));
    EXPECT_FLOAT_EQ (tp.rangeValue ("dual_route_mixbal"), 0.5f);
}

TEST (KaTrivex_FilterMode_Dual, BaseColourReachesHeaderPopupAndUnits)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Dual page (*tp.processor.parameterState);
    const juce::Colour base (0xffd2a059);
    page.setBaseColour (base);

    auto& menu = page.getMenuLookAndFeel();
    // The background is darkened from the base and given an alpha byte. The highlight background
    // is brightened from it instead.
    EXPECT_EQ (menu.findColour (juce::PopupMenu::backgroundColourId), katest::designDarker (base, 0.6f).withAlpha ((juce::uint8) 0xcc)) << "darkened, not lightened";
    EXPECT_EQ (menu.findColour (juce::PopupMenu::textColourId), katest::designBrighter (base, 0.9f).withAlpha ((juce::uint8) 0xb3));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xbb000000));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::highlightedBackgroundColourId), katest::designBrighter (base, 0.6f).withAlpha ((juce::uint8) 0xcc));
    EXPECT_EQ (page.getOffsetRangeBox().findColour (juce::ComboBox::textColourId), katest::designBrighter (base, 0.2f));
    EXPECT_EQ (page.getBalanceSlider().findColour (juce::Slider::thumbColourId), base);
    EXPECT_EQ (page.getRoutingSelector().getBaseColour(), base);
    EXPECT_EQ (page.getUnit (1).getBaseColour(), base);
    EXPECT_EQ (page.getBalanceSlider().getTooltip(), "mix balance of filter1/filter2");
}

TEST (BindingAudit, KaTrivex_FilterMode_Dual)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Dual page (*tp.processor.parameterState);
    // Thirty-nine bindings for the page together with its two units.
    KATEST_EXPECT_CLEAN_AUDIT (page.getBinders(), tp.processor, 39);
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Dual)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    {
        KaTrivex_FilterMode_Dual page (state);
        page.setSize (681, 264);
        page.setBaseColour (juce::Colour (0xff59bed2));
        sheet.add ("defaults: Serial, balance dimmed", katest::renderComponent (page, 2.0f));
    }
    sheet.newRow();

    // Every value is set before the page is built, so the page opens with all of them.
    setParameter (state, "dual_route", 1.0f);
    setParameter (state, "dual_route_mixbal", 0.7f);
    setParameter (state, "dual_offset_range", 2.0f);
    setParameter (state, "dual_f2_onoff", 1.0f);
    setParameter (state, "dual_f1_cf", 0.4f);
    KaTrivex_FilterMode_Dual page (state);
    page.setSize (681, 264);
    page.setBaseColour (juce::Colour (0xffd2a059));
    sheet.add ("Parallel, both on, 3 Oct, base 0xffd2a059", katest::renderComponent (page, 2.0f));
}
