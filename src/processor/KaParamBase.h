#pragma once

#include "processor/KaMidiLearnHandler.h"
#include "processor/ParamDefTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** Processor base that holds the parameter state and everything that addresses parameters as a
    whole: undo history, IDs by table index, range ends, randomiser state and the lock flags.

    It listens to every parameter; the processor implements `parameterChanged`.
*/
class KaParamBase : public juce::AudioProcessorValueTreeState::Listener,
                    public KaMidiLearnHandler
{
public:
    KaParamBase();
    ~KaParamBase() override;

    /** Sets the parameter at table `index` (0..609) from a normalised value, through the state's tree
        and the undo manager. The value is snapped to the row's range first, so the parameter state's
        own write-back never records a second undo step. Message thread or the restoring thread. */
    void setParameterByIndex (int index, float normalisedValue);

    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterState;
    juce::UndoManager undoManager { 30000, 30 };
    std::unique_ptr<ParamDefTable> paramDefTable;
    juce::StringArray paramIds;
    bool initialised = false;
    std::unordered_map<int, float> rangeEnds;

    const std::array<juce::String, 6> xoverIds { "xover_low_solo", "xover_mid_solo", "xover_high_solo",
                                                 "xover_low_mute", "xover_mid_mute", "xover_high_mute" };

    /** Filter, amp, modulation slot 1 and 2, effect slot 1 and 2: the square of each range parameter. */
    std::array<float, 6> randomRanges { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    bool rndOptModKnobs = false;
    bool rndOptFxType = false;
    juce::Random random;
    juce::Value mpenvRandomRequest;
    bool inputLocked = false;
    bool outputLocked = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaParamBase)
};
