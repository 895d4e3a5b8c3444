/*
 * Tests the two rests on a single roster record. takeShortRest ends every condition except Dying
 * and clears UsedEnc and UsedSecondWind in one post. takeExtendedRest also writes a second post
 * that restores hit points and resets the per-day counters. The tests read both column groups back
 * from the file. They also check that a refused second post keeps the first and that an empty
 * roster gets a new record.
 */
#include "actions/Rests.h"

#include "store/PartyStore.h"
#include "tests/actions/Party.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using actions_testing::errorOf;
using actions_testing::Party;
using actions_testing::PartyBuilder;
using actions_testing::Row;

// Every condition in force, the second wind used, and every counter and hit point set.
const PartyBuilder worn = [] {
    // A character at -4 of 30 hit points, with 5 temporary, every counter above zero and the
    // second wind used.
    PartyBuilder party;
    party.character("Ash")
        .hp(-4, 30)
        .temp(5)
        .withNumbers("APoints, Milestone, UsedMilestone, UsedAPoints, UsedEnc, UsedDaily, "
                     "UsedDailyItem, HealingSurgesUsed",
                     "3, 2, 1, 1, 2, 1, 1, 3")
        .with("UsedSecondWind", true);
    // conditionFields supplies the condition columns, so every one of them starts true.
    for (const char* condition : store::conditionFields())
        party.with(condition, true);
    return party;
}();
// Same order as restedConditions, where Dying is the fourth entry.
const std::string conditions =
    "Blinded, Dazed, Dominated, Dying, Helpless, Immobilized, Marked, Petrified, Prone,"
    " Restrained, Slowed, Stunned, Surprised, Unconscious, Weakened";
const std::string resources =
    "CurHP, TempHP, TotalHP, APoints, Milestone, UsedMilestone, UsedAPoints, UsedEnc,"
    " UsedDaily, UsedDailyItem, HealingSurgesUsed, UsedSecondWind";

// Every condition false but Dying.
const Row restedConditions = {"0", "0", "0", "1", "0", "0", "0", "0",
                              "0", "0", "0", "0", "0", "0", "0"};

// Compared with worn, only UsedEnc (2 to 0) and UsedSecondWind (1 to 0) change. Current and
// temporary hit points stay at -4 and 5.
TEST(Rests, ShortRestEndsEveryConditionButDying)
{
    Party party(worn);
    actions::takeShortRest(party.roster());
    EXPECT_EQ(party.row("Ash", conditions), restedConditions);
    // Only the encounter powers and the second wind come back.
    EXPECT_EQ(party.row("Ash", resources),
              (Row{"-4", "5", "30", "3", "2", "1", "1", "0", "1", "1", "3", "0"}));
    EXPECT_EQ(party.posts(), 1);
    EXPECT_EQ(party.roster().state(), store::DatasetState::Browse);
}

// CurHP becomes TotalHP (30) and TempHP becomes 0. APoints goes from 3 to 1, and Milestone and
// every used counter go to 0. The two logged posts are the short rest followed by the second
// cycle.
TEST(Rests, ExtendedRestRestoresEverythingButDying)
{
    Party party(worn);
    actions::takeExtendedRest(party.roster());
    EXPECT_EQ(party.row("Ash", conditions), restedConditions);
    EXPECT_EQ(party.row("Ash", resources),
              (Row{"30", "0", "30", "1", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(party.posts(), 2);
    EXPECT_EQ(party.roster().state(), store::DatasetState::Browse);
}

// With TotalHP NULL, current hit points become 0, and the maximum stays without a value.
TEST(Rests, ExtendedRestWithoutMaximumHitPointsGivesZero)
{
    Party party(PartyBuilder{}.character("Ash").hp(12, nullptr));
    actions::takeExtendedRest(party.roster());
    EXPECT_EQ(party.row("Ash", "CurHP, TotalHP"), (Row{"0", "NULL"}));
}

// The trigger fires only on updates that set CurHP. The short-rest post gets through, so its
// conditions and counters stay written, while the second cycle is refused and leaves the roster in
// Edit.
TEST(Rests, RefusedSecondCycleKeepsTheShortRest)
{
    Party party(worn, "CREATE TRIGGER Refuse BEFORE UPDATE OF CurHP ON Table1"
                      " BEGIN SELECT RAISE(ABORT, 'hit points are frozen'); END;");
    EXPECT_EQ(errorOf([&] { actions::takeExtendedRest(party.roster()); }), "hit points are frozen");
    EXPECT_EQ(party.row("Ash", conditions), restedConditions);
    EXPECT_EQ(party.row("Ash", resources),
              (Row{"-4", "5", "30", "3", "2", "1", "1", "0", "1", "1", "3", "0"}));
    EXPECT_EQ(party.roster().state(), store::DatasetState::Edit);
}

// With no record, the short rest appends one whose Name has no value, and its insert is the one
// logged post.
TEST(Rests, EmptyRosterStoresANewRecordOfTheRest)
{
    Party party;
    actions::takeShortRest(party.roster());
    ASSERT_EQ(party.recordCount(), 1);
    EXPECT_EQ(party.file.scalar("SELECT Name FROM Table1"), "NULL");
    EXPECT_EQ(party.posts(), 1);
    // The extended rest's second cycle then finds the record its short rest stored.
    actions::takeExtendedRest(party.roster());
    EXPECT_EQ(party.recordCount(), 1);
    // APoints 1 and CurHP 0 match an extended rest on a record without maximum hit points.
    EXPECT_EQ(party.file.rows("SELECT APoints, CurHP FROM Table1"), (std::vector<Row>{{"1", "0"}}));
}

} // namespace
