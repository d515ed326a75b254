#pragma once

#include "engine/KaParamIdIndex.h"
#include "processor/KaMidiLearnHandler.h"
#include "processor/ParamDefTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** Processor base that holds the parameter state and everything that addresses parameters as a
    whole: undo history, IDs by table index, range ends, randomiser state and the lock flags.

    It listens to every parameter; the processor implements `parameterChanged`.
*/
class KaParamBase : public juce::AudioProcessorValueTreeState::Listener
    , public KaMidiLearnHandler
{
public:
    KaParamBase();
    ~KaParamBase() override;

    /** Sets the parameter at table `index` (0..609) from a normalised value, through the state's tree
        and the undo manager. The value is snapped to the row's range first, so the parameter state's
        own write-back never records a second undo step. Message thread: the tree and the undo manager
        belong to it (a state restore from a host thread is applied there too). */
    void setParameterByIndex (int index, float normalisedValue);

    /** Randomises (reset == 0) or resets (reset != 0) the parameter at `index`: with a range of exactly
        1 a uniform draw over [minimum, maximum], otherwise the current value moved by at most
        range * (maximum - minimum) and held inside [minimum, maximum]. Message thread. */
    void randomizeParameter (int index, int reset, float range, float minimum, float maximum);

    /** Randomises (action 0) or clears (action 1) the rows of the selected source of modulation slot 0 or 1. */
    void randomizeModSlot (int action, int slot);

    /** Randomises (action 0) or clears (action 1) the knobs and buttons of effect slot 0 or 1. */
    void randomizeFxSlot (int action, int slot);

    /** Crossover interlock: keeps the solo and mute switches of band 0..2 consistent. Message thread. */
    void handleXoverSolo (int band, bool on);
    void handleXoverMute (int band, bool on);

    /** Set while the interlock writes the switches: their changes come back through `parameterChanged`
        and need no interlock of their own, which it has already worked out. Message thread. */
    bool xoverInterlockWriting = false;

    /** Makes the randomiser's draws repeatable. */
    void setRandomSeed (juce::int64 seed) { random.setSeed (seed); }

    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterState;
    juce::UndoManager undoManager{ 30000, 30 };
    std::unique_ptr<ParamDefTable> paramDefTable;
    juce::StringArray paramIds;
    KaParamIdIndex paramIndexById; ///< table index by ID, filled with `paramIds`
    bool initialised = false;
    std::unordered_map<int, float> rangeEnds;

    const std::array<juce::String, 6> xoverIds{ "xover_low_solo", "xover_mid_solo", "xover_high_solo", "xover_low_mute", "xover_mid_mute", "xover_high_mute" };

    // Written by parameter changes on whatever thread made them (host automation included), read on
    // the message thread: single atomic words.

    /** Filter, amp, modulation slot 1 and 2, effect slot 1 and 2: the square of each range parameter. */
    std::array<std::atomic<float>, 6> randomRanges{ 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    std::atomic<bool> rndOptModKnobs{ false };
    std::atomic<bool> rndOptFxType{ false };
    juce::Random random;
    juce::Value mpenvRandomRequest;
    std::atomic<bool> inputLocked{ false };
    std::atomic<bool> outputLocked{ false };

protected:
    /** Lets go of the parameter state and everything that refers to its tree. Message thread. */
    void releaseParameterState();

private:
    /** The parameter's child tree in the parameter state, found once and kept. Message thread. */
    [[nodiscard]] juce::ValueTree parameterTree (int index);
    std::vector<juce::ValueTree> parameterTrees;

    [[nodiscard]] float normalisedValue (int index) const;
    [[nodiscard]] float normalisedDefault (int index) const;
    void randomizeStepWindow (int action, float range, int modeRow, int startRow, int sizeRow, int lockRow, std::initializer_list<int> drawnRows, int onRow);

    /** Sets a crossover switch and tells every listener of it, the editor's switches and the host
        included, so that both show what the interlock did. */
    void writeXoverSwitch (const juce::String& paramId, float value);

    /** The switch writes of the interlock, in order: at most one per switch and rule, seven at most. */
    struct XoverWrites
    {
        std::array<int, 16> index{};
        std::array<float, 16> value{};
        int count = 0;
    };

    /** The writes that a change of switch 0..5 (solo low, mid, high, mute low, mid, high) leads to,
        worked out on `values`, which end as the switches would. */
    static void planXoverWrites (std::array<float, 6>& values, int switchIndex, bool on, XoverWrites& writes);
    void runXoverInterlock (int switchIndex, bool on);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaParamBase)
};
