#pragma once

#include "gui/KaParamBinder.h"
#include "processor/ParamDefTable.h"

#include <vector>

namespace katest
{
/** What auditBindings found. Each problem starts with the parameter ID it concerns. */
struct BindingAuditReport
{
    int numBindings = 0;
    juce::StringArray ids; ///< distinct IDs bound, in binding order
    juce::StringArray problems;

    [[nodiscard]] bool passed() const { return problems.isEmpty(); }
    [[nodiscard]] int numIds() const { return ids.size(); }

    /** True when some problem names `paramId`. */
    [[nodiscard]] bool mentions (const juce::String& paramId) const;

    /** Every problem on its own line, for failure messages. */
    [[nodiscard]] juce::String text() const;
};

/** Checks every binding `binder` recorded against `table`:
    - the ID names a row;
    - a slider's range and interval are the row's;
    - a combo box had end + 1 items with IDs 1..end + 1 when it was bound, and still has;
    - a button's row is 0..1, step 1 or continuous (a button writes 0 or 1);
    - a host change, made on the message thread and again from another thread, reaches the
      control after a message pump, and a change of the control reaches the parameter.
    Moves each bound parameter and puts it back afterwards. Message thread. */
[[nodiscard]] BindingAuditReport auditBindings (const KaParamBinder& binder, const ParamDefTable& table);

/** auditBindings over every binder of a panel whose parts bind for themselves (knob units,
    selectors), as one report; a missing binder is a problem. */
[[nodiscard]] BindingAuditReport auditBindings (const std::vector<const KaParamBinder*>& binders, const ParamDefTable& table);
} // namespace katest

/** One audit case per panel: KATEST_EXPECT_CLEAN_AUDIT (panel.binder, tp.processor, 12) checks the
    audit passes and the panel binds exactly that many distinct IDs. A panel with several binders
    passes them all at once: KATEST_EXPECT_CLEAN_AUDIT (page.getBinders(), tp.processor, 19). */
#define KATEST_EXPECT_CLEAN_AUDIT(binder, processor, expectedIdCount)                         \
    do                                                                                        \
    {                                                                                         \
        const auto katestReport = katest::auditBindings (binder, *(processor).paramDefTable); \
        EXPECT_TRUE (katestReport.passed()) << katestReport.text();                           \
        EXPECT_EQ (katestReport.numIds(), expectedIdCount)                                    \
            << katestReport.ids.joinIntoString (", ");                                        \
    } while (false)
