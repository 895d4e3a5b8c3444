/*
 * Tests for healing surges and second wind, run against a party file through a roster dataset.
 * Surge values are checked both directly and for the roster's current character. Using a surge is
 * driven as the window drives it: the value is written into the heal edit and applied, then the
 * surge is counted, one post each. Second wind is guarded by its used flag, which a short rest
 * clears.
 */
#include "actions/Surges.h"

#include "actions/HitPoints.h"
#include "actions/Rests.h"
#include "tests/actions/Party.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using actions_testing::errorOf;
using actions_testing::Party;
using actions_testing::PartyBuilder;
using actions_testing::Row;

TEST(Surges, SurgeValueIsAQuarterOfTheMaximumPlusTheBonus)
{
    // Each case is a maximum, a bonus and the expected value: for example 43 / 4 truncates to 10,
    // and 40 / 4 + 5 gives 15.
    const struct {
        std::int32_t total, bonus, value;
    } cases[] = {
        {40, 0, 10},
        {41, 0, 10},
        {42, 0, 10},
        {43, 0, 10},
        {27, 0, 6},
        {3, 0, 0},
        {0, 0, 0},
        {40, 5, 15},
        {3, 10, 10},
        {-7, 0, -1}, // truncated toward zero, not rounded down
        {-7, 2, 1},
        {std::numeric_limits<std::int32_t>::max(), 10, 536870921},
        {std::numeric_limits<std::int32_t>::min(), 0, -536870912},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " with bonus " + std::to_string(c.bonus));
        EXPECT_EQ(actions::surgeValueOf(c.total, c.bonus), c.value);
    }
}

// Ash (43) gives 10, or 15 with a bonus of 5; after next() Bo (27) is current, and second wind
// gives 27 / 4 = 6 with no bonus.
TEST(Surges, SurgeValueOfTheCurrentCharacter)
{
    Party party(
        PartyBuilder{}.character("Ash").with("TotalHP", 43).character("Bo").with("TotalHP", 27));
    EXPECT_EQ(actions::surgeValue(party.roster(), 0), 10);
    EXPECT_EQ(actions::surgeValue(party.roster(), 5), 15);
    party.roster().next();
    EXPECT_EQ(actions::secondWindValue(party.roster()), 6);
}

TEST(Surges, NoMaximumHitPointsOrNoCharacterHasNoSurgeValue)
{
    // A null TotalHP fails the integer conversion; the checks after it show the failure leaves the
    // roster browsing, posts nothing and leaves the file bytes unchanged.
    Party party(PartyBuilder{}.character("Ash").hp(5, nullptr));
    const std::string before = party.file.bytes();
    EXPECT_EQ(errorOf([&] { actions::surgeValue(party.roster(), 3); }),
              "Could not convert variant of type (Null) into type (Integer)");
    EXPECT_EQ(errorOf([&] { actions::secondWindValue(party.roster()); }),
              "Could not convert variant of type (Null) into type (Integer)");
    EXPECT_EQ(party.roster().state(), store::DatasetState::Browse);
    EXPECT_EQ(party.posts(), 0);
    EXPECT_EQ(party.file.bytes(), before);

    // With no record at all, the read also meets a null and fails, and no record is created.
    Party empty;
    EXPECT_EQ(errorOf([&] { actions::surgeValue(empty.roster(), 0); }),
              "Could not convert variant of type (Null) into type (Integer)");
    EXPECT_EQ(empty.roster().state(), store::DatasetState::Browse);
    EXPECT_EQ(empty.recordCount(), 0);
}

// The window's "Use HS": the surge value goes into the heal edit, Apply posts the heal, and a
// second cycle counts the surge.
void useHealingSurge(store::Dataset& roster, std::int32_t bonus)
{
    // The heal goes into the middle field of the edits as text, so the value is converted first.
    const std::string heal = std::to_string(actions::surgeValue(roster, bonus));
    actions::applyHitPoints(roster, {"", heal, ""});
    actions::spendHealingSurge(roster);
}

TEST(Surges, UsingASurgeHealsAndCountsInTwoCycles)
{
    const struct {
        const char* label;
        const char* before; // CurHP, TotalHP, Dying, HealingSurgesUsed
        std::int32_t bonus;
        Row after; // CurHP, Dying, HealingSurgesUsed
    } cases[] = {
        {"heals by a quarter", "20, 43, 0, 2", 0, {"30", "0", "3"}},
        {"the bonus adds", "20, 40, 0, 0", 5, {"35", "0", "1"}},
        {"a dying one starts from 0", "-6, 40, 1, 1", 0, {"10", "0", "2"}},
        {"never past the maximum, still counted", "38, 40, 0, 4", 0, {"40", "0", "5"}},
        {"a first surge counts from nothing", "10, 40, 0, NULL", 0, {"20", "0", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Party party(PartyBuilder{}.character("Ash").withNumbers(
            "CurHP, TotalHP, Dying, HealingSurgesUsed", c.before));
        useHealingSurge(party.roster(), c.bonus);
        EXPECT_EQ(party.row("Ash", "CurHP, Dying, HealingSurgesUsed"), c.after);
        EXPECT_EQ(party.posts(), 2);
    }
}

TEST(Surges, SpendingASurgeOnAnEmptyRosterStoresANewRecord)
{
    // Spending on an empty roster inserts a record: Name stays null, the counter is 1 and CurHP is
    // 0.
    Party party;
    actions::spendHealingSurge(party.roster());
    EXPECT_EQ(party.file.rows("SELECT Name, HealingSurgesUsed, CurHP FROM Table1"),
              (std::vector<Row>{{"NULL", "1", "0"}}));
}

TEST(Surges, SecondWindOnceUntilTheNextRest)
{
    Party party(PartyBuilder{}.character("Ash").hp(10, 40).with("UsedSecondWind", nullptr));
    store::Dataset& roster = party.roster();
    // The window's "Use Second Wind".
    const auto useSecondWind = [&] {
        // Second wind is skipped, with no post, while its flag is set.
        if (actions::secondWindUsed(roster)) return;
        actions::applyHitPoints(roster, {"", std::to_string(actions::secondWindValue(roster)), ""});
        actions::spendSecondWind(roster);
    };

    EXPECT_FALSE(actions::secondWindUsed(roster)); // no value counts as not used
    useSecondWind();
    // 10 + 40 / 4 = 20, and spending second wind also counts one healing surge.
    EXPECT_EQ(party.row("Ash", "CurHP, UsedSecondWind, HealingSurgesUsed"), (Row{"20", "1", "1"}));
    EXPECT_EQ(party.posts(), 2);
    EXPECT_TRUE(actions::secondWindUsed(roster));

    useSecondWind();
    EXPECT_EQ(party.row("Ash", "CurHP, UsedSecondWind, HealingSurgesUsed"), (Row{"20", "1", "1"}));
    EXPECT_EQ(party.posts(), 2);

    // The rest clears the flag but not HealingSurgesUsed, so the next use heals to 30 and the
    // counter goes to 2.
    actions::takeShortRest(roster);
    EXPECT_FALSE(actions::secondWindUsed(roster));
    useSecondWind();
    EXPECT_EQ(party.row("Ash", "CurHP, UsedSecondWind, HealingSurgesUsed"), (Row{"30", "1", "2"}));
}

} // namespace
