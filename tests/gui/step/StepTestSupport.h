#pragma once

#include "support/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace katest
{
/** Counts the changes a parameter reports (on any thread). */
struct ParameterChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    ParameterChangeCounter (juce::AudioProcessorValueTreeState& s, const juce::String& id)
        : state (s)
        , paramId (id)
    {
        state.addParameterListener (paramId, this);
    }
    ~ParameterChangeCounter() override { state.removeParameterListener (paramId, this); }

    void parameterChanged (const juce::String&, float) override { ++changes; }

    juce::AudioProcessorValueTreeState& state;
    juce::String paramId;
    std::atomic<int> changes{ 0 };
};

/** Counts click notifications per button. */
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override { clicked.push_back (b); }

    [[nodiscard]] int count (const juce::Button& b) const { return (int) std::count (clicked.begin(), clicked.end(), &b); }

    std::vector<juce::Button*> clicked;
};

/** Sets a parameter in range units the way a host does. */
inline void setHostValue (TestProcessor& tp, const juce::String& id, float rangeValue)
{
    auto* p = tp.processor.parameterState->getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (rangeValue));
}

/** Indices of the buttons whose toggle state is on. */
template <typename Buttons>
std::vector<int> litButtons (Buttons& buttons)
{
    std::vector<int> lit;
    for (int i = 0; i < (int) buttons.size(); ++i)
        if (buttons[(size_t) i]->getToggleState())
            lit.push_back (i);
    return lit;
}
} // namespace katest
