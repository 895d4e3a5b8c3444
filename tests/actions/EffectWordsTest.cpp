/*
 * Checks the words that effects and character notes get in two views: turnOrderWords and
 * turnOrderNotes for the master's turn order, and playerViewWords and playerViewNotes for the
 * players. In the table, an effect on the player Brynn mostly reads the same in both views. On the
 * NPC Goblin.2, the player view drops save bonuses, ongoing damage amounts and regeneration
 * amounts. Even on Brynn, it drops what follows a failed save. The notes test adds a mark, ongoing
 * damage, a recharge power and death saves. It then checks that notes built from effects a caller
 * gathered match those the encounter looks up itself.
 */
#include "actions/EffectWords.h"

#include "tests/actions/Fight.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using actions::Condition;
using actions::Duration;
using actions::Effect;
using actions_testing::Fight;

TEST(EffectWords, TheTurnOrderAndThePlayerViewSayWhatEndsEachEffect)
{
    // Brynn is a player and Goblin.2 is not, which is what decides how much the player view shows.
    Fight fight({{"Brynn", "15"}, {"Goblin.2", "10", false}});
    const std::int64_t brynn = fight.id("Brynn"), goblin = fight.id("Goblin.2");
    // effect builds an Effect on a target and lets a lambda set the rest; lambdas that read brynn
    // capture by reference.
    const auto effect = [&](std::int64_t target, const std::function<void(Effect&)>& set) {
        Effect e;
        e.target = target;
        set(e);
        return e;
    };
    const struct {
        const char* master;
        const char* players;
        Effect effect;
    } cases[] = {
        {"Dazed, until the end of Brynn's next turn", "Dazed, until the end of Brynn's next turn",
         effect(goblin,
                [&](Effect& e) {
                    e.condition = Condition::Dazed;
                    e.source = brynn;
                    e.duration = Duration::EndOfNextTurn;
                })},
        {"Dazed, until the start of Goblin.2's next turn",
         "Dazed, until the start of Goblin.2's next turn",
         effect(goblin,
                [](Effect& e) {
                    e.condition = Condition::Dazed;
                    // With no source, the duration names the target's own next turn.
                    e.duration = Duration::StartOfNextTurn;
                })},
        {"Slowed (save ends, +2)", "Slowed (save ends)",
         effect(goblin,
                [](Effect& e) {
                    e.condition = Condition::Slowed;
                    e.duration = Duration::SaveEnds;
                    e.saveBonus = 2;
                })},
        {"Slowed (save ends, +2)", "Slowed (save ends, +2)",
         effect(brynn,
                [](Effect& e) {
                    e.condition = Condition::Slowed;
                    e.duration = Duration::SaveEnds;
                    e.saveBonus = 2;
                })},
        {"Slowed (save ends, -1; first failed save: Immobilized and can't stand)",
         "Slowed (save ends, -1)",
         effect(brynn,
                [](Effect& e) {
                    e.condition = Condition::Slowed;
                    e.duration = Duration::SaveEnds;
                    e.saveBonus = -1;
                    // The follow-up shows only in the master's words, even on a player.
                    e.afterFailedSave = actions::FollowUp{Condition::Immobilized, "can't stand"};
                })},
        {"Marked by Brynn", "Marked by Brynn",
         effect(goblin,
                [&](Effect& e) {
                    e.condition = Condition::Marked;
                    e.source = brynn;
                })},
        {"Ongoing 5 fire (save ends)", "Ongoing fire (save ends)",
         effect(goblin,
                [](Effect& e) {
                    // With a damage type, the player view keeps the type but drops the 5 on the
                    // NPC.
                    e.ongoing = actions::OngoingDamage{5, "fire"};
                    e.duration = Duration::SaveEnds;
                })},
        {"Ongoing 5 (save ends)", "Ongoing damage (save ends)",
         effect(goblin,
                [](Effect& e) {
                    // With an empty damage type, the master sees "Ongoing 5" and the players see
                    // "Ongoing damage".
                    e.ongoing = actions::OngoingDamage{5, ""};
                    e.duration = Duration::SaveEnds;
                })},
        {"Ongoing 5 fire (save ends)", "Ongoing 5 fire (save ends)",
         effect(brynn,
                [](Effect& e) {
                    e.ongoing = actions::OngoingDamage{5, "fire"};
                    e.duration = Duration::SaveEnds;
                })},
        {"Weakened, -2 to attack rolls and ongoing 3 poison, until the end of the encounter",
         "Weakened, -2 to attack rolls and ongoing poison, until the end of the encounter",
         effect(goblin,
                [](Effect& e) {
                    e.condition = Condition::Weakened;
                    // The text's surrounding spaces are trimmed. Condition, text and ongoing
                    // damage are joined with ", " and " and ", and the duration comes last.
                    e.text = " -2 to attack rolls ";
                    e.ongoing = actions::OngoingDamage{3, "poison"};
                    e.duration = Duration::EndOfEncounter;
                })},
        {"Regeneration 5", "Regeneration", effect(goblin, [](Effect& e) { e.regeneration = 5; })},
        {"grants combat advantage", "grants combat advantage",
         effect(brynn, [](Effect& e) { e.text = "grants combat advantage"; })},
    };
    // One Characters snapshot supplies the names used in every case.
    const actions::Characters all = fight.characters();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master);
        EXPECT_EQ(actions::turnOrderWords(c.effect, all), c.master);
        EXPECT_EQ(actions::playerViewWords(c.effect, all), c.players);
    }
}

TEST(EffectWords, EachCharactersNotes)
{
    // The fourth values, -2 for Brynn and 0 for the Ogre, put both at 0 hit points or below, which
    // the notes below depend on.
    Fight fight({{"Brynn", "15", true, -2}, {"Goblin.2", "10", false}, {"Ogre", "5", false, 0}});
    Effect mark;
    mark.target = fight.id("Goblin.2");
    mark.source = fight.id("Brynn");
    mark.condition = Condition::Marked;
    fight.add(mark);
    Effect burning;
    burning.target = fight.id("Goblin.2");
    burning.ongoing = actions::OngoingDamage{5, "fire"};
    burning.duration = Duration::SaveEnds;
    fight.add(burning);
    // dazed copies mark, so it keeps Brynn as its source, yet its words read just "Dazed".
    Effect dazed = mark;
    dazed.target = fight.id("Ogre");
    dazed.condition = Condition::Dazed;
    fight.add(dazed);
    // A recharge-5 power on the goblin, set as used, adds a note to the turn order only.
    const auto power = actions::addRechargePower(fight.encounter, fight.characters(),
                                                 fight.id("Goblin.2"), "Fire breath", 5);
    actions::setRechargePowerUsed(fight.encounter, power.id, true);
    // {1, false, true} reads here as one failure with a save due; the later {3, true, false} reads
    // as "dead".
    fight.encounter.deathSaves[fight.id("Brynn")] = {1, false, true};

    const actions::Characters all = fight.characters();
    // The goblin's notes list its effects in the order they were added, then its recharge power.
    EXPECT_EQ(actions::turnOrderNotes(fight.encounter, fight.id("Goblin.2"), all),
              (std::vector<std::string>{"Marked by Brynn", "Ongoing 5 fire (save ends)",
                                        "Fire breath, recharge 5 (used)"}));
    EXPECT_EQ(actions::playerViewNotes(fight.encounter, fight.id("Goblin.2"), all),
              (std::vector<std::string>{"Marked by Brynn", "Ongoing fire (save ends)"}));
    EXPECT_EQ(actions::turnOrderNotes(fight.encounter, fight.id("Brynn"), all),
              (std::vector<std::string>{"1 death save failure", "death save due"}));
    // Brynn's death saves appear in the master's notes only.
    EXPECT_TRUE(actions::playerViewNotes(fight.encounter, fight.id("Brynn"), all).empty());
    // An NPC at 0 or below is "Down" on the player view, with no conditions.
    EXPECT_EQ(actions::turnOrderNotes(fight.encounter, fight.id("Ogre"), all),
              std::vector<std::string>{"Dazed"});
    EXPECT_TRUE(actions::playerViewNotes(fight.encounter, fight.id("Ogre"), all).empty());

    // Read from the effects a caller gathered, each character's are the same; a dead one's are
    // "dead" alone.
    Effect slowed = burning;
    slowed.target = fight.id("Brynn");
    slowed.ongoing.reset();
    slowed.condition = Condition::Slowed;
    slowed.saveBonus = 2;
    fight.add(slowed);
    // gathered collects pointers to a character's effects in encounter order and calls the
    // overload that takes them, instead of letting the encounter look them up.
    const auto gathered = [&](const char* name) {
        std::vector<const Effect*> on;
        for (const Effect& effect : fight.encounter.effects)
            if (effect.target == fight.id(name)) on.push_back(&effect);
        return actions::playerViewNotes(fight.encounter, fight.id(name), on, all);
    };
    EXPECT_EQ(gathered("Brynn"), std::vector<std::string>{"Slowed (save ends, +2)"});
    fight.encounter.deathSaves[fight.id("Brynn")] = {3, true, false};
    // Both overloads must agree for every character, including the dead Brynn and the down Ogre.
    for (const char* name : {"Brynn", "Goblin.2", "Ogre"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(gathered(name), actions::playerViewNotes(fight.encounter, fight.id(name), all));
    }
    EXPECT_EQ(gathered("Brynn"), std::vector<std::string>{"dead"});
    EXPECT_TRUE(gathered("Ogre").empty()); // the fallen Ogre shows nothing
}

} // namespace
