/*
 * Checks the binding audit over KaParamBinder. A demo panel binds a slider, a toggle button and a
 * combo box to three parameter IDs; it must audit clean and have its parameters put back
 * afterwards. Each of seven deliberately broken bindings must then give exactly one problem naming
 * its parameter ID. Every case gets a fresh TestProcessor, binder and set of controls, so one
 * case's faults cannot leak into the next.
 */
#include "support/BindingAudit.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

// Each panel adds one case here, named after its class, with the number of IDs it binds:
//     TEST (BindingAudit, KaTrivex_EqPanel)
//     {
//         katest::TestProcessor tp;
//         KaTrivex_EqPanel panel (...);
//         KATEST_EXPECT_CLEAN_AUDIT (panel.binder, tp.processor, 7);
//     }

namespace
{
/** A panel with one control of each kind, bound the way panels bind. */
struct AuditDemoPanel : juce::Component
{
    juce::Slider cutoff;
    juce::TextButton eqOn{ "EQ" };
    juce::ComboBox modType;
    KaParamBinder binder;

    explicit AuditDemoPanel (juce::AudioProcessorValueTreeState& state)
        : binder (state)
    {
        for (auto* c : std::initializer_list<juce::Component*>{ &cutoff, &eqOn, &modType })
            addAndMakeVisible (c);

        // A toggling button can hold the on/off state of eq_on.
        eqOn.setClickingTogglesState (true);
        // Five items with IDs 1 to 5, which the cases below show the audit expects for a
        // five-choice row.
        modType.addItemList ({ "LFO", "Step LFO", "Step SEQ", "Env Follower", "MP Env" }, 1);

        binder.bind (cutoff, "svf_cf");
        binder.bind (eqOn, "eq_on");
        binder.bind (modType, "m1_typ");
    }
};
} // namespace

TEST (BindingAudit, AuditDemoPanel)
{
    katest::TestProcessor tp;
    AuditDemoPanel panel (*tp.processor.parameterState);
    // The last argument is the number of IDs the binder is expected to hold.
    KATEST_EXPECT_CLEAN_AUDIT (panel.binder, tp.processor, 3);
    // The audit moves parameters while it checks them, and each must be restored; svf_cf must read
    // 1 afterwards.
    EXPECT_FLOAT_EQ (tp.rangeValue ("svf_cf"), 1.0f) << "the audit puts every parameter back";
}

TEST (BindingAudit, ReportsEachFaultByTheIdItConcerns)
{
    struct Case
    {
        const char* what;
        const char* paramId;
        // Each case gets the state and all three controls and uses only the ones it needs.
        std::function<void (juce::AudioProcessorValueTreeState&, KaParamBinder&, juce::Slider&, juce::ComboBox&, juce::TextButton&)> build;
    };

    const std::vector<Case> cases{
        { "misspelt ID", "svf_cff", [] (auto&, auto& binder, auto& slider, auto&, auto&)
          {
        // Binding an unknown ID returns false.
        EXPECT_FALSE (binder.bind (slider, "svf_cff"));
        slider.setValue (0.3, juce::sendNotificationSync); // an unbound control must not crash
         } },
        { "slider range changed after binding", "svf_reso", [] (auto&, auto& binder, auto& slider, auto&, auto&)
          {
        binder.bind (slider, "svf_reso");
        // The range is changed after the attachment was made.
        slider.setRange (0.0, 10.0, 0.5);
         } },
        { "combo items added after binding", "filt_mode", [] (auto&, auto& binder, auto&, auto& box, auto&)
          {
        binder.bind (box, "filt_mode");
        // The box was empty when bound; its five items arrive only afterwards.
        box.addItemList ({ "SVF", "Reso", "Xover", "Dual", "Vowel" }, 1);
         } },
        { "combo with one item short", "filt_mode", [] (auto&, auto& binder, auto&, auto& box, auto&)
          {
        // Four items against a row that needs five.
        box.addItemList ({ "SVF", "Reso", "Xover", "Dual" }, 1);
        binder.bind (box, "filt_mode");
         } },
        { "combo item IDs not 1..5", "m1_typ", [] (auto&, auto& binder, auto&, auto& box, auto&)
          {
        // Item IDs 10 to 14 instead of 1 to 5.
        for (int i = 0; i < 5; ++i)
            box.addItem ("type " + juce::String (i), i + 10);
        binder.bind (box, "m1_typ");
         } },
        { "button on a stepped row", "filt_mode", [] (auto&, auto& binder, auto&, auto&, auto& button)
          { binder.bind (button, "filt_mode"); } },
        { "attachment gone", "svf_cf", [] (auto&, auto& binder, auto& slider, auto&, auto&)
          {
        binder.bind (slider, "svf_cf");
        // Removes the attachment after a successful bind; the audit must still report svf_cf.
        binder.unbindAll();
         } },
        };

    for (const auto& c : cases)
    {
        katest::TestProcessor tp;
        juce::Slider slider;
        juce::ComboBox box;
        juce::TextButton button;
        KaParamBinder binder (*tp.processor.parameterState);
        c.build (*tp.processor.parameterState, binder, slider, box, button);

        // The binder is audited against the processor's parameter definition table.
        const auto report = katest::auditBindings (binder, *tp.processor.paramDefTable);
        EXPECT_TRUE (report.mentions (c.paramId)) << c.what << "\n"
                                                  << report.text();
        // One fault must give exactly one problem, not a cascade of follow-on problems.
        EXPECT_EQ (report.problems.size(), 1) << c.what << "\n"
                                              << report.text();
    }
}
