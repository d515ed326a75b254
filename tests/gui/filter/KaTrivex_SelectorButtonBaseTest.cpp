/*
 * Covers the seven selectors built on KaTrivex_SelectorButtonBase. Each is a set of radio-grouped
 * toggle buttons mirrored from a hidden slider, and that slider is bound to one choice parameter,
 * so the lit button and the parameter's index follow each other. The kinds() table gives, per
 * class, a factory, captions, tooltips, slider name, parameter id and expected colours;
 * table-driven tests walk it for construction, colours, layout, containment at every width and
 * out-of-range indexes. Owner hosts a selector and listens to its buttons as a page would, and
 * WriteRecorder logs each value written to one parameter. Together they show that host changes
 * light buttons without clicks, while a click writes the parameter once.
 */
#include "gui/filter/KaTrivex_Dual_FilterRoutingButton.h"
#include "gui/filter/KaTrivex_Dual_FilterSlopeButton.h"
#include "gui/filter/KaTrivex_Dual_FilterTypeButton.h"
#include "gui/filter/KaTrivex_FilterModeButton.h"
#include "gui/filter/KaTrivex_FilterMode_Reso_ModeButton.h"
#include "gui/filter/KaTrivex_PrePostButton.h"
#include "gui/filter/KaTrivex_SVF_FilterTypeButton.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using katest::designBrighter;
using katest::designDarker;

// The base colour every selector starts with before any setBaseColour call; the colour test
// expects kind.colours (defaultBase) on a fresh selector.
const juce::Colour defaultBase (0xff59bed2);

/** One selector class: how to make it and what the design gives it. */
struct Kind
{
    const char* name;
    // Returns a new selector, typed as the base class and owned by the caller.
    std::function<std::unique_ptr<KaTrivex_SelectorButtonBase>()> make;
    // Button captions in button order; their count must equal getNumButtons.
    juce::StringArray captions;
    // Tooltips in button order. An empty array means every tooltip is empty, since a StringArray
    // returns an empty string for an index past its end.
    juce::StringArray tooltips;
    // Component name of the hidden control slider.
    const char* sliderName;
    const char* paramId;
    // Called with a base colour, so expected values can be computed for both the default and a
    // changed base.
    std::function<std::array<juce::Colour, 4> (juce::Colour base)> colours; // off, text off, on, text on
    // True when setBaseColour also recomputes the off and off-text colours; when false they keep
    // their defaultBase values.
    bool offColoursFollowBase;
};

// Wraps make_unique for one concrete class, so the table can store every kind as the same function
// type.
template <typename Selector>
std::function<std::unique_ptr<KaTrivex_SelectorButtonBase>()> maker()
{
    return []
    { return std::make_unique<Selector>(); };
}

// The table is a function-local static, built on the first call and shared after that, so the
// layout test and the gallery can search it by name. bright applies designBrighter and then a
// fixed alpha.
const std::vector<Kind>& kinds()
{
    const auto bright = [] (juce::Colour b, float a, juce::uint8 alpha)
    { return designBrighter (b, a).withAlpha (alpha); };
    // Shared tooltips: the slope, type and reso mode selectors give every button the same text.
    const juce::String slope = "Slope  :  sets the filter slope", type = "Type  :  sets the filter type", mode = "Mode  :  selects the filter mode";

    static const std::vector<Kind> table{
        { "KaTrivex_FilterModeButton", maker<KaTrivex_FilterModeButton>(), { "SVF", "Reso", "Xover", "Dual", "Formant" }, {}, "Mod Type", "filt_mode", [=] (juce::Colour b)
          { return std::array{ juce::Colour (0xff363636), juce::Colour (0xff454545), bright (b, 0.1f, 0x7f), designBrighter (b, 0.1f) }; },
          true },
        { "KaTrivex_PrePostButton", maker<KaTrivex_PrePostButton>(), { "Pre", "Post" }, {}, "ctrlSlider", "svf_drive_prepost", [=] (juce::Colour b)
          { return std::array{ juce::Colour (0xff656565), juce::Colour (0xff757575), bright (b, 0.1f, 0xd9), designBrighter (b, 0.1f) }; },
          false },
        { "KaTrivex_SVF_FilterTypeButton", maker<KaTrivex_SVF_FilterTypeButton>(), { "Type1", "Type2" }, { "SVF Type1  :  sharp resonace curve", "SVF Type2  :  gentle resonace curve" }, "ctrlSlider", "svf_ftype", [=] (juce::Colour b)
          { return std::array{ juce::Colour (0xff656565), juce::Colour (0xff757575), bright (b, 0.1f, 0xd9), designBrighter (b, 0.1f) }; },
          false },
        { "KaTrivex_Dual_FilterSlopeButton", maker<KaTrivex_Dual_FilterSlopeButton>(), { "2Pole", "4Pole" }, { slope, slope }, "ctrlSlider", "dual_f1_slope", [=] (juce::Colour b)
          { return std::array{ juce::Colour (0x00656565), designDarker (b, 0.1f).withAlpha ((juce::uint8) 0x4c), bright (b, 0.1f, 0x00), designBrighter (b, 0.1f) }; },
          true },
        { "KaTrivex_Dual_FilterTypeButton", maker<KaTrivex_Dual_FilterTypeButton>(), { "LP", "HP" }, { type, type }, "ctrlSlider", "dual_f1_type", [=] (juce::Colour b)
          { return std::array{ juce::Colour (0x00656565), designDarker (b, 0.1f).withAlpha ((juce::uint8) 0x4c), bright (b, 0.1f, 0x00), designBrighter (b, 0.1f) }; },
          true },
        { "KaTrivex_Dual_FilterRoutingButton", maker<KaTrivex_Dual_FilterRoutingButton>(), { "Serial", "Parallel" }, {}, "ctrlSlider", "dual_route", [=] (juce::Colour b)
          { return std::array{ juce::Colour (0xff505050), juce::Colour (0xff606060), bright (b, 0.2f, 0xd9), designBrighter (b, 0.2f) }; },
          false },
        { "KaTrivex_FilterMode_Reso_ModeButton", maker<KaTrivex_FilterMode_Reso_ModeButton>(), { "Mode 1", "Mode 2", "Mode 3" }, { mode, mode, mode }, "ctrlSlider", "reso_mode", [=] (juce::Colour b)
          { return std::array{ juce::Colour (0xff363636), juce::Colour (0xff454545), bright (b, 0.1f, 0x7f), designBrighter (b, 0.1f) }; },
          false },
    };
    return table;
}

// Reads the four colours in the same order as Kind::colours, so the two arrays compare directly.
std::array<juce::Colour, 4> buttonColours (const juce::Button& button)
{
    return { button.findColour (juce::TextButton::buttonColourId), button.findColour (juce::TextButton::textColourOffId), button.findColour (juce::TextButton::buttonOnColourId), button.findColour (juce::TextButton::textColourOnId) };
}

// Joins the captions of every toggled button with commas. An empty string means none is lit and a
// single caption means exactly one is, so these comparisons also prove the radio grouping.
juce::String litButtons (const KaTrivex_SelectorButtonBase& selector)
{
    juce::StringArray lit;
    for (int i = 0; i < selector.getNumButtons(); ++i)
        if (selector.getButton (i).getToggleState())
            lit.add (selector.getButton (i).getButtonText());
    return lit.joinIntoString (",");
}

// Converts a range value to 0..1 before a notifying set, so the selector's binding reacts as it
// would to host automation.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** The owner of a selector: listens to its buttons as the Dual page does and records each click. */
template <typename Selector>
struct Owner : juce::Component
    , juce::Button::Listener
{
    Selector selector;
    juce::StringArray clicks;

    // The selector fills a 200 x 200 owner, and the owner listens to every button so clicks can be
    // told apart from parameter-driven changes.
    Owner()
    {
        addAndMakeVisible (selector);
        setSize (200, 200);
        selector.setBounds (0, 0, 200, 200);
        for (int i = 0; i < selector.getNumButtons(); ++i)
            selector.getButton (i).addListener (this);
    }
    // Listeners are removed here, while the selector member is still alive, because members are
    // destroyed only after this body runs.
    ~Owner() override
    {
        for (int i = 0; i < selector.getNumButtons(); ++i)
            selector.getButton (i).removeListener (this);
    }
    // Records the caption of each clicked button; parameter-driven updates must leave this list
    // empty.
    void buttonClicked (juce::Button* b) override { clicks.add (b->getButtonText()); }

    /** A user's click, delivered through the message loop. */
    void click (const juce::String& caption)
    {
        // Clicks every button whose caption matches. triggerClick is delivered asynchronously, so
        // messages are pumped before the caller checks the outcome.
        for (int i = 0; i < selector.getNumButtons(); ++i)
            if (selector.getButton (i).getButtonText() == caption)
                selector.getButton (i).triggerClick();
        katest::TestProcessor::pumpMessages (50);
    }
};

/** Every value a parameter is set to, in order. */
struct WriteRecorder : juce::AudioProcessorValueTreeState::Listener
{
    juce::AudioProcessorValueTreeState& state;
    juce::String id;
    juce::Array<float> writes;

    // Registers on construction and deregisters on destruction, so only writes made while the
    // recorder lives are logged, each in the parameter's own range.
    WriteRecorder (juce::AudioProcessorValueTreeState& s, juce::String paramId)
        : state (s)
        , id (std::move (paramId))
    {
        state.addParameterListener (id, this);
    }
    ~WriteRecorder() override { state.removeParameterListener (id, this); }
    void parameterChanged (const juce::String&, float value) override { writes.add (value); }
};
} // namespace

// For every kind, checks the button count, opacity, and a hidden slider named as in the table that
// is never parented. Per button, it checks the caption, tooltip, radio group 1000, all four
// connected-edge flags (15), click-to-toggle, the flat look-and-feel and the default colours.
TEST (KaTrivex_SelectorButtons, EachClassKeepsItsCaptionsTooltipsAndColours)
{
    const juce::Colour otherBase (0xffd2a059);

    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.name);
        auto selector = kind.make();
        ASSERT_EQ (selector->getNumButtons(), kind.captions.size());
        EXPECT_TRUE (selector->isOpaque());
        EXPECT_EQ (selector->getCtrlSlider().getName(), kind.sliderName);
        EXPECT_EQ (selector->getCtrlSlider().getParentComponent(), nullptr) << "the hidden slider is never a child";

        for (int i = 0; i < selector->getNumButtons(); ++i)
        {
            auto& b = selector->getButton (i);
            EXPECT_EQ (b.getButtonText(), kind.captions[i]);
            EXPECT_EQ (b.getTooltip(), kind.tooltips[i]) << "verbatim, typos included";
            EXPECT_EQ (b.getRadioGroupId(), 1000);
            EXPECT_EQ (b.getConnectedEdgeFlags(), 15);
            EXPECT_TRUE (b.getClickingTogglesState());
            EXPECT_NE (dynamic_cast<KaCLAF_FlatButton*> (&b.getLookAndFeel()), nullptr);
            EXPECT_EQ (b.getParentComponent(), selector.get());
            EXPECT_EQ (buttonColours (b), kind.colours (defaultBase)) << b.getButtonText();
        }

        // After a new base the expected colours are recomputed. For kinds whose off colours do not
        // follow the base, slots 0 and 1 are put back to their defaultBase values. Only button 0
        // is checked.
        selector->setBaseColour (otherBase);
        auto expected = kind.colours (otherBase);
        if (!kind.offColoursFollowBase)
            for (int c : { 0, 1 })
                expected[(size_t) c] = kind.colours (defaultBase)[(size_t) c];
        EXPECT_EQ (buttonColours (selector->getButton (0)), expected) << "after a new base colour";
    }
}

// Before attach, "SVF" is lit at index 0. Attaching after the parameter is set to 3 lights "Dual"
// without firing a click. Clicking "Reso" then writes 1.0 once, and clicking it again writes
// nothing.
TEST (KaTrivex_SelectorButtons, ModeSelectorLightsSvfBeforeBindingAndMirrorsTheParameterSilently)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    Owner<KaTrivex_FilterModeButton> owner;
    EXPECT_EQ (litButtons (owner.selector), "SVF");
    EXPECT_EQ (owner.selector.getCurrentIndex(), 0);

    setParameter (state, "filt_mode", 3.0f);
    owner.selector.attachParameter (state, "filt_mode");
    EXPECT_EQ (litButtons (owner.selector), "Dual");
    EXPECT_EQ (owner.selector.getCurrentIndex(), 3);
    EXPECT_TRUE (owner.clicks.isEmpty()) << owner.clicks.joinIntoString (",");

    // The reset to 0 happens before the recorder exists, so it is not counted among the writes.
    setParameter (state, "filt_mode", 0.0f);
    WriteRecorder writes (state, "filt_mode");
    owner.click ("Reso");
    EXPECT_EQ (litButtons (owner.selector), "Reso");
    EXPECT_EQ (writes.writes, juce::Array<float> ({ 1.0f }));
    owner.click ("Reso");
    EXPECT_EQ (writes.writes.size(), 1) << "clicking the lit button writes nothing";
    EXPECT_EQ (litButtons (owner.selector), "Reso");
}

// Runs once with the write on the message thread and once from a joined std::thread. In both
// passes the pump lets the update reach the buttons before the checks, and no click may reach the
// owner.
TEST (KaTrivex_SelectorButtons, HostAutomationLightsWithoutAClickFromAnyThread)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    for (const bool fromOtherThread : { false, true })
    {
        SCOPED_TRACE (fromOtherThread ? "other thread" : "message thread");
        // Each pass starts from 0 with a fresh owner, so "Type1" is lit before the write.
        setParameter (state, "svf_ftype", 0.0f);
        Owner<KaTrivex_SVF_FilterTypeButton> owner;
        owner.selector.attachParameter (state, "svf_ftype");
        EXPECT_EQ (litButtons (owner.selector), "Type1");

        if (fromOtherThread)
            std::thread ([&]
                         { setParameter (state, "svf_ftype", 1.0f); })
                .join();
        else
            setParameter (state, "svf_ftype", 1.0f);
        katest::TestProcessor::pumpMessages (50);

        EXPECT_EQ (litButtons (owner.selector), "Type2");
        EXPECT_EQ (owner.selector.getCurrentIndex(), 1);
        EXPECT_TRUE (owner.clicks.isEmpty()) << owner.clicks.joinIntoString (",");
    }
}

// Clicking "Parallel" while "Serial" is lit writes 1.0 exactly once and also reaches the owner's
// listener as a click.
TEST (KaTrivex_SelectorButtons, ParallelAfterSerialWritesOnce)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    Owner<KaTrivex_Dual_FilterRoutingButton> owner;
    owner.selector.attachParameter (state, "dual_route");
    EXPECT_EQ (litButtons (owner.selector), "Serial");

    WriteRecorder writes (state, "dual_route");
    owner.click ("Parallel");
    EXPECT_EQ (litButtons (owner.selector), "Parallel");
    EXPECT_EQ (writes.writes, juce::Array<float> ({ 1.0f }));
    EXPECT_TRUE (owner.clicks.contains ("Parallel"));
}

// onModeShown reports each index the selector lights. That happens on attach with value 0 even
// though button 0 was already current, on a host change to 2, on a click of the already lit
// button, and on a repeated slider notification with an unchanged value.
TEST (KaTrivex_SelectorButtons, ResoModeReportsEveryShownIndexToThePage)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    Owner<KaTrivex_FilterMode_Reso_ModeButton> owner;
    juce::Array<int> shown;
    owner.selector.onModeShown = [&] (int index)
    { shown.add (index); };

    owner.selector.attachParameter (state, "reso_mode");
    EXPECT_EQ (litButtons (owner.selector), "Mode 1") << "0 lights the first button although it already was current";
    EXPECT_EQ (shown, juce::Array<int> ({ 0 }));

    setParameter (state, "reso_mode", 2.0f);
    katest::TestProcessor::pumpMessages (50);
    EXPECT_EQ (litButtons (owner.selector), "Mode 3");
    EXPECT_EQ (shown.getLast(), 2);
    EXPECT_TRUE (owner.clicks.isEmpty());

    shown.clear();
    owner.click ("Mode 3");
    EXPECT_EQ (shown, juce::Array<int> ({ 2 })) << "a click on the lit button still reports";

    // An equal value is lit and reported again.
    shown.clear();
    // Calls the slider callback directly, without changing the slider's value.
    owner.selector.sliderValueChanged (&owner.selector.getCtrlSlider());
    EXPECT_EQ (shown, juce::Array<int> ({ 2 }));
}

// Expected button rectangles per class and size. The mode column at 100 x 400 has buttons 66 high,
// placed every 73 pixels from y 21.
TEST (KaTrivex_SelectorButtons, LayoutsAsDesigned)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* kind;
        int w, h;
        std::vector<R> buttons;
    };
    const Case cases[]{
        { "KaTrivex_FilterModeButton", 100, 400, { R (7, 21, 86, 66), R (7, 94, 86, 66), R (7, 167, 86, 66), R (7, 240, 86, 66), R (7, 313, 86, 66) } },
        { "KaTrivex_PrePostButton", 100, 30, { R (1, 1, 47, 28), R (53, 1, 47, 28) } },
        { "KaTrivex_SVF_FilterTypeButton", 100, 30, { R (1, 1, 47, 28), R (53, 1, 47, 28) } },
        { "KaTrivex_PrePostButton", 57, 19, { R (0, 1, 27, 17), R (30, 1, 27, 17) } },
        { "KaTrivex_Dual_FilterSlopeButton", 100, 20, { R (3, 1, 46, 18), R (50, 1, 46, 18) } },
        { "KaTrivex_Dual_FilterTypeButton", 100, 20, { R (3, 1, 46, 18), R (50, 1, 46, 18) } },
        // bw = trunc(0.47 x 100) = 47, g = trunc(0.05 x 98) = 4, x0 = 1 + trunc(0) = 1.
        { "KaTrivex_Dual_FilterRoutingButton", 100, 30, { R (1, 1, 47, 28), R (52, 1, 47, 28) } },
        { "KaTrivex_FilterMode_Reso_ModeButton", 200, 30, { R (4, 4, 61, 22), R (70, 4, 61, 22), R (136, 4, 61, 22) } },
        // 2 x trunc(0.475 x 200) + trunc(0.06 x 196) = 190 + 11 is one more than the panel: the
        // gap gives way to 10 and the pair starts at the left edge instead of at -1.
        { "KaTrivex_SVF_FilterTypeButton", 200, 30, { R (0, 2, 95, 26), R (105, 2, 95, 26) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + juce::String (c.w) + " x " + juce::String (c.h));
        // Each case's kind must name an entry in kinds(), because the find_if result is
        // dereferenced without a check.
        const auto& kind = *std::find_if (kinds().begin(), kinds().end(), [&] (const Kind& k)
                                          { return juce::String (k.name) == c.kind; });
        auto selector = kind.make();
        selector->setSize (c.w, c.h);
        ASSERT_EQ ((size_t) selector->getNumButtons(), c.buttons.size());
        for (int i = 0; i < selector->getNumButtons(); ++i)
            EXPECT_EQ (selector->getButton (i).getBounds(), c.buttons[(size_t) i]) << i;
        EXPECT_TRUE (selector->getCtrlSlider().getBounds().isEmpty()) << "the hidden slider gets no bounds";
    }
}

// Sweeps widths 10 to 500 at height 24 for every row selector: each button must lie inside the
// selector and must not overlap its left neighbour. ASSERT ends the test at the first failure
// instead of reporting every width.
TEST (KaTrivex_SelectorButtons, EveryRowStaysInsideItsPanelAtAnyWidth)
{
    for (const auto& kind : kinds())
    {
        if (juce::String (kind.name) == "KaTrivex_FilterModeButton")
            continue; // a column, laid out from its height

        auto selector = kind.make();
        for (int w = 10; w <= 500; ++w)
        {
            selector->setSize (w, 24);
            for (int i = 0; i < selector->getNumButtons(); ++i)
            {
                const auto b = selector->getButton (i).getBounds();
                ASSERT_TRUE (selector->getLocalBounds().contains (b)) << kind.name << " " << w << " wide: button " << i << " at " << b.toString();
                if (i > 0)
                {
                    ASSERT_FALSE (selector->getButton (i - 1).getBounds().intersects (b)) << kind.name << " " << w << " wide: buttons " << i - 1 << " and " << i << " overlap";
                }
            }
        }
    }
}

// The attachment's range keeps the value in 0..N - 1; a slider forced past it must not reach a
// button that does not exist.
TEST (KaTrivex_SelectorButtons, IndexOutsideTheButtonsIsIgnored)
{
    // For each kind, forces the slider to 7, -1 and N, one past the last button, after widening
    // its range to -5..10 so those values are accepted. Sync notification runs the selector's
    // update at once. Button 0, lit beforehand without notification, must stay the only lit button
    // at index 0, both then and after mirrorSlider.
    for (const auto& kind : kinds())
    {
        for (const double forced : { 7.0, -1.0, (double) kind.captions.size() })
        {
            SCOPED_TRACE (juce::String (kind.name) + " forced to " + juce::String (forced));
            auto selector = kind.make();
            selector->getButton (0).setToggleState (true, juce::dontSendNotification);
            auto& slider = selector->getCtrlSlider();
            slider.setRange (-5.0, 10.0, 0.0);

            slider.setValue (forced, juce::sendNotificationSync);
            EXPECT_EQ (selector->getCurrentIndex(), 0);
            EXPECT_EQ (litButtons (*selector), kind.captions[0]);

            selector->mirrorSlider();
            EXPECT_EQ (selector->getCurrentIndex(), 0);
            EXPECT_EQ (litButtons (*selector), kind.captions[0]);
        }
    }
}

// Renders the slope and the type selector at 100 x 20 with button 1 lit. It then samples the left
// edge of both buttons, skipping 4 pixels at each end, and expects near-black pixels, so no
// outline shows whether a button is lit or not.
TEST (KaTrivex_SelectorButtons, SlopeAndTypeOutlinesStayTransparentLitOrNot)
{
    for (const bool slope : { true, false })
    {
        std::unique_ptr<KaTrivex_SelectorButtonBase> selector;
        if (slope)
            selector = std::make_unique<KaTrivex_Dual_FilterSlopeButton>();
        else
            selector = std::make_unique<KaTrivex_Dual_FilterTypeButton>();
        selector->setSize (100, 20);
        selector->getButton (1).setToggleState (true, juce::dontSendNotification);
        const auto image = katest::renderComponent (*selector);

        for (int i = 0; i < 2; ++i)
        {
            // Down the left edge of each button, where the outline would be stroked.
            const auto area = selector->getButtonArea (i);
            for (int y = area.getY() + 4; y < area.getBottom() - 4; ++y)
                EXPECT_TRUE (katest::coloursNear (katest::pixelAt (image, area.getX(), y), juce::Colours::black))
                    << (slope ? "slope" : "type") << " button " << i << " at y " << y << ": " << katest::pixelAt (image, area.getX(), y).toDisplayString (true);
        }
    }
}

// Each selector binds one parameter through its own binder, so each audit expects one clean
// binding.
TEST (BindingAudit, KaTrivex_FilterModeButton)
{
    katest::TestProcessor tp;
    KaTrivex_FilterModeButton s;
    s.attachParameter (*tp.processor.parameterState, "filt_mode");
    KATEST_EXPECT_CLEAN_AUDIT (*s.getBinder(), tp.processor, 1);
}
TEST (BindingAudit, KaTrivex_PrePostButton)
{
    katest::TestProcessor tp;
    KaTrivex_PrePostButton s;
    s.attachParameter (*tp.processor.parameterState, "svf_drive_prepost");
    KATEST_EXPECT_CLEAN_AUDIT (*s.getBinder(), tp.processor, 1);
}
TEST (BindingAudit, KaTrivex_SVF_FilterTypeButton)
{
    katest::TestProcessor tp;
    KaTrivex_SVF_FilterTypeButton s;
    s.attachParameter (*tp.processor.parameterState, "svf_ftype");
    KATEST_EXPECT_CLEAN_AUDIT (*s.getBinder(), tp.processor, 1);
}
TEST (BindingAudit, KaTrivex_Dual_FilterSlopeButton)
{
    katest::TestProcessor tp;
    KaTrivex_Dual_FilterSlopeButton s;
    s.attachParameter (*tp.processor.parameterState, "dual_f1_slope");
    KATEST_EXPECT_CLEAN_AUDIT (*s.getBinder(), tp.processor, 1);
}
TEST (BindingAudit, KaTrivex_Dual_FilterTypeButton)
{
    katest::TestProcessor tp;
    KaTrivex_Dual_FilterTypeButton s;
    s.attachParameter (*tp.processor.parameterState, "dual_f1_type");
    KATEST_EXPECT_CLEAN_AUDIT (*s.getBinder(), tp.processor, 1);
}
TEST (BindingAudit, KaTrivex_Dual_FilterRoutingButton)
{
    katest::TestProcessor tp;
    KaTrivex_Dual_FilterRoutingButton s;
    s.attachParameter (*tp.processor.parameterState, "dual_route");
    KATEST_EXPECT_CLEAN_AUDIT (*s.getBinder(), tp.processor, 1);
}
TEST (BindingAudit, KaTrivex_FilterMode_Reso_ModeButton)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Reso_ModeButton s;
    s.attachParameter (*tp.processor.parameterState, "reso_mode");
    KATEST_EXPECT_CLEAN_AUDIT (*s.getBinder(), tp.processor, 1);
}

// For each of two bases, renders the column at 80 x 194 with each of its five buttons lit in turn.
// It then renders "Xover" hovered and pressed and the whole selector disabled, one row per base.
KATEST_GALLERY_SHEET (KaTrivex_FilterModeButton)
{
    using katest::WidgetState;
    const juce::Colour bases[]{ defaultBase, juce::Colour (0xffd2a059) };

    for (const auto base : bases)
    {
        for (int lit = 0; lit < 5; ++lit)
        {
            KaTrivex_FilterModeButton selector;
            selector.setSize (80, 194);
            selector.setBaseColour (base);
            selector.getButton (lit).setToggleState (true, juce::dontSendNotification);
            sheet.add (selector.getButton (lit).getButtonText() + " lit", katest::renderComponent (selector, 2.0f));
        }

        // "Xover" under the pointer and pressed while "SVF" is lit; the selector disabled.
        for (const auto state : { WidgetState::hover, WidgetState::pressed, WidgetState::disabled })
        {
            KaTrivex_FilterModeButton selector;
            selector.setSize (80, 194);
            selector.setBaseColour (base);
            // "Xover" is button 2, the target for hover and press.
            juce::Component* target = &selector.getButton (2);
            if (state == WidgetState::disabled)
                target = &selector;
            const katest::ScopedWidgetState scoped (*target, state);
            sheet.add (juce::String ("Xover ") + katest::toString (state), katest::renderComponent (selector, 2.0f));
        }
        sheet.newRow();
    }
}

namespace
{
/** One sheet per row selector at its size on its page: each button lit, with two base colours,
    then the second button under the pointer and pressed, and the selector disabled. */
void addRowSelectorSheet (const char* kindName, int width, int height)
{
    // Registers a sheet whose lambda runs later, so the name and size are captured by value.
    // kindName points at a string literal, which lives as long as the program.
    katest::Gallery::add (kindName, [kindName, width, height] (katest::GallerySheet& sheet)
                          {
        using katest::WidgetState;
        const auto& kind = *std::find_if (kinds().begin(), kinds().end(), [&] (const Kind& k) { return juce::String (k.name) == kindName; });

        for (const auto base : { defaultBase, juce::Colour (0xffd2a059) })
        {
            for (int lit = 0; lit < kind.captions.size(); ++lit)
            {
                auto selector = kind.make();
                selector->setSize (width, height);
                selector->setBaseColour (base);
                selector->getButton (lit).setToggleState (true, juce::dontSendNotification);
                sheet.add (kind.captions[lit] + " lit", katest::renderComponent (*selector, 2.0f));
            }

            for (const auto state : { WidgetState::hover, WidgetState::pressed, WidgetState::disabled })
            {
                auto selector = kind.make();
                selector->setSize (width, height);
                selector->setBaseColour (base);
                // Button 0 is lit so that the hovered or pressed button 1 is shown next to a lit
                // neighbour.
                selector->getButton (0).setToggleState (true, juce::dontSendNotification);
                juce::Component* target = &selector->getButton (1);
                if (state == WidgetState::disabled)
                    target = selector.get();
                const katest::ScopedWidgetState scoped (*target, state);
                sheet.add (kind.captions[1] + " " + katest::toString (state), katest::renderComponent (*selector, 2.0f));
            }
            sheet.newRow();
        } });
}

// Runs during static initialisation and registers one sheet per row selector at its page size; the
// bool exists only to force the call.
const bool rowSelectorSheets = []
{
    addRowSelectorSheet ("KaTrivex_PrePostButton", 100, 30);
    addRowSelectorSheet ("KaTrivex_SVF_FilterTypeButton", 100, 30);
    addRowSelectorSheet ("KaTrivex_Dual_FilterSlopeButton", 100, 20);
    addRowSelectorSheet ("KaTrivex_Dual_FilterTypeButton", 100, 20);
    addRowSelectorSheet ("KaTrivex_Dual_FilterRoutingButton", 120, 30);
    addRowSelectorSheet ("KaTrivex_FilterMode_Reso_ModeButton", 200, 30);
    return true;
}();
} // namespace
