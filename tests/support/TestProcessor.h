#pragma once

#include "processor/KatrivexAudioProcessor.h"
#include "support/TempFolder.h"

namespace katest
{
/** A processor whose settings file and preset folders live in a temporary folder, so tests never
    touch the user's own settings. */
struct TestProcessor
{
    TempFolder folder;
    KatrivexAudioProcessor processor{ DozeruVettingState::Locations{ folder.getChildFile ("config/RI-Revuziz/KA-Trivex.ini"),
                                                                     folder.getChildFile ("data") } };

    /** Runs the message loop, so the processor's timers and the parameter state's write-back fire. */
    static void pumpMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    /** Runs the message loop until `done` holds or `timeoutMs` pass; a loaded machine (a sanitiser
        build beside other tests) can hold the timers back well past their interval. */
    template <typename Predicate>
    static bool pumpMessagesUntil (Predicate done, int timeoutMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (!done())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            pumpMessages (5);
        }
        return true;
    }

    /** Runs the message loop until the processor's start-up clearing of the undo history is done,
        so it cannot wipe what a test does next. */
    bool pumpPastHistoryClearing()
    {
        auto& timers = static_cast<juce::MultiTimer&> (processor);
        return pumpMessagesUntil ([&timers]
                                  { return !timers.isTimerRunning (KatrivexAudioProcessor::clearUndoHistoryTimer); });
    }

    /** Writes changed parameter values into the state tree now, undo steps included, instead of
        whenever the tree's timer next fires. */
    void flushParameterTree() { juce::ignoreUnused (processor.parameterState->copyState()); }

    /** Current value of a parameter in range units. */
    [[nodiscard]] float rangeValue (const juce::String& paramId) const
    {
        return processor.parameterState->getRawParameterValue (paramId)->load();
    }
};
} // namespace katest
