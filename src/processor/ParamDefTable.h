#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The 610 parameter definitions in their fixed table order.

    Every other part addresses a parameter by ID; the processor's loops, set-by-index, the
    randomiser and the state restore address it by its row here, so rows never move.
*/
class ParamDefTable
{
public:
    static constexpr int numParams = 610;

    ParamDefTable();
    ~ParamDefTable();

    juce::StringArray paramIds;                         ///< ID of row i, from JUCE's global string pool
    juce::StringArray displayNames;                     ///< name the host shows for row i
    juce::Array<juce::NormalisableRange<float>> ranges; ///< 0..end, interval 0 or 1, skew 1
    juce::Array<float> defaultValues;                   ///< default of row i in range units
    juce::Array<int> notAutomatableIndices;             ///< rows created as not automatable
    juce::Array<int> metaIndices;                       ///< rows created as meta parameters

    /** Index of the row with this ID, or -1. */
    [[nodiscard]] int indexOf (const juce::String& paramId) const { return paramIds.indexOf (paramId); }

    [[nodiscard]] bool isAutomatable (int index) const { return !notAutomatableIndices.contains (index); }
    [[nodiscard]] bool isMeta (int index) const { return metaIndices.contains (index); }

private:
    void row (int index, const juce::String& paramId, const juce::String& name, int end, int interval, float defaultValue);

    /** Sixteen rows, one per step k = 1..16: ID and name get k appended. */
    void family (int firstIndex, const char* idPrefix, const char* namePrefix, int end, int interval, float defaultValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamDefTable)
};
