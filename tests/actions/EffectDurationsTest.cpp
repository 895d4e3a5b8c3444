/*
 * Plays a three-fighter encounter through the master's moves (next turn, delay, act now, delete,
 * new encounter and extended rest) and checks where each kind of effect duration ends. play maps a
 * move string to a Fight call and passes the result to whereEnded. whereEnded searches the step's
 * encounter end, then its turn ends, then its turn starts, and names the first place that holds
 * the effect's id. The table test adds one Dazed effect after some setup moves and plays moves
 * until play reports an end. Further tests cover a grouped batch of NPCs and the encounter's turn
 * counter.
 */
#include "actions/EncounterTurns.h"

#include "tests/actions/Fight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using actions::Duration;
using actions_testing::Fight;

// Aria, Brynn and the goblin act in this order each round; Aria and Brynn are players.
Fight threeFighters()
{
    // Initiatives 20, 15 and 10 set the order; the false marks the goblin as a non-player.
    return Fight({{"Aria", "20"}, {"Brynn", "15"}, {"Goblin", "10", false}});
}

// Where in a step the effect ended: "start of Brynn's turn, round 2", or "" when it did not.
std::string whereEnded(const actions::TurnStep& step, std::int64_t effect, const Fight& fight,
                       int roundBefore)
{
    // in tells whether the effect's id is among a list of ended effects.
    const auto in = [&](const std::vector<actions::Effect>& ended) {
        return std::any_of(ended.begin(), ended.end(),
                           [&](const actions::Effect& e) { return e.id == effect; });
    };
    const actions::Characters all = fight.characters();
    // Ends are stamped with the round before the move, because a turn end belongs to the round
    // being finished. Starts use the round after it, which may already be the next one. For
    // example, one Next Turn can end the goblin's turn in round 1 and start Aria's in round 2.
    if (in(step.encounterEnd.ended)) return "new encounter";
    for (const actions::TurnEnd& end : step.ends)
        if (in(end.ended))
            return "end of " + all.nameOf(end.character) + "'s turn, round " +
                   std::to_string(roundBefore);
    for (const actions::TurnStart& start : step.starts)
        if (in(start.ended))
            return "start of " + all.nameOf(start.character) + "'s turn, round " +
                   std::to_string(fight.round());
    // An empty string means the effect is still on after this step.
    return {};
}

// Plays one move of the master's ("next", "delay", "act Brynn", "delete Brynn",
// "new encounter", "extended rest Goblin") and tells where the effect ended in it.
std::string play(Fight& fight, const std::string& move, std::int64_t effect)
{
    // The round is read before the move, because the move may begin a new round.
    const int round = fight.round();
    // after gives the text past a prefix: "act Brynn" gives "Brynn".
    const auto after = [&](const std::string& prefix) { return move.substr(prefix.size()); };
    // endedIn names the move itself as the place when the change's ended list holds the effect.
    const auto endedIn = [&](const actions::EffectsChange& change, const std::string& where) {
        for (const actions::Effect& e : change.ended)
            if (e.id == effect) return where;
        return std::string();
    };
    if (move == "next") return whereEnded(fight.next(), effect, fight, round);
    if (move == "delay") return whereEnded(fight.delay(), effect, fight, round);
    if (move == "new encounter") return whereEnded(fight.newEncounter(), effect, fight, round);
    // rfind with position 0 tests whether the move starts with the prefix.
    if (move.rfind("act ", 0) == 0)
        return whereEnded(fight.actNow(after("act ")).step, effect, fight, round);
    if (move.rfind("delete ", 0) == 0) {
        // Whether the deleted character is the effect's target is worked out before the erase,
        // since the effect may be gone afterwards. The first check guards the pointer.
        const bool target = fight.encounter.effect(effect) &&
                            fight.encounter.effect(effect)->target == fight.id(after("delete "));
        std::string where = endedIn(fight.erase(after("delete ")), move);
        // If the erase itself did not end the effect, the turn step recorded in followed is
        // searched, since erasing whose turn it was begins another turn.
        if (where.empty()) where = whereEnded(fight.followed, effect, fight, round);
        // A deleted target takes its effects with it: they do not "end", they are gone.
        return target && !fight.encounter.effect(effect) ? move : where;
    }
    if (move.rfind("extended rest ", 0) == 0)
        return endedIn(fight.rest(after("extended rest "), actions::Rest::Extended), move);
    // An unknown move fails the test and reports no end.
    ADD_FAILURE() << "no such move: " << move;
    return {};
}

TEST(EffectDurations, EachEndsAtTheStartOrEndItsDurationNames)
{
    // One case per duration situation. For example, Brynn's StartOfNextTurn effect added on Aria's
    // turn ends when the first Next Turn starts Brynn's turn in round 1. The same effect added
    // during Brynn's own turn waits until her turn in round 2, because the turn in progress is not
    // her next one.
    const struct {
        const char* label;
        std::vector<std::string> before; // the moves before the effect is added
        const char* target;
        const char* source; // none: nullptr
        Duration duration;
        std::vector<std::string> after; // none: Next Turn until it ends
        const char* endsAt;             // "" when it is still on after all of them
    } cases[] = {
        {"start of the source's next turn, added before it in the round",
         {},
         "Goblin",
         "Brynn",
         Duration::StartOfNextTurn,
         {},
         "start of Brynn's turn, round 1"},
        {"start of the source's next turn, added during its own turn",
         {"next"},
         "Goblin",
         "Brynn",
         Duration::StartOfNextTurn,
         {},
         "start of Brynn's turn, round 2"},
        {"end of the source's next turn, added during its own turn: lasts through the next",
         {"next"},
         "Goblin",
         "Brynn",
         Duration::EndOfNextTurn,
         {},
         "end of Brynn's turn, round 2"},
        {"end of the source's next turn, added before it in the round",
         {},
         "Goblin",
         "Brynn",
         Duration::EndOfNextTurn,
         {},
         "end of Brynn's turn, round 1"},
        {"end of the source's next turn, added after it: across the round",
         {"next", "next"},
         "Goblin",
         "Brynn",
         Duration::EndOfNextTurn,
         {},
         "end of Brynn's turn, round 2"},
        {"no source: the target's turns count",
         {},
         "Goblin",
         nullptr,
         Duration::EndOfNextTurn,
         {},
         "end of Goblin's turn, round 1"},
        {"no source, added during the target's own turn",
         {"next", "next"},
         "Goblin",
         nullptr,
         Duration::StartOfNextTurn,
         {},
         "start of Goblin's turn, round 2"},
        {"the last in the round, during its own turn",
         {"next", "next"},
         "Aria",
         "Goblin",
         Duration::EndOfNextTurn,
         {},
         "end of Goblin's turn, round 2"},
        {"the first in the round, during its own turn in round 2",
         {"next", "next", "next"},
         "Goblin",
         "Aria",
         Duration::StartOfNextTurn,
         {},
         "start of Aria's turn, round 3"},
        {"on the source itself",
         {},
         "Aria",
         "Aria",
         Duration::EndOfNextTurn,
         {},
         "end of Aria's turn, round 2"},
        {"a player's save ends it only when answered",
         {},
         "Aria",
         nullptr,
         Duration::SaveEnds,
         {"next", "next", "next", "next", "next", "next"},
         ""},
        {"until the end of the encounter: New Encounter",
         {},
         "Goblin",
         "Aria",
         Duration::EndOfEncounter,
         {"next", "next", "next", "next", "new encounter"},
         "new encounter"},
        {"until the end of the encounter: the target's extended rest",
         {},
         "Goblin",
         nullptr,
         Duration::EndOfEncounter,
         {"next", "extended rest Aria", "extended rest Goblin"},
         "extended rest Goblin"},
        {"until removed outlasts rounds and encounters",
         {},
         "Goblin",
         "Aria",
         Duration::UntilRemoved,
         {"next", "next", "next", "new encounter", "next", "next"},
         ""},
        {"the source delays: its turn ends when it does",
         {},
         "Goblin",
         "Brynn",
         Duration::EndOfNextTurn,
         {"next", "delay"},
         "end of Brynn's turn, round 1"},
        {"added during the delayer's own turn: lasts through the turn it acts in",
         {"next"},
         "Goblin",
         "Brynn",
         Duration::EndOfNextTurn,
         {"delay", "act Brynn", "next"},
         "end of Brynn's turn, round 1"},
        {"added while the source is delayed: its next turn is when it acts",
         {"next", "delay"},
         "Goblin",
         "Brynn",
         Duration::EndOfNextTurn,
         {"next", "act Brynn", "next"},
         "end of Brynn's turn, round 2"},
        {"start of a delayed source's next turn: when it acts now",
         {"next", "delay"},
         "Aria",
         "Brynn",
         Duration::StartOfNextTurn,
         {"next", "next", "act Brynn"},
         "start of Brynn's turn, round 2"},
        {"a delayed source that never acts keeps it on",
         {"next", "delay"},
         "Aria",
         "Brynn",
         Duration::StartOfNextTurn,
         {"next", "next", "next", "next"},
         ""},
        {"the source is deleted",
         {},
         "Goblin",
         "Brynn",
         Duration::UntilRemoved,
         {"next", "delete Brynn"},
         "delete Brynn"},
        {"the target is deleted",
         {},
         "Goblin",
         "Brynn",
         Duration::SaveEnds,
         {"delete Goblin"},
         "delete Goblin"},
        {"another character deleted changes nothing",
         {},
         "Goblin",
         "Brynn",
         Duration::EndOfNextTurn,
         {"delete Aria", "next"},
         "end of Brynn's turn, round 1"},
    };
    // Every case starts from a fresh fight, so setup moves and effects never carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fight fight = threeFighters();
        for (const std::string& move : c.before)
            play(fight, move, 0);
        actions::Effect effect;
        effect.target = fight.id(c.target);
        if (c.source) effect.source = fight.id(c.source);
        effect.condition = actions::Condition::Dazed;
        effect.duration = c.duration;
        // The encounter gives the new effect its id, read from the first added effect.
        const std::int64_t id = fight.add(effect).added.front().id;

        std::string ended;
        const std::vector<std::string> moves =
            c.after.empty() ? std::vector<std::string>(9, "next") : c.after;
        for (const std::string& move : moves) {
            ended = play(fight, move, id);
            // Stop at the first move that ends it, so later moves cannot overwrite the answer with
            // "".
            if (!ended.empty()) break;
        }
        EXPECT_EQ(ended, c.endsAt);
        // The effect must be gone from the encounter exactly when a place was reported, and still
        // present when it was not.
        EXPECT_EQ(fight.encounter.effect(id) == nullptr, !ended.empty());
    }
}

TEST(EffectDurations, AGroupedBatchEndsAndStartsItsTurnTogether)
{
    // Both goblins have initiative 10 and turn up below as a single entry, "Goblin ×2".
    Fight fight({{"Aria", "20"}, {"Goblin.1", "10", false}, {"Goblin.2", "10", false}}, true);
    actions::Effect onOne;
    onOne.target = fight.id("Goblin.1");
    onOne.condition = actions::Condition::Dazed;
    onOne.duration = Duration::EndOfNextTurn;
    // byTwo starts as a copy of onOne, and then every field that differs is set on it.
    actions::Effect byTwo = onOne;
    byTwo.target = fight.id("Aria");
    byTwo.source = fight.id("Goblin.2");
    byTwo.condition = actions::Condition::Slowed;
    byTwo.duration = Duration::StartOfNextTurn;
    fight.add(onOne);
    fight.add(byTwo);

    // One Next Turn from Aria starts both goblins' turns together, so there are two starts. Only
    // the start that ends an effect, Goblin.2's, is logged.
    const actions::TurnStep start = fight.next();
    ASSERT_EQ(fight.current(), "Goblin ×2");
    ASSERT_EQ(start.starts.size(), 2u);
    EXPECT_EQ(start.log(),
              std::vector<std::string>{"Start of Goblin.2's turn: Slowed on Aria ends"});
    // The next Next Turn ends both turns. Dazed has no source, so Goblin.1's own turn end ends it,
    // and no effect is left.
    const actions::TurnStep end = fight.next();
    ASSERT_EQ(end.ends.size(), 2u);
    EXPECT_EQ(end.log(), std::vector<std::string>{"End of Goblin.1's turn: Dazed ends"});
    EXPECT_TRUE(fight.encounter.effects.empty());
}

TEST(EffectDurations, TheTurnCountGrowsWithEveryTurnBegun)
{
    // The count goes 1, then 3 after two Next Turns, then 4 when the goblin's delay begins Aria's
    // round-2 turn, then 5 when the goblin acts.
    Fight fight = threeFighters();
    EXPECT_EQ(fight.encounter.turn, 1);
    fight.next();
    fight.next();
    EXPECT_EQ(fight.encounter.turn, 3);
    fight.delay(); // the goblin delays: Aria's turn in round 2 begins
    EXPECT_EQ(fight.encounter.turn, 4);
    fight.actNow("Goblin");
    EXPECT_EQ(fight.encounter.turn, 5);
    fight.newEncounter(); // begins no turn: the first Next Turn does
    EXPECT_EQ(fight.encounter.turn, 5);
    fight.newEncounter();
    EXPECT_EQ(fight.encounter.turn, 5);
    // After a new encounter, the position the encounter stores matches the turn order's.
    EXPECT_EQ(fight.encounter.position, fight.order.position());
    // This count is 6 for Aria, then 7 for the goblin and 8 for Brynn. Erasing Brynn on her turn
    // begins Aria's and reaches 9.
    fight.next();
    EXPECT_EQ(fight.encounter.turn, 6);
    ASSERT_EQ(fight.current(), "Aria");
    fight.next(); // the goblin acts after Aria now
    fight.next();
    ASSERT_EQ(fight.current(), "Brynn");
    fight.erase("Brynn"); // whose turn it was: the next round's first begins
    EXPECT_EQ(fight.current(), "Aria");
    EXPECT_EQ(fight.round(), 2);
    EXPECT_EQ(fight.encounter.turn, 9);
    fight.erase("Goblin"); // not whose turn it is
    EXPECT_EQ(fight.encounter.turn, 9);
}

} // namespace
