/*
 * Builds and queries the ID index: every add goes into the text map and then rebuilds the whole
 * address table.
 */
#include "engine/KaParamIdIndex.h"

juce::String KaParamIdIndex::pooled (const juce::String& id)
{
    return juce::StringPool::getGlobalPool().getPooledString (id);
}

void KaParamIdIndex::clear()
{
    byText.clear();
    slots.clear();
    mask = 0;
    shift = 64;
}

void KaParamIdIndex::addList (const juce::StringArray& ids, int owner)
{
    // emplace leaves an existing ID untouched, so the first list to name an ID keeps it.
    for (const auto& id : ids)
        byText.emplace (pooled (id), owner);
    rebuildSlots();
}

void KaParamIdIndex::addPositions (const juce::StringArray& ids, int first)
{
    for (int i = 0; i < ids.size(); ++i)
        byText.emplace (pooled (ids[i]), first + i);
    rebuildSlots();
}

void KaParamIdIndex::add (const juce::String& id, int value)
{
    byText.emplace (pooled (id), value);
    rebuildSlots();
}

int KaParamIdIndex::findByText (const juce::String& id) const noexcept
{
    const auto found = byText.find (id);
    return found != byText.end() ? found->second : -1;
}

void KaParamIdIndex::rebuildSlots()
{
    // The smallest power of two at least 1.5 times the entry count: 6 IDs need 9, giving 16 slots.
    int bits = 1;
    while (((size_t) 1 << bits) < byText.size() + byText.size() / 2)
        ++bits;

    slots.assign ((size_t) 1 << bits, Slot{});
    mask = slots.size() - 1;
    // The hash keeps the top bits of the product, matching the table size.
    shift = 64 - bits;

    for (const auto& [id, value] : byText)
    {
        const char* text = id.getCharPointer().getAddress();
        auto i = hashOf (text);
        // Linear probing always finds a free slot because the table is larger than the entry
        // count.
        while (slots[i].text != nullptr)
            i = (i + 1) & mask;
        slots[i] = { text, value };
    }
}
