#include "engine/KaParamIdIndex.h"
#include "processor/ParamDefTable.h"

#include <gtest/gtest.h>

namespace
{
// Strings built from scratch share no text with the pool, so they take the path by text.
juce::String freshCopy (const juce::String& id)
{
    return juce::String (id.toRawUTF8(), id.getNumBytesAsUTF8());
}
} // namespace

TEST (KaParamIdIndexTest, FindsEveryTableIdByAddressAndByText)
{
    const ParamDefTable table;
    KaParamIdIndex index (table.paramIds);

    for (int row = 0; row < ParamDefTable::numParams; ++row)
    {
        const auto& id = table.paramIds[row];
        const auto copy = freshCopy (id);
        ASSERT_NE (copy.getCharPointer().getAddress(), id.getCharPointer().getAddress());
        EXPECT_EQ (index.find (id), row) << id;
        EXPECT_EQ (index.find (copy), row) << id;
    }

    EXPECT_EQ (index.find ("no_such_id"), -1);
    EXPECT_EQ (index.find ({}), -1);
}

TEST (KaParamIdIndexTest, TableIdsAreTheOnesAParameterHandsItsListeners)
{
    // The table's IDs come from the pool: an index built from literals finds them by address,
    // and so does one built in another instance.
    const ParamDefTable table;
    EXPECT_EQ (table.paramIds[9].getCharPointer().getAddress(), KaParamIdIndex::pooled ("svf_cf").getCharPointer().getAddress());
    EXPECT_EQ (ParamDefTable().paramIds[9].getCharPointer().getAddress(), table.paramIds[9].getCharPointer().getAddress());
}

TEST (KaParamIdIndexTest, EarlierListsKeepTheirIds)
{
    KaParamIdIndex index;
    index.addList ({ "a", "b" }, 1);
    index.addList ({ "b", "c" }, 2);
    index.addPositions ({ "c", "d", "e" }, 10);
    index.add ("e", 99);

    struct Case
    {
        const char* id;
        int expected;
    };
    for (const auto& c : { Case{ "a", 1 }, Case{ "b", 1 }, Case{ "c", 2 }, Case{ "d", 11 }, Case{ "e", 12 }, Case{ "f", -1 } })
    {
        EXPECT_EQ (index.find (c.id), c.expected) << c.id;
        EXPECT_EQ (index.find (KaParamIdIndex::pooled (c.id)), c.expected) << c.id;
    }

    index.clear();
    EXPECT_EQ (index.find (KaParamIdIndex::pooled ("a")), -1);
}
