#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

/** Finds which owner handles a parameter ID without walking every owner's ID list: each ID maps to
    the number of the first list that was added with it. Built once; lookups allocate nothing and
    may run on any thread while nobody rebuilds the index. */
class KaParamIdIndex
{
public:
    KaParamIdIndex() = default;

    /** Forgets every ID. */
    void clear() { owners.clear(); }

    /** Maps each ID of `ids` to `owner` unless an earlier list already holds it. */
    void addList (const juce::StringArray& ids, int owner);

    /** The owner of `id`, or -1 when no list holds it. Any thread. */
    [[nodiscard]] int find (const juce::String& id) const noexcept;

private:
    struct Hash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    std::unordered_map<juce::String, int, Hash> owners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaParamIdIndex)
};
