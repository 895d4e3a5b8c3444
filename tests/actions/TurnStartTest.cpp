/*
 * Tests what happens when a character's turn begins: ongoing damage, regeneration, recharge rolls
 * for used powers, and effects that end then. Each test builds a small Fight, adds Effects or
 * recharge powers, and calls next() once to start the second character's turn. It then compares
 * the returned TurnStep's log line and starts with the character's hit points. Recharge rolls come
 * only from fight.scripted, so a test that scripts no roll also checks that none was made.
 */
#include "actions/TurnStart.h"

#include "tests/actions/Fight.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using actions::Duration;
using actions::Effect;
using actions_testing::Fight;

// Builds save-ends ongoing damage. The damage-only cases log no "ends", so this duration does not
// end when the turn starts.
Effect ongoing(std::int64_t target, std::int32_t amount, const char* type)
{
    Effect e;
    e.target = target;
    e.ongoing = actions::OngoingDamage{amount, type};
    e.duration = Duration::SaveEnds;
    return e;
}

// Aria first, then the goblin; the goblin's turn starts with the first Next Turn.
Fight goblinFight(std::int32_t current = 29, std::int32_t temporary = 0)
{
    // The goblin's maximum is 40: regeneration stops at 40 and HitPoints{27, 0, 40} is expected
    // after damage.
    return Fight({{"Aria", "20"}, {"Goblin.2", "10", false, current, 40, temporary}});
}

// Worked case "no type is a type of its own": fire 5, untyped max(2, 4) = 4, poison 3, so 12 in
// all and 29 → 17. The log keeps the order in which the types were first added.
TEST(TurnStart, OngoingDamageIsTheHighestOfEachTypeAddedUp)
{
    const struct {
        const char* label;
        std::vector<std::pair<std::int32_t, const char*>> effects; // amount, type
        std::int32_t damage;
        const char* words;
    } cases[] = {
        {"one", {{5, "fire"}}, 5, "5 fire damage (29 → 24)"},
        {"no type", {{5, ""}}, 5, "5 damage (29 → 24)"},
        {"one type twice: the highest",
         {{5, "fire"}, {10, "fire"}, {3, "fire"}},
         10,
         "10 fire damage (29 → 19)"},
        {"a type in other letters and blanks is the same type",
         {{5, "fire"}, {7, " Fire "}},
         7,
         "7 fire damage (29 → 22)"},
        {"two types add up",
         {{5, "fire"}, {3, "poison"}},
         8,
         "5 fire and 3 poison damage (29 → 21)"},
        {"no type is a type of its own",
         {{5, "fire"}, {2, ""}, {4, ""}, {3, "poison"}},
         12,
         "5 fire, 4 untyped and 3 poison damage (29 → 17)"},
        {"to 0 and below",
         {{20, "acid"}, {15, "cold"}},
         35,
         "20 acid and 15 cold damage (29 → -6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fight fight = goblinFight();
        for (const auto& [amount, type] : c.effects)
            fight.add(ongoing(fight.id("Goblin.2"), amount, type));
        // next() starts the goblin's turn, so exactly one start entry is expected.
        const actions::TurnStep step = fight.next();
        ASSERT_EQ(step.starts.size(), 1u);
        EXPECT_EQ(step.starts[0].damage, c.damage);
        EXPECT_EQ(step.log(),
                  std::vector<std::string>{"Start of Goblin.2's turn: " + std::string(c.words)});
        EXPECT_EQ(fight.hp("Goblin.2"), 29 - c.damage);
        // Dying is ticked only when the damage leaves 0 or less, as in "to 0 and below": 29 - 35 =
        // -6.
        EXPECT_EQ(fight.ticked("Goblin.2", actions::Condition::Dying), 29 - c.damage <= 0);
    }
}

// The 3 temporary hit points absorb 3 of the 5 fire damage first, and the remaining 2 come off 29,
// giving 27 with temporary 0.
TEST(TurnStart, OngoingDamageTakesTheTemporaryHitPointsFirst)
{
    Fight fight = goblinFight(29, 3);
    fight.add(ongoing(fight.id("Goblin.2"), 5, "fire"));
    EXPECT_EQ(fight.next().log(), std::vector<std::string>{"Start of Goblin.2's turn: 5 fire "
                                                           "damage (29 → 27, temporary 3 → 0)"});
    EXPECT_EQ(fight.character("Goblin.2").hitPoints, (actions::HitPoints{27, 0, 40}));
}

// Dazed is added before the damage, yet the log puts the damage first and what ended after it,
// joined by "; ".
TEST(TurnStart, DamageComesFirstInTheLineAndWhatEndedAfterIt)
{
    Fight fight = goblinFight();
    Effect dazed;
    dazed.target = fight.id("Goblin.2");
    dazed.condition = actions::Condition::Dazed;
    dazed.duration = Duration::StartOfNextTurn;
    fight.add(dazed);
    fight.add(ongoing(fight.id("Goblin.2"), 5, "fire"));
    EXPECT_EQ(fight.next().log(),
              std::vector<std::string>{"Start of Goblin.2's turn: 5 fire damage (29 → 24); "
                                       "Dazed ends"});
}

// A case with an empty words string expects an empty log, as when the goblin is already at its
// maximum or at 0 or below.
TEST(TurnStart, RegenerationHealsTheHighestOnlyAboveZero)
{
    const struct {
        const char* label;
        std::int32_t current;
        std::optional<std::int32_t> damage; // ongoing, taken first
        std::vector<std::int32_t> regeneration;
        std::int32_t after;
        const char* words; // "" for no line
    } cases[] = {
        {"heals", 12, {}, {5}, 17, "regeneration 5 (12 → 17)"},
        {"the highest, not the sum", 12, {}, {3, 5, 2}, 17, "regeneration 5 (12 → 17)"},
        {"never past the maximum", 38, {}, {5}, 40, "regeneration 5 (38 → 40)"},
        {"at the maximum: nothing to say", 40, {}, {5}, 40, ""},
        {"at 1", 1, {}, {5}, 6, "regeneration 5 (1 → 6)"},
        {"at 0: none", 0, {}, {5}, 0, ""},
        {"below 0: none", -4, {}, {5}, -4, ""},
        {"after damage that leaves it above 0",
         12,
         4,
         {5},
         13,
         "4 fire damage (12 → 8); regeneration 5 (8 → 13)"},
        {"after damage that takes it to 0", 12, 12, {5}, 0, "12 fire damage (12 → 0)"},
    };
    // In the last case 12 damage takes the goblin to 0 before regeneration is checked, so it does
    // not heal and no regeneration text is logged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fight fight = goblinFight(c.current);
        for (const std::int32_t amount : c.regeneration) {
            Effect e;
            e.target = fight.id("Goblin.2");
            e.regeneration = amount;
            fight.add(e);
        }
        // The ongoing damage is added after the regeneration effects but is still applied first,
        // as the logged order shows.
        if (c.damage) fight.add(ongoing(fight.id("Goblin.2"), *c.damage, "fire"));
        const actions::TurnStep step = fight.next();
        EXPECT_EQ(fight.hp("Goblin.2"), c.after);
        const std::vector<std::string> expected =
            std::string(c.words).empty()
                ? std::vector<std::string>{}
                : std::vector<std::string>{"Start of Goblin.2's turn: " + std::string(c.words)};
        EXPECT_EQ(step.log(), expected);
    }
}

// A power recharges when the d6 roll is at least its number. For example, rechargeOn 5 with a roll
// of 4 stays used, while 5 or 6 recharges it.
TEST(TurnStart, AUsedPowerRechargesOnItsNumberOrMore)
{
    const struct {
        int rechargeOn, roll;
        bool recharged;
    } cases[] = {{5, 4, false}, {5, 5, true},  {5, 6, true}, {6, 5, false},
                 {6, 6, true},  {4, 3, false}, {4, 4, true}, {1, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("recharge " + std::to_string(c.rechargeOn) + ", rolled " +
                     std::to_string(c.roll));
        Fight fight = goblinFight();
        const actions::RechargePower power = actions::addRechargePower(
            fight.encounter, fight.characters(), fight.id("Goblin.2"), "Fire breath", c.rechargeOn);
        actions::setRechargePowerUsed(fight.encounter, power.id, true);
        // Scripts one d6 result. The check below that the script is empty shows that exactly this
        // roll was consumed.
        fight.scripted.add(6, c.roll);
        const actions::TurnStep step = fight.next();
        EXPECT_TRUE(fight.scripted.empty());
        EXPECT_EQ(fight.encounter.rechargePowers.front().used, !c.recharged);
        EXPECT_EQ(step.log(), std::vector<std::string>{"Start of Goblin.2's turn: Fire breath " +
                                                       std::string(c.recharged ? "recharges"
                                                                               : "does not "
                                                                                 "recharge") +
                                                       " (d6: " + std::to_string(c.roll) + ")"});
    }
}

// Bite is unused, so it is not rolled. Aria's used Rally is not rolled either, because the turn
// starting is the goblin's.
TEST(TurnStart, OnlyUsedPowersOfTheOneWhoseTurnItIsAreRolled)
{
    Fight fight = goblinFight();
    const auto all = fight.characters();
    const auto ready =
        actions::addRechargePower(fight.encounter, all, fight.id("Goblin.2"), "Bite", 5);
    const auto others =
        actions::addRechargePower(fight.encounter, all, fight.id("Aria"), "Rally", 5);
    actions::setRechargePowerUsed(fight.encounter, others.id, true);
    const actions::TurnStep step = fight.next(); // no roll is scripted: none may be made
    EXPECT_TRUE(step.log().empty());
    EXPECT_FALSE(fight.encounter.rechargePower(ready.id)->used);
    EXPECT_TRUE(fight.encounter.rechargePower(others.id)->used);
}

// Each bad argument throws its own message: a number outside 1 to 6, a name of only blanks, or an
// owner id not in the roster.
TEST(TurnStart, RechargePowersAreCheckedWhenAdded)
{
    Fight fight = goblinFight();
    const auto all = fight.characters();
    const struct {
        std::int64_t owner;
        const char* name;
        int rechargeOn;
        const char* error;
    } cases[] = {
        {2, "Fire breath", 0, "A power recharges on a number from 1 to 6"},
        {2, "Fire breath", 7, "A power recharges on a number from 1 to 6"},
        {2, "  ", 5, "A recharge power needs a name"},
        {99, "Fire breath", 5, "The power's owner is not in the roster"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(testing_support::errorOf([&] {
                      actions::addRechargePower(fight.encounter, all, c.owner, c.name,
                                                c.rechargeOn);
                  }),
                  c.error);
    }
    // No refused call leaves a power behind.
    EXPECT_TRUE(fight.encounter.rechargePowers.empty());
}

// Brynn is second in the roster, so the first next() starts her turn, at -12 with the death-save
// state set here. Her ongoing fire deals nothing, but the mark she put on Aria still ends at the
// start of her turn.
TEST(TurnStart, ADeadCharactersTurnOnlyEndsWhatItsTurnsEnd)
{
    Fight fight({{"Aria", "20"}, {"Brynn", "15", true, -12, 30}});
    fight.encounter.deathSaves[fight.id("Brynn")] = {3, true, false};
    fight.add(ongoing(fight.id("Brynn"), 5, "fire"));
    Effect mark;
    mark.target = fight.id("Aria");
    mark.source = fight.id("Brynn");
    mark.condition = actions::Condition::Marked;
    mark.duration = Duration::StartOfNextTurn;
    fight.add(mark);
    const actions::TurnStep start = fight.next();
    EXPECT_EQ(start.log(),
              std::vector<std::string>{"Start of Brynn's turn: Marked by Brynn on Aria ends"});
    EXPECT_EQ(fight.hp("Brynn"), -12);
    // The second next() ends Brynn's turn and logs nothing: no save and no death save.
    const actions::TurnStep end = fight.next();
    EXPECT_TRUE(end.log().empty()); // no save, no death save
}

} // namespace
