#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

/** Maps parameter IDs to numbers (an owner, a position in an owner's list) without comparing text
    on the common path.

    IDs are kept as strings of JUCE's global string pool, and the parameter table makes its IDs
    there too, so the ID a parameter hands to its listeners shares its text with the one held
    here: a lookup is then one probe by the text's address. Any other string with the same text
    (a literal, a copy built elsewhere) is found by its text. Built on the message thread; lookups
    allocate nothing and may run on any thread while nobody rebuilds the index.
*/
class KaParamIdIndex
{
public:
    KaParamIdIndex() = default;

    /** Each ID of `ids` numbered by its position in the list. */
    explicit KaParamIdIndex (const juce::StringArray& ids) { addPositions (ids); }

    /** Forgets every ID. */
    void clear();

    /** Maps each ID of `ids` to `owner` unless an earlier list already holds it. */
    void addList (const juce::StringArray& ids, int owner);

    /** Maps each ID of `ids` to `first` plus its position in the list, unless already held. */
    void addPositions (const juce::StringArray& ids, int first = 0);

    /** Maps `id` to `value` unless already held. */
    void add (const juce::String& id, int value);

    /** The number of `id`, or -1 when the index does not hold it. Any thread. */
    [[nodiscard]] int find (const juce::String& id) const noexcept
    {
        if (const auto* slot = probe (id.getCharPointer().getAddress()))
            return slot->value;

        return findByText (id);
    }

    /** The same string from JUCE's global pool: the form the index and the parameter table hold. */
    [[nodiscard]] static juce::String pooled (const juce::String& id);

private:
    struct Slot
    {
        const char* text = nullptr;
        int value = -1;
    };

    [[nodiscard]] const Slot* probe (const char* text) const noexcept
    {
        if (slots.empty())
            return nullptr;

        for (auto i = hashOf (text);; i = (i + 1) & mask)
        {
            const auto& slot = slots[i];
            if (slot.text == text)
                return &slot;
            if (slot.text == nullptr)
                return nullptr;
        }
    }

    [[nodiscard]] size_t hashOf (const char* text) const noexcept
    {
        return (size_t) ((((juce::uint64) (juce::pointer_sized_uint) text) * 0x9e3779b97f4a7c15ull) >> shift) & mask;
    }

    [[nodiscard]] int findByText (const juce::String& id) const noexcept;
    void rebuildSlots();

    struct Hash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    std::unordered_map<juce::String, int, Hash> byText; // pooled strings: they keep the addresses valid
    std::vector<Slot> slots;                            // open addressing by text address, half full at most
    size_t mask = 0;
    int shift = 64;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaParamIdIndex)
};
