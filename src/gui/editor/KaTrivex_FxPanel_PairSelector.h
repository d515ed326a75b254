#pragma once

#include "gui/filter/KaTrivex_SelectorButtonBase.h"
#include "gui/lookandfeel/KaCLAF_FlatButton2.h"

/** The effect section's two-button selectors (unit on view, processing order): two framed radio
    buttons over a hidden slider that carries the parameter. Subclasses give the captions, tooltip
    and proportions. Message thread only. */
class KaTrivex_FxPanel_PairSelector : public KaTrivex_SelectorButtonBase
{
public:
    ~KaTrivex_FxPanel_PairSelector() override;

    void paint (juce::Graphics&) override;
    void updateLayout() override;
    void updateColours() override;

    /** Index of the lit button, following the parameter and the selector's own clicks. */
    [[nodiscard]] int getSelectedIndex() const noexcept { return getCurrentIndex(); }

protected:
    /** `buttonWidth` and `gap` are fractions of the width inside the selector's margin. */
    KaTrivex_FxPanel_PairSelector (const juce::StringArray& captions, const juce::String& tooltip, float buttonWidth, float gap);

private:
    KaCLAF_FlatButton2 pairLookAndFeel;
    const float buttonWidthFraction, gapFraction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FxPanel_PairSelector)
};
