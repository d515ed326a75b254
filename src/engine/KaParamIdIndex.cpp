#include "engine/KaParamIdIndex.h"

void KaParamIdIndex::addList (const juce::StringArray& ids, int owner)
{
    for (const auto& id : ids)
        owners.emplace (id, owner);
}

int KaParamIdIndex::find (const juce::String& id) const noexcept
{
    const auto found = owners.find (id);
    return found != owners.end() ? found->second : -1;
}
