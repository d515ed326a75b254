/*
 * Checks the parameter definition table against a hand-written CSV fixture and against structural
 * rules: unique ids and names, continuous versus stepped ranges, flag counts, rows at known
 * indices, the two depth partners after each modulation target, and the second modulation slot
 * mirroring the first. readFixture turns the CSV into rows keyed by their index column. Each test
 * reads the ParamDefTable member held by the fixture class.
 */
#include "processor/ParamDefTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The fields follow the CSV column order. There are no columns for start or skew because every row
// is expected to have start 0 and skew 1.
struct CsvRow
{
    int index;
    juce::String id, name;
    float end;
    float interval;
    float defaultValue;
    juce::String flags;
};

// The fixture is transcribed from the design's table, never generated from the C++.
std::vector<CsvRow> readFixture()
{
    // The directory comes from the KATRIVEX_TEST_DATA_DIR macro, which must be defined when the
    // test is compiled.
    const juce::File csv (juce::String (KATRIVEX_TEST_DATA_DIR) + "/processor/data/param_table.csv");
    juce::StringArray lines;
    csv.readLines (lines);

    std::vector<CsvRow> rows;
    // Starting at 1 skips the header line, and blank lines are dropped.
    for (int i = 1; i < lines.size(); ++i)
    {
        if (lines[i].trim().isEmpty())
            continue;

        // Cells are split on every comma with no quote handling, so no cell may contain a comma.
        // Missing cells read as empty strings, which convert to 0.
        const auto cells = juce::StringArray::fromTokens (lines[i], ",", "");
        rows.push_back ({ cells[0].getIntValue(), cells[1], cells[2], cells[3].getFloatValue(),
                          cells[4].getFloatValue(), cells[5].getFloatValue(), cells[6] });
    }
    return rows;
}

class ParamDefTableTest : public testing::Test
{
protected:
    ParamDefTable table;
};

TEST_F (ParamDefTableTest, EveryRowMatchesTheTranscribedTable)
{
    const auto rows = readFixture();
    // ASSERT stops the test on a count mismatch before any row index is used.
    ASSERT_EQ ((int) rows.size(), ParamDefTable::numParams);

    for (const auto& row : rows)
    {
        // The table is indexed by the index column, not by the row's position, so the CSV rows may
        // come in any order.
        const int i = row.index;
        SCOPED_TRACE ("row " + std::to_string (i) + " " + row.id.toStdString());
        EXPECT_EQ (table.paramIds[i], row.id);
        EXPECT_EQ (table.displayNames[i], row.name);
        EXPECT_EQ (table.ranges[i].start, 0.0f);
        EXPECT_EQ (table.ranges[i].end, row.end);
        EXPECT_EQ (table.ranges[i].interval, row.interval);
        EXPECT_EQ (table.ranges[i].skew, 1.0f);
        EXPECT_FALSE (table.ranges[i].symmetricSkew);
        EXPECT_EQ (table.defaultValues[i], row.defaultValue);
        // The flags column holds a single word. Only "meta" marks a meta parameter, only
        // "notautomatable" marks a parameter as not automatable, and an empty cell means
        // automatable and not meta.
        EXPECT_EQ (table.isMeta (i), row.flags == "meta");
        EXPECT_EQ (table.isAutomatable (i), row.flags != "notautomatable");
    }
}

TEST_F (ParamDefTableTest, Invariants)
{
    std::set<juce::String> ids, names;
    int continuous = 0, stepped = 0;
    for (int i = 0; i < ParamDefTable::numParams; ++i)
    {
        ids.insert (table.paramIds[i]);
        names.insert (table.displayNames[i]);
        const auto& range = table.ranges[i];
        // An interval of 0 marks a continuous parameter, which must run from 0 to 1 with a default
        // of 0, 0.5 or 1. Any other interval must be 1, with a whole-number default no larger than
        // end.
        if (range.interval == 0.0f)
        {
            ++continuous;
            EXPECT_EQ (range.end, 1.0f) << table.paramIds[i];
            EXPECT_TRUE (juce::Array<float> ({ 0.0f, 0.5f, 1.0f }).contains (table.defaultValues[i])) << table.paramIds[i];
        }
        else
        {
            ++stepped;
            EXPECT_EQ (range.interval, 1.0f) << table.paramIds[i];
            EXPECT_EQ (table.defaultValues[i], std::floor (table.defaultValues[i])) << table.paramIds[i];
            EXPECT_LE (table.defaultValues[i], range.end) << table.paramIds[i];
        }
    }

    // Set sizes that equal the 610 parameters mean no id and no display name repeats. The 305
    // continuous plus 305 stepped parameters account for all of them.
    EXPECT_EQ (ids.size(), 610u);
    EXPECT_EQ (names.size(), 610u);
    EXPECT_EQ (continuous, 305);
    EXPECT_EQ (stepped, 305);
    EXPECT_EQ (table.notAutomatableIndices.size(), 74);
    // The meta indices must match this exact list, in this order.
    EXPECT_EQ (table.metaIndices, juce::Array<int> ({ 64, 65, 82, 83, 100, 101 }));
}

TEST_F (ParamDefTableTest, KnownRowsSitAtTheirIndices)
{
    const std::pair<int, const char*> known[] = { { 0, "filt_mode" },   { 566, "fx_rout" },       { 589, "in_lock" },
                                                  { 517, "m2_sseq_vl10" }, { 609, "m2_lfo_mode" }, { 238, "m1_slfo_lk1" } };
    for (const auto& [index, id] : known)
        EXPECT_EQ (table.paramIds[index], id) << index;

    EXPECT_EQ (table.displayNames[517], "Mod2 StepSeq Val10");
}

TEST_F (ParamDefTableTest, EveryModulationTargetIsFollowedByItsTwoDepthPartners)
{
    const juce::StringArray targets { "svf_mode", "svf_drive", "svf_cf", "svf_reso", "svf_offset", "reso_reso", "reso_sprd",
                                      "reso_lfo_dep", "reso_envf_dep", "filt_amp", "filt_pan" };
    int found = 0;
    // The condition i + 2 < numParams keeps both partner indices inside the table.
    for (int i = 0; i + 2 < ParamDefTable::numParams; ++i)
    {
        const auto& id = table.paramIds[i];
        juce::String p1, p2;
        // Four targets use irregular partner names. Any other id counts as a target only if the
        // next id is that id plus "_mod1".
        if (id == "filt_amp" || id == "filt_pan")
            p1 = id + "_m1", p2 = id + "_m2";
        else if (id == "reso_lfo_dep")
            p1 = "reso_lfodep_mod1", p2 = "reso_lfodep_mod2";
        else if (id == "reso_envf_dep")
            p1 = "reso_envfdep_mod1", p2 = "reso_envfdep_mod2";
        else if (table.paramIds[i + 1] == id + "_mod1")
            p1 = id + "_mod1", p2 = id + "_mod2";
        else
            continue;

        SCOPED_TRACE (id.toStdString());
        ++found;
        EXPECT_EQ (table.paramIds[i + 1], p1);
        EXPECT_EQ (table.paramIds[i + 2], p2);
        for (int k : { i + 1, i + 2 })
        {
            // Both partners must be continuous and default to 0.5.
            EXPECT_EQ (table.ranges[k].interval, 0.0f);
            EXPECT_EQ (table.defaultValues[k], 0.5f);
        }
    }

    // Any id followed by its "_mod1" entry adds to found, so this count also catches extra
    // targets. The loop below only checks that the listed targets exist.
    EXPECT_EQ (found, 43);
    for (const auto& target : targets)
        EXPECT_GE (table.indexOf (target), 0) << target;
}

TEST_F (ParamDefTableTest, ModulationSlotTwoRepeatsSlotOne)
{
    // Indices 380 to 564 are slot two, and each maps to the slot-one row 185 earlier (195 to 379).
    // For example, 517 (m2_sseq_vl10, "Mod2 StepSeq Val10") maps to 332, whose id must end in
    // "_sseq_vl10" after its first two characters and whose name must read " StepSeq Val10" after
    // its first four.
    for (int i = 380; i <= 564; ++i)
    {
        const int slot1 = i - 185;
        SCOPED_TRACE (table.paramIds[i].toStdString());
        EXPECT_EQ (table.paramIds[i], "m2" + table.paramIds[slot1].substring (2));
        EXPECT_EQ (table.displayNames[i], "Mod2" + table.displayNames[slot1].substring (4));
        EXPECT_EQ (table.ranges[i].end, table.ranges[slot1].end);
        EXPECT_EQ (table.ranges[i].interval, table.ranges[slot1].interval);
        EXPECT_EQ (table.defaultValues[i], table.defaultValues[slot1]);
        EXPECT_EQ (table.isAutomatable (i), table.isAutomatable (slot1));
    }
}
} // namespace
