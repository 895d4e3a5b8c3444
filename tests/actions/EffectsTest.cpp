/*
 * Checks how the encounter's effects drive the characters' condition boxes, and what adding,
 * removing and deleting do. An effect holding a condition ticks its box. The box is unticked only
 * when the last effect holding it ends, and only if the master had not ticked it by hand first. A
 * new mark ends the target's old one. Deleting a character removes its effects and ends those it
 * caused, and forgetMissingCharacters drops records of characters gone from the roster. Invalid
 * effects are refused with a message, and new effect ids keep growing.
 */
#include "actions/Effects.h"

#include "tests/actions/Fight.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using actions::Condition;
using actions::Duration;
using actions::Effect;
using actions_testing::effectOn;
using actions_testing::Fight;
using testing_support::errorOf;

Fight twoFighters()
{
    return Fight({{"Brynn", "15"}, {"Goblin", "10", false}});
}

// For "the later one first": removing effect 1 leaves effect 0 holding the box, so it stays
// ticked, and removing effect 0 then unticks it.
TEST(Effects, AConditionsBoxIsUntickedWhenTheLastEffectHoldingItEnds)
{
    // Each case adds effects holding Dazed on the goblin (the box ticked by hand first or not),
    // removes them in the order given, and reads the box after each removal.
    const struct {
        const char* label;
        bool tickedByHand;
        int effects;
        std::vector<int> removeOrder;
        std::vector<bool> tickedAfter;
    } cases[] = {
        {"one effect", false, 1, {0}, {false}},
        {"two effects: the last one unticks", false, 2, {0, 1}, {true, false}},
        {"two effects, the later one first", false, 2, {1, 0}, {true, false}},
        {"ticked by hand before: stays ticked", true, 1, {0}, {true}},
        {"ticked by hand before two effects: stays", true, 2, {1, 0}, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fight fight = twoFighters();
        const std::int64_t goblin = fight.id("Goblin");
        // A hand tick is set straight on the character's condition array, indexed by the
        // Condition's value.
        fight.character("Goblin").conditions[static_cast<std::size_t>(Condition::Dazed)] =
            c.tickedByHand;
        std::vector<std::int64_t> ids;
        for (int i = 0; i < c.effects; ++i) {
            ids.push_back(fight.add(effectOn(goblin, Condition::Dazed)).added[0].id);
            // Adding an effect ticks the box whether or not it was ticked already.
            EXPECT_TRUE(fight.ticked("Goblin", Condition::Dazed));
        }
        for (std::size_t i = 0; i < c.removeOrder.size(); ++i) {
            fight.remove(ids[static_cast<std::size_t>(c.removeOrder[i])]);
            EXPECT_EQ(fight.ticked("Goblin", Condition::Dazed), c.tickedAfter[i]);
        }
    }
}

TEST(Effects, TheHandTickedBoxIsRememberedAcrossOverlappingEffects)
{
    // Ticked by hand; a first effect, a second one, the first ends, a third comes, the second
    // and third end: the box is still the master's.
    Fight fight = twoFighters();
    const std::int64_t goblin = fight.id("Goblin");
    fight.character("Goblin").conditions[static_cast<std::size_t>(Condition::Prone)] = true;
    // The hand tick survives every overlap here, because some effect holds Prone from the first
    // add until the last remove.
    const std::int64_t first = fight.add(effectOn(goblin, Condition::Prone)).added[0].id;
    const std::int64_t second = fight.add(effectOn(goblin, Condition::Prone)).added[0].id;
    fight.remove(first);
    const std::int64_t third = fight.add(effectOn(goblin, Condition::Prone)).added[0].id;
    fight.remove(second);
    fight.remove(third);
    EXPECT_TRUE(fight.ticked("Goblin", Condition::Prone));

    // Once no effect holds it, the master unticks it; the next effect's box is its own.
    fight.character("Goblin").conditions[static_cast<std::size_t>(Condition::Prone)] = false;
    // Once no effect holds the box and the master has unticked it, the next effect's tick belongs
    // to that effect and goes when it ends.
    const std::int64_t fourth = fight.add(effectOn(goblin, Condition::Prone)).added[0].id;
    EXPECT_TRUE(fight.ticked("Goblin", Condition::Prone));
    fight.remove(fourth);
    EXPECT_FALSE(fight.ticked("Goblin", Condition::Prone));
}

TEST(Effects, EffectsOnOneCharacterDoNotHoldAnothersBox)
{
    Fight fight = twoFighters();
    // Each character's Slowed box is held only by effects on that character.
    const std::int64_t onBrynn =
        fight.add(effectOn(fight.id("Brynn"), Condition::Slowed)).added[0].id;
    fight.add(effectOn(fight.id("Goblin"), Condition::Slowed));
    fight.remove(onBrynn);
    EXPECT_FALSE(fight.ticked("Brynn", Condition::Slowed));
    EXPECT_TRUE(fight.ticked("Goblin", Condition::Slowed));
}

TEST(Effects, ANewMarkEndsTheOldOne)
{
    Fight fight = Fight({{"Aria", "20"}, {"Brynn", "15"}, {"Goblin", "10", false}});
    const std::int64_t goblin = fight.id("Goblin");
    Effect byAria = effectOn(goblin, Condition::Marked, Duration::EndOfNextTurn);
    byAria.source = fight.id("Aria");
    const std::int64_t first = fight.add(byAria).added[0].id;
    // Marks on others and other effects on the goblin stay.
    Effect onBrynn = effectOn(fight.id("Brynn"), Condition::Marked);
    onBrynn.source = fight.id("Aria");
    const std::int64_t other = fight.add(onBrynn).added[0].id;
    const std::int64_t dazed = fight.add(effectOn(goblin, Condition::Dazed)).added[0].id;

    Effect byBrynn = effectOn(goblin, Condition::Marked);
    byBrynn.source = fight.id("Brynn");
    // Brynn's mark on the goblin ends Aria's. Aria's mark on Brynn and the goblin's Dazed stay.
    const actions::EffectsChange change = fight.add(byBrynn);
    EXPECT_EQ(change.log, "Goblin: Marked by Brynn; Marked by Aria ends");
    ASSERT_EQ(change.ended.size(), 1u);
    EXPECT_EQ(change.ended[0].id, first);
    EXPECT_EQ(fight.encounter.effect(first), nullptr);
    EXPECT_NE(fight.encounter.effect(other), nullptr);
    EXPECT_NE(fight.encounter.effect(dazed), nullptr);
    EXPECT_TRUE(fight.ticked("Goblin", Condition::Marked)); // held by the new mark

    // Removing the new mark unticks the box, since it was not ticked by hand before the first
    // mark.
    fight.remove(change.added[0].id);
    EXPECT_FALSE(fight.ticked("Goblin", Condition::Marked));
}

TEST(Effects, AMarkReplacingAHandTickedMarkKeepsTheBoxTheMasters)
{
    Fight fight = twoFighters();
    fight.character("Goblin").conditions[static_cast<std::size_t>(Condition::Marked)] = true;
    Effect mark = effectOn(fight.id("Goblin"), Condition::Marked);
    mark.source = fight.id("Brynn");
    fight.add(mark);
    // The same mark added twice: the second ends the first, and the hand tick carries over to the
    // replacement.
    const std::int64_t second = fight.add(mark).added[0].id;
    fight.remove(second);
    EXPECT_TRUE(fight.ticked("Goblin", Condition::Marked));
}

TEST(Effects, ADeletedCharacterTakesItsEffectsAndEndsThoseItCaused)
{
    Fight fight = Fight({{"Aria", "20"}, {"Brynn", "15"}, {"Goblin", "10", false}});
    Effect mark = effectOn(fight.id("Goblin"), Condition::Marked);
    mark.source = fight.id("Brynn");
    fight.add(mark);
    Effect stance;
    stance.target = fight.id("Brynn");
    stance.text = "defensive stance";
    fight.add(stance);
    Effect slowed = effectOn(fight.id("Aria"), Condition::Slowed, Duration::SaveEnds);
    slowed.source = fight.id("Goblin");
    const std::int64_t kept = fight.add(slowed).added[0].id;
    actions::addRechargePower(fight.encounter, fight.characters(), fight.id("Brynn"), "Rally", 6);
    // Brynn is brought to her turn and delays, so the erase must also clear her delayed state.
    fight.playTo("Brynn", 1);
    fight.delay();
    ASSERT_TRUE(fight.encounter.isDelayed(fight.id("Brynn")));

    const std::int64_t brynn = fight.id("Brynn");
    const actions::EffectsChange change = fight.erase("Brynn");
    // Only the effect Brynn caused is logged as ending. Her own stance simply goes with her, and
    // so does her recharge power.
    EXPECT_EQ(change.log, "Brynn deleted: Marked by Brynn on Goblin ends");
    EXPECT_FALSE(fight.ticked("Goblin", Condition::Marked));
    ASSERT_EQ(fight.encounter.effects.size(), 1u);
    EXPECT_EQ(fight.encounter.effects[0].id, kept);
    EXPECT_TRUE(fight.encounter.rechargePowers.empty());
    EXPECT_FALSE(fight.encounter.isDelayed(brynn));
}

TEST(Effects, RecordsAnotherProgramDeletedAreForgotten)
{
    Fight fight = twoFighters();
    Effect mark = effectOn(fight.id("Brynn"), Condition::Marked);
    mark.source = fight.id("Goblin");
    fight.add(mark);
    fight.add(effectOn(fight.id("Goblin"), Condition::Dazed));
    fight.encounter.deathSaves[fight.id("Goblin")] = {1, false, false};
    // Goblin is taken from the roster directly, leaving the encounter with its effects and death
    // saves.
    std::erase_if(fight.roster, [](const actions::Character& c) { return c.name == "Goblin"; });

    const actions::Characters all = fight.characters();
    // ConditionBoxes gathers box changes, and changes() reads them back.
    actions::ConditionBoxes boxes(all);
    const actions::EffectsChange change =
        actions::forgetMissingCharacters(fight.encounter, boxes, all);
    // The mark the goblin caused ends and names "a deleted character". Dazed on the goblin and its
    // death saves vanish without a log entry.
    EXPECT_EQ(change.log, "Marked by a deleted character on Brynn ends");
    EXPECT_TRUE(fight.encounter.effects.empty());
    EXPECT_TRUE(fight.encounter.deathSaves.empty());
    EXPECT_EQ(boxes.changes(),
              (std::vector<actions::BoxChange>{{fight.id("Brynn"), Condition::Marked, false}}));
}

TEST(Effects, WhatIsNoEffectIsRefused)
{
    Fight fight = twoFighters();
    const std::int64_t goblin = fight.id("Goblin");
    // with starts from a valid Dazed effect on the goblin and changes one thing in it.
    const auto with = [&](auto change) {
        Effect e = effectOn(goblin, Condition::Dazed);
        change(e);
        return e;
    };
    const struct {
        const char* error;
        Effect effect;
    } cases[] = {
        {"An effect needs a condition, a text, ongoing damage or regeneration", with([](Effect& e) {
             // Text of spaces only counts as no text.
             e.condition.reset();
             e.text = "   ";
         })},
        {"The effect's text may be at most 255 characters long",
         with([](Effect& e) { e.text = std::string(256, 'x'); })},
        {"Ongoing damage must be a whole number above 0", with([](Effect& e) {
             e.ongoing = actions::OngoingDamage{0, "fire"};
         })},
        {"Regeneration must be a whole number above 0",
         with([](Effect& e) { e.regeneration = -1; })},
        {"The saving throw bonus must be from -99 to 99",
         with([](Effect& e) { e.saveBonus = 100; })},
        {"Only an effect a save ends can change after a failed save", with([](Effect& e) {
             // The default duration is not SaveEnds, so no follow-up is allowed.
             e.afterFailedSave = actions::FollowUp{Condition::Stunned, ""};
         })},
        {"What follows a failed save needs a condition or a text", with([](Effect& e) {
             e.duration = Duration::SaveEnds;
             // An empty follow-up has neither a condition nor a text.
             e.afterFailedSave = actions::FollowUp{};
         })},
        {"The effect's target is not in the roster", with([](Effect& e) { e.target = 99; })},
        {"The effect's source is not in the roster", with([](Effect& e) { e.source = 99; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // errorOf gives the refusal's message. After a refusal nothing was added and the box
        // stayed clear.
        EXPECT_EQ(errorOf([&] { fight.add(c.effect); }), c.error);
        EXPECT_TRUE(fight.encounter.effects.empty());
        EXPECT_FALSE(fight.ticked("Goblin", Condition::Dazed));
    }
    // 255 characters of several bytes each are within the limit.
    EXPECT_EQ(errorOf([&] {
                  fight.add(with([](Effect& e) {
                      std::string text;
                      for (int i = 0; i < 255; ++i)
                          text += "é";
                      e.text = text;
                  }));
              }),
              "no error");
    // An id with no effect is refused when removed.
    EXPECT_EQ(errorOf([&] { fight.remove(42); }), "That effect has already ended");
}

TEST(Effects, EachNewEffectHasAnIdAboveEveryOther)
{
    Fight fight = twoFighters();
    const std::int64_t a = fight.add(effectOn(fight.id("Goblin"), Condition::Dazed)).added[0].id;
    const std::int64_t b = fight.add(effectOn(fight.id("Goblin"), Condition::Prone)).added[0].id;
    // The removed id b is not reused: c still comes out above a.
    fight.remove(b);
    const std::int64_t c = fight.add(effectOn(fight.id("Goblin"), Condition::Blinded)).added[0].id;
    EXPECT_LT(a, b);
    EXPECT_GT(c, a);
    // A new effect is stamped with the encounter's current turn count.
    EXPECT_EQ(fight.encounter.effect(c)->addedInTurn, fight.encounter.turn);
}

} // namespace
