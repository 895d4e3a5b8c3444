/*
 * Checks `differenceOf` against one fixed three-character encounter. Each case changes a copy of
 * the encounter, then checks that `any` matches `before != after` and that `characters` holds the
 * characters the change touched. The same answer must come back with the two encounters swapped. A
 * second test gives lists that are out of ID order and expects `characters` to be empty while
 * `any` is still reported.
 */
#include "actions/EncounterDifference.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using actions::Condition;
using actions::Effect;
using actions::Encounter;

// Sets only the ID, target and condition; every other field keeps the default from `Effect`'s
// declaration.
Effect effectOn(std::int64_t id, std::int64_t target, Condition condition)
{
    Effect e;
    e.id = id;
    e.target = target;
    e.condition = condition;
    return e;
}

// Three characters (1, 2, 3) bearing effects, a recharge power and death saves.
Encounter fight()
{
    // Effect IDs 1, 2, 5 and 7 are listed in ascending order, on characters 1, 2, 2 and 3. The
    // ordered lists are what let the first test expect a character set.
    Encounter e;
    e.turn = 4;
    e.effects = {effectOn(1, 1, Condition::Dazed), effectOn(2, 2, Condition::Slowed),
                 effectOn(5, 2, Condition::Marked), effectOn(7, 3, Condition::Prone)};
    // The cases that change or clear this power expect character 3, so this power belongs to 3.
    e.rechargePowers = {{1, 3, "Fire breath", 5, true}};
    // Character 2 starts with one death-save failure, so the "death saves begun" case for
    // character 1 adds a new key to the map.
    e.deathSaves[2] = {1, false, false};
    return e;
}

// The characters found, and that the difference is there exactly when the two are unequal.
TEST(EncounterDifference, NamesEachCharacterBearingWhatChanged)
{
    // Each case gives a label for the trace, a change applied to the copy, and the characters that
    // change must be reported for.
    const struct {
        const char* label;
        std::function<void(Encounter&)> change;
        std::set<std::int64_t> characters;
    } cases[] = {
        {"nothing", [](Encounter&) {}, {}},
        {"an effect added",
         [](Encounter& e) { e.effects.push_back(effectOn(9, 1, Condition::Blinded)); },
         {1}},
        {"the first effect ended", [](Encounter& e) { e.effects.erase(e.effects.begin()); }, {1}},
        {"an effect in the middle ended",
         [](Encounter& e) { e.effects.erase(e.effects.begin() + 2); },
         {2}},
        {"the last effect ended", [](Encounter& e) { e.effects.pop_back(); }, {3}},
        {"a save made due", [](Encounter& e) { e.effects[1].saveDue = true; }, {2}},
        {"an effect moved to another", [](Encounter& e) { e.effects[3].target = 1; }, {1, 3}},
        {"an effect ended, another added",
         [](Encounter& e) {
             e.effects.erase(e.effects.begin());
             e.effects.push_back(effectOn(8, 3, Condition::Weakened));
         },
         {1, 3}},
        {"every effect ended", [](Encounter& e) { e.effects.clear(); }, {1, 2, 3}},
        {"a power recharged", [](Encounter& e) { e.rechargePowers[0].used = false; }, {3}},
        {"a power removed", [](Encounter& e) { e.rechargePowers.clear(); }, {3}},
        {"a death save failed", [](Encounter& e) { e.deathSaves[2].failures = 2; }, {2}},
        {"death saves begun",
         [](Encounter& e) {
             e.deathSaves[1] = {1, false, false};
         },
         {1}},
        {"death saves gone with a rest", [](Encounter& e) { e.deathSaves.clear(); }, {2}},
        {"the turn moved on", [](Encounter& e) { ++e.turn; }, {}},
        {"a character delays", [](Encounter& e) { e.delayed.push_back(2); }, {}},
        {"grouping", [](Encounter& e) { e.grouping = true; }, {}},
        {"the round", [](Encounter& e) { e.position.round = 3; }, {}},
    };
    // Each case starts from a fresh encounter, so no change carries over to the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Encounter before = fight();
        Encounter after = before;
        c.change(after);
        const actions::EncounterDifference d = actions::differenceOf(before, after);
        EXPECT_EQ(d.any, before != after);
        // The effects, powers and death saves are all kept in ID order here, so a character set is
        // expected on every case.
        ASSERT_TRUE(d.characters.has_value());
        // Compared as sets, so neither the order nor repeats in the reported IDs matter. For
        // example, retargeting effect 7 from 3 to 1 must name both 1 and 3.
        EXPECT_EQ(std::set<std::int64_t>(d.characters->begin(), d.characters->end()), c.characters);
        // Either way round, the same characters.
        const actions::EncounterDifference back = actions::differenceOf(after, before);
        EXPECT_EQ(back.any, d.any);
        EXPECT_EQ(back.characters, d.characters);
    }
}

// Lists out of the order of their IDs are compared whole: whether anything differs is still
// told, which characters is not.
TEST(EncounterDifference, ListsOutOfOrderTellOnlyWhetherAnythingDiffers)
{
    Encounter before = fight();
    // The effect IDs become 7, 2, 5, 1, which is no longer ascending.
    std::swap(before.effects[0], before.effects[3]);
    for (const bool change : {false, true}) {
        Encounter after = before;
        // Only effect 2's `saveDue` changes, which is on character 2. Even so, no characters can
        // be named.
        if (change) after.effects[1].saveDue = true;
        const actions::EncounterDifference d = actions::differenceOf(before, after);
        EXPECT_EQ(d.any, change);
        EXPECT_FALSE(d.characters.has_value());
    }
    Encounter twice = fight();
    // The same power appears twice, so its IDs repeat. That is enough to lose the character set,
    // while `any` still holds.
    twice.rechargePowers.push_back(twice.rechargePowers.front());
    EXPECT_FALSE(actions::differenceOf(fight(), twice).characters.has_value());
    EXPECT_TRUE(actions::differenceOf(fight(), twice).any);
}

} // namespace
