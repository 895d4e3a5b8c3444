/*
 * Tests saving throws during an encounter, driven by the Fight helper's turn order and dice. For
 * an NPC, a roll is made at the end of its turn, and the die plus the effect's bonus must reach 10
 * to end a save-ends effect. A player's saves are only reported as due and wait for answerSave. A
 * dying player gets a death save due, answered by answerDeathSave. Failures count toward three,
 * which means death, and they last until a short or extended rest. Scripted dice fix the rolls
 * where a test needs an exact result, and seededDice is checked for repeatable rolls.
 */
#include "actions/SavingThrows.h"

#include "actions/EffectWords.h"
#include "tests/actions/Fight.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using actions::Condition;
using actions::Duration;
using actions::Effect;
using actions_testing::Fight;
using testing_support::errorOf;

// A save-ends effect on the target, with bonus added to every save against it.
Effect saveEnds(std::int64_t target, Condition condition, std::int32_t bonus = 0)
{
    Effect e = actions_testing::effectOn(target, condition, Duration::SaveEnds);
    e.saveBonus = bonus;
    return e;
}

// Aria, then Brynn, then the goblin.
Fight threeFighters(std::int32_t brynnHp = 30)
{
    // Brynn is the only fighter flagged true, the player. brynnHp lets a test start Brynn at -3 so
    // that death saves come due.
    return Fight({{"Aria", "20"}, {"Brynn", "15", true, brynnHp, 40}, {"Goblin", "10", false}});
}

// A save ends the effect when die + bonus reaches 10, so 9 stays and 10 ends at every bonus. The
// words show the sum only for a nonzero bonus and write a negative bonus as a subtraction. On a
// failed save the condition is still ticked on the goblin.
TEST(SavingThrows, AnNpcRollsAtTheEndOfItsTurnAndTenOrMoreSaves)
{
    const struct {
        int die, bonus;
        bool saved;
        const char* words;
    } cases[] = {
        {9, 0, false, "Slowed: save 9, stays"},
        {10, 0, true, "Slowed: save 10, ends"},
        {1, 0, false, "Slowed: save 1, stays"},
        {20, 0, true, "Slowed: save 20, ends"},
        {7, 2, false, "Slowed: save 7 + 2 = 9, stays"},
        {8, 2, true, "Slowed: save 8 + 2 = 10, ends"},
        {11, -2, false, "Slowed: save 11 - 2 = 9, stays"},
        {12, -2, true, "Slowed: save 12 - 2 = 10, ends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Fight fight = threeFighters();
        fight.playTo("Goblin", 1);
        const std::int64_t id =
            fight.add(saveEnds(fight.id("Goblin"), Condition::Slowed, c.bonus)).added[0].id;
        fight.scripted.add(20, c.die);
        const actions::TurnStep step = fight.next();
        // The queue is empty after the turn ends, so exactly one roll was taken.
        EXPECT_TRUE(fight.scripted.empty());
        EXPECT_EQ(step.log(),
                  std::vector<std::string>{"End of Goblin's turn: " + std::string(c.words)});
        EXPECT_EQ(fight.encounter.effect(id) == nullptr, c.saved);
        EXPECT_EQ(fight.ticked("Goblin", Condition::Slowed), !c.saved);
    }
}

// The first failed save (7 + 2 = 9) turns Slowed into Immobilized. The source, the bonus and the
// ongoing damage carry over, and afterFailedSave is cleared. That is why the next failure (3 + 2 =
// 5) only stays and 8 + 2 = 10 ends the new effect.
TEST(SavingThrows, TheFirstFailedSaveTurnsTheEffectIntoWhatFollows)
{
    Fight fight = threeFighters();
    fight.playTo("Goblin", 1);
    Effect slowed = saveEnds(fight.id("Goblin"), Condition::Slowed, 2);
    slowed.source = fight.id("Aria");
    slowed.ongoing = actions::OngoingDamage{5, "poison"};
    slowed.afterFailedSave = actions::FollowUp{Condition::Immobilized, ""};
    const std::int64_t id = fight.add(slowed).added[0].id;
    EXPECT_EQ(actions::turnOrderWords(*fight.encounter.effect(id), fight.characters()),
              "Slowed and ongoing 5 poison (save ends, +2; first failed save: Immobilized)");

    fight.scripted.add(20, 7);
    EXPECT_EQ(fight.next().log(),
              std::vector<std::string>{"End of Goblin's turn: Slowed and ongoing 5 poison: save "
                                       "7 + 2 = 9, Immobilized and ongoing 5 poison instead"});
    const Effect& now = *fight.encounter.effect(id);
    EXPECT_EQ(now.condition, Condition::Immobilized);
    EXPECT_EQ(now.source, fight.id("Aria"));
    EXPECT_EQ(now.saveBonus, 2);
    EXPECT_FALSE(now.afterFailedSave);
    EXPECT_FALSE(fight.ticked("Goblin", Condition::Slowed));
    EXPECT_TRUE(fight.ticked("Goblin", Condition::Immobilized));

    // The second failed save changes nothing more; a success ends what it became.
    fight.playTo("Goblin", 2);
    fight.scripted.add(20, 3);
    EXPECT_EQ(fight.next().log(),
              std::vector<std::string>{"End of Goblin's turn: Immobilized and ongoing 5 poison: "
                                       "save 3 + 2 = 5, stays"});
    fight.playTo("Goblin", 3);
    fight.scripted.add(20, 8);
    fight.next();
    EXPECT_EQ(fight.encounter.effect(id), nullptr);
    EXPECT_FALSE(fight.ticked("Goblin", Condition::Immobilized));
}

// Forty Dazed effects get bonuses from -2 to 2 (i % 5 - 2), and all are saved against in one end
// of turn. The same seed must give the same dice, and another seed must differ at least once.
// Every die must lie in 1..20, and every outcome must follow die + bonus >= 10.
TEST(SavingThrows, TheSeededGeneratorGivesTheSameRollsAndEachFollowsTheRule)
{
    const auto run = [](std::uint32_t seed) {
        Fight fight = threeFighters();
        fight.dice = actions::seededDice(seed);
        fight.playTo("Goblin", 1);
        for (int i = 0; i < 40; ++i)
            fight.add(saveEnds(fight.id("Goblin"), Condition::Dazed, i % 5 - 2));
        return fight.next().ends.front().saves;
    };
    const std::vector<actions::SaveRoll> first = run(7), again = run(7), other = run(8);
    ASSERT_EQ(first.size(), 40u);
    std::map<int, int> seen;
    bool differs = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].words);
        EXPECT_GE(first[i].die, 1);
        EXPECT_LE(first[i].die, 20);
        EXPECT_EQ(first[i].saved, first[i].die + first[i].bonus >= 10);
        EXPECT_EQ(first[i].die, again[i].die);
        differs = differs || first[i].die != other[i].die;
        ++seen[first[i].die];
    }
    EXPECT_TRUE(differs);
    // More than eight different faces over 40 rolls.
    EXPECT_GT(seen.size(), 8u); // not one number over and over
}

// For a player no die is taken. savesDue lists the effect ids in the order the effects were added.
// An effect with no condition and only ongoing damage is named "Ongoing 5 fire".
TEST(SavingThrows, APlayersSavesAreAskedAndWaitUntilAnswered)
{
    Fight fight = threeFighters();
    fight.playTo("Brynn", 1);
    const std::int64_t slowed =
        fight.add(saveEnds(fight.id("Brynn"), Condition::Slowed, 2)).added[0].id;
    Effect fire = saveEnds(fight.id("Brynn"), Condition::Weakened);
    fire.condition.reset();
    fire.ongoing = actions::OngoingDamage{5, "fire"};
    const std::int64_t burning = fight.add(fire).added[0].id;

    const actions::TurnStep step = fight.next(); // no die is rolled for a player
    ASSERT_EQ(step.ends.size(), 1u);
    EXPECT_EQ(step.ends[0].savesDue, (std::vector<std::int64_t>{slowed, burning}));
    EXPECT_EQ(step.log(), std::vector<std::string>{
                              "End of Brynn's turn: saves due: Slowed and Ongoing 5 fire"});
    EXPECT_EQ(actions::turnOrderWords(*fight.encounter.effect(slowed), fight.characters()),
              "Slowed (save ends, +2), save due");

    // A failed answer clears saveDue but keeps the effect, and its condition still ticks.
    const actions::SaveAnswer failed = fight.answerSave(slowed, 7);
    EXPECT_EQ(failed.log, "Brynn's save against Slowed: 7 + 2 = 9, stays");
    EXPECT_FALSE(fight.encounter.effect(slowed)->saveDue);
    EXPECT_TRUE(fight.ticked("Brynn", Condition::Slowed));
    const actions::SaveAnswer saved = fight.answerSave(burning, 10);
    EXPECT_EQ(saved.log, "Brynn's save against Ongoing 5 fire: 10, ends");
    EXPECT_EQ(fight.encounter.effect(burning), nullptr);

    // Answers outside 1..20, answers for an effect that has ended, and answers for an effect that
    // no save ends are refused with distinct messages.
    EXPECT_EQ(errorOf([&] { fight.answerSave(slowed, 0); }),
              "A saving throw is a number from 1 to 20");
    EXPECT_EQ(errorOf([&] { fight.answerSave(slowed, 21); }),
              "A saving throw is a number from 1 to 20");
    EXPECT_EQ(errorOf([&] { fight.answerSave(burning, 12); }), "That effect has already ended");
    // A default Effect is not save-ends, as the message for Dazed shows.
    Effect dazed;
    dazed.target = fight.id("Brynn");
    dazed.condition = Condition::Dazed;
    const std::int64_t lasting = fight.add(dazed).added[0].id;
    EXPECT_EQ(errorOf([&] { fight.answerSave(lasting, 12); }), "No saving throw ends Dazed");
}

// Dies 1 to 9 add one failure, 10 to 19 change nothing, and 20 spends a healing surge. Here the
// surge takes Brynn from -3 to 10 and ends the Dying tick. In no case is Brynn dead after a single
// save.
TEST(SavingThrows, DeathSavesAtTheirEdges)
{
    const struct {
        int die;
        bool failure;
        bool surge;
        const char* log;
    } cases[] = {
        {1, true, false, "Brynn's death saving throw: 1, failure 1 of 3"},
        {9, true, false, "Brynn's death saving throw: 9, failure 1 of 3"},
        {10, false, false, "Brynn's death saving throw: 10, no change"},
        {19, false, false, "Brynn's death saving throw: 19, no change"},
        {20, false, true,
         "Brynn's death saving throw: 20, spends a healing surge: 10 hit points (-3 → 10)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.die);
        Fight fight = threeFighters(-3);
        fight.character("Brynn").conditions[static_cast<std::size_t>(Condition::Dying)] = true;
        fight.playTo("Brynn", 1);
        const actions::TurnStep step = fight.next();
        EXPECT_TRUE(step.ends[0].deathSaveDue);
        EXPECT_EQ(step.log(), std::vector<std::string>{"End of Brynn's turn: death save due"});
        EXPECT_TRUE(fight.encounter.deathSaves[fight.id("Brynn")].due);

        const actions::DeathSave save = fight.answerDeathSave("Brynn", c.die);
        EXPECT_TRUE(save.counted);
        EXPECT_EQ(save.failure, c.failure);
        EXPECT_EQ(save.spendsSurge, c.surge);
        EXPECT_EQ(save.log, c.log);
        EXPECT_EQ(fight.encounter.deathSaveFailures(fight.id("Brynn")), c.failure ? 1 : 0);
        EXPECT_FALSE(fight.encounter.isDead(fight.id("Brynn")));
        EXPECT_EQ(fight.surgesSpent, c.surge ? 1 : 0);
        EXPECT_EQ(fight.hp("Brynn"), c.surge ? 10 : -3);
        EXPECT_EQ(fight.ticked("Brynn", Condition::Dying), !c.surge);
        const auto record = fight.encounter.deathSaves.find(fight.id("Brynn"));
        // After an answer the record is either removed or no longer due.
        EXPECT_TRUE(record == fight.encounter.deathSaves.end() || !record->second.due);
    }
}

TEST(SavingThrows, ThreeFailuresBeforeARestAreDeath)
{
    Fight fight = threeFighters(-3);
    const std::int64_t brynn = fight.id("Brynn");
    const auto failOnce = [&](int die) {
        // If Aria is current, Brynn's turn is still to come this round. Otherwise it comes in the
        // next round.
        fight.playTo("Brynn", fight.round() + (fight.current() == "Aria" ? 0 : 1));
        fight.next();
        return fight.answerDeathSave("Brynn", die);
    };
    EXPECT_EQ(failOnce(4).failures, 1);
    // A 15 is no failure, so the count stays at 1 between the 4 and the 9.
    EXPECT_EQ(failOnce(15).failures, 1); // a success between counts nothing
    const actions::DeathSave second = failOnce(9);
    EXPECT_EQ(second.failures, 2);
    EXPECT_FALSE(second.dead);
    EXPECT_EQ(actions::turnOrderNotes(fight.encounter, brynn, fight.characters()),
              std::vector<std::string>{"2 death save failures"});

    const actions::DeathSave third = failOnce(2);
    EXPECT_EQ(third.log, "Brynn's death saving throw: 2, failure 3 of 3: Brynn is dead");
    EXPECT_TRUE(third.dead);
    EXPECT_TRUE(fight.encounter.isDead(brynn));
    EXPECT_EQ(actions::turnOrderNotes(fight.encounter, brynn, fight.characters()),
              std::vector<std::string>{"dead"});
    EXPECT_EQ(actions::playerViewNotes(fight.encounter, brynn, fight.characters()),
              std::vector<std::string>{"dead"});

    // The dead are asked nothing more, and a rest does not bring them back.
    fight.playTo("Brynn", fight.round() + 1);
    EXPECT_FALSE(fight.next().ends[0].deathSaveDue);
    fight.rest("Brynn", actions::Rest::Extended);
    EXPECT_TRUE(fight.encounter.isDead(brynn));
}

// Two failures survive newEncounter. Either kind of rest clears them and empties deathSaves, so
// the next failure counts as 1 again.
TEST(SavingThrows, FailuresLastUntilARest)
{
    for (const actions::Rest rest : {actions::Rest::Short, actions::Rest::Extended}) {
        SCOPED_TRACE(rest == actions::Rest::Short ? "short" : "extended");
        Fight fight = threeFighters(-3);
        fight.playTo("Brynn", 1);
        fight.next();
        fight.answerDeathSave("Brynn", 3);
        fight.playTo("Brynn", 2);
        fight.next();
        EXPECT_EQ(fight.answerDeathSave("Brynn", 3).failures, 2);
        fight.newEncounter(); // a new fight is no rest
        EXPECT_EQ(fight.encounter.deathSaveFailures(fight.id("Brynn")), 2);
        fight.rest("Brynn", rest);
        EXPECT_EQ(fight.encounter.deathSaveFailures(fight.id("Brynn")), 0);
        EXPECT_TRUE(fight.encounter.deathSaves.empty());
        fight.playTo("Brynn", 1);
        fight.next();
        EXPECT_EQ(fight.answerDeathSave("Brynn", 3).failures, 1);
    }
}

TEST(SavingThrows, ADeathSaveThatNoLongerMattersCountsNothing)
{
    Fight fight = threeFighters(-3);
    fight.playTo("Brynn", 1);
    fight.next();
    // Healed above zero before the answer, so the save counts nothing and the record is dropped.
    // The 1..20 check still applies afterwards.
    fight.character("Brynn").hitPoints.current = 8; // healed before the master answered
    const actions::DeathSave save = fight.answerDeathSave("Brynn", 2);
    EXPECT_FALSE(save.counted);
    EXPECT_EQ(save.log, "Brynn's death saving throw: 2, not counted: Brynn is no longer dying");
    EXPECT_TRUE(fight.encounter.deathSaves.empty());
    EXPECT_EQ(errorOf([&] { fight.answerDeathSave("Brynn", 0); }),
              "A saving throw is a number from 1 to 20");
}

// Aria at 0 hit points is due a death save without the Dying flag being set. The goblin at -5 is
// an NPC and is not. Aria at 1 is not.
TEST(SavingThrows, NoDeathSaveForAnNpcOrAPlayerAboveZero)
{
    Fight fight({{"Aria", "20", true, 0, 30}, {"Goblin", "10", false, -5, 20}});
    EXPECT_TRUE(fight.next().ends[0].deathSaveDue); // Aria at 0
    EXPECT_FALSE(fight.next().ends[0].deathSaveDue);
    fight.character("Aria").hitPoints.current = 1;
    EXPECT_FALSE(fight.next().ends[0].deathSaveDue);
}

} // namespace
