/*
 * Checks initiativeToActAfter, which picks the Initiative that puts one combatant right after
 * another. Each chosen value is checked by sorting the roster with it through TurnOrder, the way
 * the program sorts. The Delay tests drive a Fight through Delay and Act Now. They check the turn,
 * the round, the delayed list and the Initiative a returning character gets.
 */
#include "actions/ActNowInitiative.h"

#include "tests/actions/Fight.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using actions_testing::Fight;
using actions_testing::initiativeValue;
using testing_support::errorOf;

// One combatant as a case writes it. The initiative text is parsed by initiativeValue, and the
// cases write "NULL" for a character without Initiative.
struct Row {
    const char* name;
    const char* initiative;
    bool npc = false;
};

// Ids run from 1 in row order, so a case's row order is also its record order, which settles ties.
std::vector<actions::Combatant> combatants(const std::vector<Row>& rows)
{
    std::vector<actions::Combatant> out;
    std::int64_t id = 0;
    for (const Row& r : rows)
        out.push_back({++id, r.name, initiativeValue(r.initiative), r.npc, false});
    return out;
}

// Gives 0 for a name not in the roster; combatants() never hands out 0.
std::int64_t idOf(const std::vector<actions::Combatant>& roster, const std::string& name)
{
    for (const actions::Combatant& c : roster)
        if (c.name == name) return c.id;
    return 0;
}

// The names in turn order once the acting character holds that Initiative.
std::vector<std::string> orderWith(std::vector<actions::Combatant> roster, std::int64_t acting,
                                   const store::Value& initiative, bool grouping)
{
    // Only the acting combatant's Initiative changes. TurnOrder then decides the order, so the
    // expected names test the value itself.
    for (actions::Combatant& c : roster)
        if (c.id == acting) c.initiative = initiative;
    actions::TurnOrder order;
    order.setGrouping(grouping);
    order.update(std::move(roster));
    std::vector<std::string> names;
    for (const actions::Turn& t : order.turns())
        names.push_back(t.name);
    return names;
}

// Values step by 0.0001. For example, with Aria 15 and Brynn 12, acting after Aria needs a value
// above Brynn's: 12.0001 gives Aria, Dell, Brynn, Cale. When the two neighbours are one step
// apart, the value ties with whichever neighbour the mover's record order already falls on the
// right side of. When they tie exactly, the tie works only if the mover's record lies between
// theirs; otherwise the call refuses.
TEST(ActNowInitiative, JustAboveTheTurnThatFollowedOrATieTheRecordOrderSettles)
{
    const struct {
        const char* label;
        std::vector<Row> roster; // record order; "Dell" acts
        const char* after;
        bool grouping;
        const char* initiative; // "" for no value; "error" when none can
        std::vector<std::string> order;
    } cases[] = {
        {"between two: just above the one that followed",
         {{"Aria", "15"}, {"Brynn", "12"}, {"Cale", "8"}, {"Dell", "20"}},
         "Aria",
         false,
         "12.0001",
         {"Aria", "Dell", "Brynn", "Cale"}},
        {"fractions",
         {{"Aria", "7.5"}, {"Brynn", "7.25"}, {"Dell", "1"}},
         "Aria",
         false,
         "7.2501",
         {"Aria", "Dell", "Brynn"}},
        {"negative",
         {{"Aria", "-1"}, {"Brynn", "-2"}, {"Dell", "1"}},
         "Aria",
         false,
         "-1.9999",
         {"Aria", "Dell", "Brynn"}},
        {"one step apart, the record after the one before: a tie with it",
         {{"Aria", "12.0001"}, {"Dell", "3"}, {"Brynn", "12"}},
         "Aria",
         false,
         "12.0001",
         {"Aria", "Dell", "Brynn"}},
        {"one step apart, the record before both: a tie with the one that followed",
         {{"Dell", "3"}, {"Aria", "12.0001"}, {"Brynn", "12"}},
         "Aria",
         false,
         "12",
         {"Aria", "Dell", "Brynn"}},
        {"a tie, the record between theirs",
         {{"Aria", "14"}, {"Dell", "3"}, {"Brynn", "14"}},
         "Aria",
         false,
         "14",
         {"Aria", "Dell", "Brynn"}},
        {"a tie, the record before both: no value can",
         {{"Dell", "3"}, {"Aria", "14"}, {"Brynn", "14"}},
         "Aria",
         false,
         "error",
         {}},
        {"a tie, the record after both: no value can",
         {{"Aria", "14"}, {"Brynn", "14"}, {"Dell", "3"}},
         "Aria",
         false,
         "error",
         {}},
        {"after the last: just below it",
         {{"Aria", "15"}, {"Brynn", "12"}, {"Dell", "20"}},
         "Brynn",
         false,
         "11.9999",
         {"Aria", "Brynn", "Dell"}},
        {"before one without Initiative: just below the one before",
         {{"Aria", "15"}, {"Brynn", "NULL"}, {"Dell", "20"}},
         "Aria",
         false,
         "14.9999",
         {"Aria", "Dell", "Brynn"}},
        {"after the last, which has no Initiative, the record after it: none either",
         {{"Aria", "15"}, {"Brynn", "NULL"}, {"Dell", "20"}},
         "Brynn",
         false,
         "",
         {"Aria", "Brynn", "Dell"}},
        {"after a grouped batch: after all of it",
         {{"Goblin.1", "14", true}, {"Goblin.2", "14", true}, {"Brynn", "10"}, {"Dell", "3"}},
         "Goblin.1",
         true,
         "10.0001",
         {"Goblin ×2", "Dell", "Brynn"}},
        {"between two goblins of a batch taken one by one",
         {{"Goblin.1", "14", true}, {"Dell", "3"}, {"Goblin.2", "14", true}},
         "Goblin.1",
         false,
         "14",
         {"Goblin.1", "Dell", "Goblin.2"}},
        {"a numbered NPC never joins the batch it follows",
         {{"Goblin.1", "14", true},
          {"Goblin.2", "14", true},
          {"Goblin.3", "3", true},
          {"Brynn", "13"}},
         "Goblin.2",
         true,
         "13.0001",
         {"Goblin ×2", "Goblin.3", "Brynn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<actions::Combatant> roster = combatants(c.roster);
        // The mover is Dell, except in the case whose label says numbered, where Goblin.3 moves.
        // Goblin.3 gets 13.0001 and the order still lists it apart from the two-goblin batch.
        const std::int64_t dell =
            idOf(roster,
                 std::string(c.label).find("numbered") != std::string::npos ? "Goblin.3" : "Dell");
        // Refusal cases only check that the message contains its opening phrase; the full text is
        // checked by the next test.
        if (std::string(c.initiative) == "error") {
            EXPECT_NE(errorOf([&] {
                          actions::initiativeToActAfter(roster, dell, idOf(roster, c.after),
                                                        c.grouping);
                      }).find("No Initiative puts"),
                      std::string::npos);
            continue;
        }
        const store::Value value =
            actions::initiativeToActAfter(roster, dell, idOf(roster, c.after), c.grouping);
        EXPECT_EQ(value.displayText(), c.initiative);
        // An empty expected text stands for no value: the mover sorts after Brynn, who also has
        // none, because its record follows.
        EXPECT_EQ(value.isNull(), std::string(c.initiative).empty());
        EXPECT_EQ(orderWith(roster, dell, value, c.grouping), c.order);
    }
}

// Ids follow the rows, so 1 is Dell and 2 is Goblin.2. Dell's record precedes both goblins tied at
// 14, so nothing fits between them, and the message names both sides of that tie.
TEST(ActNowInitiative, TheRefusalNamesTheTieToBreak)
{
    const std::vector<actions::Combatant> roster =
        combatants({{"Dell", "3"}, {"Goblin.2", "14", true}, {"Goblin.3", "14", true}});
    EXPECT_EQ(errorOf([&] { actions::initiativeToActAfter(roster, 1, 2, false); }),
              "No Initiative puts Dell right after Goblin.2 and before Goblin.3 (Initiative 14 "
              "and 14): give one of them another Initiative first");
}

// The daze ends at the end of Aria's next turn, so delaying ends Brynn's turn without ending the
// effect. Acting now after the goblin's 10 gives 9.9999. The round stays 1, and the next turn
// opens round 2 with Brynn last.
TEST(Delay, TheTurnEndsTheOrderGoesOnAndActNowBringsItBackAfterTheCurrentTurn)
{
    Fight fight({{"Aria", "20"}, {"Brynn", "15"}, {"Cale", "12"}, {"Goblin", "10", false}});
    fight.next(); // Brynn's turn
    actions::Effect dazed;
    dazed.target = fight.id("Brynn");
    dazed.condition = actions::Condition::Dazed;
    dazed.duration = actions::Duration::EndOfNextTurn;
    dazed.source = fight.id("Aria"); // ends at the end of Aria's next turn: not now
    const std::int64_t effect = fight.add(dazed).added[0].id;

    const actions::TurnStep delayed = fight.delay();
    EXPECT_EQ(delayed.ends.size(), 1u);
    EXPECT_NE(fight.encounter.effect(effect), nullptr);
    EXPECT_EQ(fight.current(), "Cale");
    EXPECT_EQ(fight.encounter.delayed, std::vector<std::int64_t>{fight.id("Brynn")});
    ASSERT_EQ(fight.order.turns().size(), 3u); // Brynn is out of the order

    fight.next(); // the goblin's turn
    const actions::ActNow back = fight.actNow("Brynn");
    EXPECT_EQ(back.step.ends.size(), 1u);   // the goblin's turn ended
    EXPECT_EQ(back.step.starts.size(), 1u); // Brynn's began
    EXPECT_EQ(back.initiative.displayText(), "9.9999");
    EXPECT_EQ(fight.current(), "Brynn");
    EXPECT_EQ(fight.round(), 1);
    EXPECT_TRUE(fight.encounter.delayed.empty());
    fight.next();
    EXPECT_EQ(fight.current(), "Aria");
    EXPECT_EQ(fight.round(), 2);
    std::vector<std::string> names;
    for (const actions::Turn& t : fight.order.turns())
        names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Aria", "Cale", "Goblin", "Brynn"}));
}

// The last combatant delaying moves play into round 2 with Aria current. Acting now after Aria,
// who is alone and last, gives just below her 20.
TEST(Delay, TheLastInTheRoundDelaysIntoTheNextRound)
{
    Fight fight({{"Aria", "20"}, {"Goblin", "10", false}});
    fight.next();
    fight.delay();
    EXPECT_EQ(fight.current(), "Aria");
    EXPECT_EQ(fight.round(), 2);
    fight.actNow("Goblin");
    EXPECT_EQ(fight.current(), "Goblin");
    EXPECT_EQ(fight.character("Goblin").initiative.displayText(), "19.9999");
}

// Once Aria delays, Brynn is the only one acting, so Brynn's delay is refused. Act Now is refused
// for anyone not in the delayed list, and neither refusal changes the turn.
TEST(Delay, RefusedWhenNobodyElseIsLeftAndActNowOnlyForTheDelaying)
{
    Fight fight({{"Aria", "20"}, {"Brynn", "15"}});
    fight.delay();
    EXPECT_EQ(errorOf([&] { fight.delay(); }), "Nobody else is left to act: Brynn cannot delay");
    EXPECT_EQ(errorOf([&] { fight.actNow("Brynn"); }), "Brynn is not delaying");
    EXPECT_EQ(fight.current(), "Brynn");
    EXPECT_EQ(fight.encounter.delayed, std::vector<std::int64_t>{fight.id("Aria")});
}

// Dell's record precedes Aria and Brynn, who tie at 14, so no value puts Dell after Aria. Act Now
// must refuse and leave the encounter equal to its copy from before.
TEST(Delay, ActNowRefusedLeavesTheTurnRunning)
{
    Fight fight({{"Dell", "3"}, {"Aria", "14"}, {"Brynn", "14"}});
    fight.playTo("Dell", 1);
    fight.delay(); // round 2: Aria
    const actions::Encounter before = fight.encounter;
    EXPECT_NE(errorOf([&] { fight.actNow("Dell"); }), "no error");
    EXPECT_EQ(fight.encounter, before);
    EXPECT_EQ(fight.current(), "Aria");
}

// A new encounter empties the delayed list and has no current turn until the first Next Turn,
// which brings both combatants back into the order.
TEST(Delay, NewEncounterBringsTheDelayingBack)
{
    Fight fight({{"Aria", "20"}, {"Brynn", "15"}});
    fight.delay();
    fight.newEncounter();
    EXPECT_TRUE(fight.encounter.delayed.empty());
    EXPECT_EQ(fight.current(), "(none)"); // the new fight begins with its first Next Turn
    fight.next();
    EXPECT_EQ(fight.current(), "Aria");
    EXPECT_EQ(fight.order.turns().size(), 2u);
}

} // namespace
