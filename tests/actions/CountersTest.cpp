/*
 * Checks the counter actions for milestones, action points and power uses on the current roster
 * record. Each one raises only its own columns, posts once, and counts up from nothing when a
 * column is null. On an empty roster it stores a new record. The counters table pairs each action
 * with the row it should leave from all-null columns and from 3, 1, 5, 2, 4, 6, 7. Party::row
 * reads those rows back in the order of counterColumns.
 */
#include "actions/Counters.h"

#include "tests/actions/Party.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using actions_testing::Party;
using actions_testing::PartyBuilder;
using actions_testing::Row;

// One column list is shared by withNumbers, Party::row and the SQL query, so every expected Row
// follows this order.
const std::string counterColumns =
    "Milestone, APoints, UsedMilestone, UsedAPoints, UsedEnc, UsedDaily, UsedDailyItem";

// One table row per action. Add MS, for example, turns Milestone 3 into 4 and also raises APoints
// from 1 to 2, while Use MS raises both UsedMilestone and UsedAPoints.
struct Counter {
    const char* label;
    void (*action)(store::Dataset&);
    Row fromNothing; // the counter columns after the action on a record that has none of them
    Row fromValues;  // the counter columns after the action on 3, 1, 5, 2, 4, 6, 7
};

// clang-format off
const Counter counters[] = {
    {"Add MS",          actions::addMilestone,      {"1", "1", "NULL", "NULL", "NULL", "NULL", "NULL"}, {"4", "2", "5", "2", "4", "6", "7"}},
    {"Use MS",          actions::useMilestone,      {"NULL", "NULL", "1", "1", "NULL", "NULL", "NULL"}, {"3", "1", "6", "3", "4", "6", "7"}},
    {"Add AP",          actions::addActionPoint,    {"NULL", "1", "NULL", "NULL", "NULL", "NULL", "NULL"}, {"3", "2", "5", "2", "4", "6", "7"}},
    {"Use AP",          actions::useActionPoint,    {"NULL", "NULL", "NULL", "1", "NULL", "NULL", "NULL"}, {"3", "1", "5", "3", "4", "6", "7"}},
    {"Use Enc.",        actions::useEncounterPower, {"NULL", "NULL", "NULL", "NULL", "1", "NULL", "NULL"}, {"3", "1", "5", "2", "5", "6", "7"}},
    {"Use Daily",       actions::useDailyPower,     {"NULL", "NULL", "NULL", "NULL", "NULL", "1", "NULL"}, {"3", "1", "5", "2", "4", "7", "7"}},
    {"Use Daily(Item)", actions::useDailyItemPower, {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "1"}, {"3", "1", "5", "2", "4", "6", "8"}},
};
// clang-format on

TEST(Counters, EachRaisesItsOwnFieldsInOnePost)
{
    // Each pass builds a fresh party, so the post count and record position reflect only this
    // action's two calls.
    for (const Counter& c : counters) {
        SCOPED_TRACE(c.label);
        // clang-format off
        Party party(PartyBuilder{}
                        .character("None")
                            .withNumbers(counterColumns, "NULL, NULL, NULL, NULL, NULL, NULL, NULL")
                        .character("Some").withNumbers(counterColumns, "3, 1, 5, 2, 4, 6, 7"));
        // clang-format on
        // A first increment counts from nothing, and the other counters are not written.
        c.action(party.roster());
        EXPECT_EQ(party.row("None", counterColumns), c.fromNothing);
        // The actions work on the current record, so the second call has to move to "Some" first.
        party.roster().next();
        c.action(party.roster());
        EXPECT_EQ(party.row("Some", counterColumns), c.fromValues);
        // Two calls make two posts, and the dataset is back in Browse rather than left editing.
        EXPECT_EQ(party.posts(), 2);
        EXPECT_EQ(party.roster().state(), store::DatasetState::Browse);
        EXPECT_EQ(party.roster().recNo(), 1);
    }
}

TEST(Counters, AddMilestoneMovesBothSummaries)
{
    // APoints starts at 1, so after Add MS it should read 2, next to a first milestone.
    Party party(PartyBuilder{}.character("Ash").with("APoints", 1));
    // AP and MS are read as strings before the action. They must differ afterwards, though the
    // action never writes them directly.
    const std::string apBefore = party.roster().fieldByName("AP").asString();
    const std::string msBefore = party.roster().fieldByName("MS").asString();
    actions::addMilestone(party.roster());
    EXPECT_EQ(party.row("Ash", "Milestone, APoints"), (Row{"1", "2"}));
    EXPECT_NE(party.roster().fieldByName("AP").asString(), apBefore);
    EXPECT_NE(party.roster().fieldByName("MS").asString(), msBefore);
}

TEST(Counters, NothingStopsSpendingWhatIsNotOwned)
{
    Party party(PartyBuilder{}.character("Ash"));
    // Ash owns no action points, yet spending one still raises UsedAPoints to 1, and APoints reads
    // 0.
    actions::useActionPoint(party.roster());
    EXPECT_EQ(party.row("Ash", "APoints, UsedAPoints"), (Row{"0", "1"}));
}

TEST(Counters, EmptyRosterStoresANewRecordWithOnlyTheCounter)
{
    Party party;
    // The action on an empty roster appends a record. Name stays NULL, while the untouched
    // counters come back as 0 rather than NULL, unlike the nulls in the first test.
    actions::useEncounterPower(party.roster());
    EXPECT_EQ(party.file.rows("SELECT Name, " + counterColumns + " FROM Table1"),
              (std::vector<Row>{{"NULL", "0", "0", "0", "0", "1", "0", "0"}}));
}

} // namespace
