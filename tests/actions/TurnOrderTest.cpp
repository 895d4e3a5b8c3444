#include "actions/TurnOrder.h"
#include "actions/Character.h"

#include "tests/actions/Party.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using actions::TurnOrder;
using actions_testing::Party;

using Names = std::vector<std::string>;

// A roster of (name, initiative, PC, CurHP) rows, in this record order.
struct Character {
    const char* name;
    const char* initiative; // "12", "7.5", "NULL"
    int pc = 1;
    int curHP = 10;
};

testing_support::PartyBuilder rosterOf(const std::vector<Character>& characters)
{
    testing_support::PartyBuilder party;
    for (const Character& c : characters)
        party.character(c.name)
            .withNumbers("Initiative", c.initiative)
            .with("PC", c.pc)
            .hp(c.curHP, 20);
    return party;
}

// The turn order over a real party file, read from the roster dataset as the window reads it.
class Encounter {
public:
    explicit Encounter(const std::vector<Character>& characters) : party(rosterOf(characters))
    {
        refresh();
    }
    void refresh() { order.update(actions::combatantsOf(actions::readCharacters(party.roster()))); }
    Names names() const
    {
        Names out;
        for (const actions::Turn& t : order.turns())
            out.push_back(t.name);
        return out;
    }
    std::string current() const
    {
        const actions::Turn* t = order.currentTurn();
        return t ? t->name : "(none)";
    }
    // "round: name" of the current turn.
    std::string where() const { return std::to_string(order.round()) + ": " + current(); }
    std::int64_t idOf(const std::string& name) const
    {
        return std::stoll(party.file.scalar("SELECT ID FROM Table1 WHERE Name = '" + name + "'"));
    }
    // Another program's change, read by the roster's reopen, as after a dialog.
    void changeFile(const std::string& sql)
    {
        party.file.sql(sql);
        party.roster().reopen();
        refresh();
    }

    Party party;
    TurnOrder order;
};

TEST(TurnOrder, InitiativeDescendingWithTiesInRosterOrder)
{
    const struct {
        const char* label;
        std::vector<Character> roster;
        Names order;
    } cases[] = {
        {"plain", {{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}}, {"Borin", "Aria", "Cale"}},
        {"ties keep the roster order",
         {{"Aria", "10"}, {"Borin", "10"}, {"Cale", "15"}, {"Dara", "10"}},
         {"Cale", "Aria", "Borin", "Dara"}},
        {"fractions count",
         {{"Aria", "7"}, {"Borin", "7.5"}, {"Cale", "7.25"}},
         {"Borin", "Cale", "Aria"}},
        {"negative and none last",
         {{"Aria", "NULL"}, {"Borin", "-2"}, {"Cale", "0"}},
         {"Cale", "Borin", "Aria"}},
        {"one character", {{"Aria", "4"}}, {"Aria"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Encounter e(c.roster);
        EXPECT_EQ(e.names(), c.order);
        EXPECT_TRUE(e.order.next());
        EXPECT_EQ(e.where(), "1: " + c.order.front());
    }
}

// Until the master takes the first turn, none is marked and nothing moves backwards; Next begins
// the encounter at the first in order, and New Encounter goes back to that start.
TEST(TurnOrder, NoTurnIsTakenUntilTheFirstNext)
{
    Encounter e({{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}});
    EXPECT_FALSE(e.order.begun());
    EXPECT_EQ(e.names(), (Names{"Borin", "Aria", "Cale"}));
    EXPECT_EQ(e.where(), "1: (none)");
    EXPECT_FALSE(e.order.currentPlace().has_value());
    for (const actions::Turn& t : e.order.turns())
        EXPECT_FALSE(t.current) << t.name;
    EXPECT_FALSE(e.order.previous());
    EXPECT_FALSE(e.order.newEncounter());
    // Characters come and go without beginning anything.
    e.changeFile("INSERT INTO Table1 (Name, Initiative, PC) VALUES ('Dara', 20, 1)");
    e.changeFile("DELETE FROM Table1 WHERE Name = 'Aria'");
    EXPECT_EQ(e.where(), "1: (none)");
    EXPECT_TRUE(e.order.next());
    EXPECT_TRUE(e.order.begun());
    EXPECT_EQ(e.where(), "1: Dara");
    EXPECT_FALSE(e.order.previous()); // nothing before round 1's first turn
    EXPECT_TRUE(e.order.newEncounter());
    EXPECT_FALSE(e.order.begun());
    EXPECT_EQ(e.where(), "1: (none)");
}

TEST(TurnOrder, TiesFollowTheRostersCurrentRecordOrder)
{
    Encounter e({{"Aria", "10"}, {"Borin", "10"}, {"Cale", "10"}});
    EXPECT_EQ(e.names(), (Names{"Aria", "Borin", "Cale"}));
    e.order.next();
    e.party.roster().setSort("Name DESC");
    e.refresh();
    EXPECT_EQ(e.names(), (Names{"Cale", "Borin", "Aria"}));
    EXPECT_EQ(e.current(), "Aria"); // the current character stays current, wherever it went
}

TEST(TurnOrder, NumberedMonstersOfOneBatchAreOneTurnWhenGrouped)
{
    const std::vector<Character> roster = {
        {"Orc.1", "8", 0},      {"Aria", "8"},      {"Orc.2", "8", 0, 0}, {"Orc.3", "8", 0},
        {"Orc.4", "5", 0},      {"Wolf.1", "8", 0}, {"Wolf.2", "8", 0},   {"Orc.5", "8"},
        {"Orc.x", "8", 0},      {"Orc.", "8", 0},   {".7", "8", 0},       {"Kobold.1", "2", 0},
        {"Orc.10", "8", 0, -3},
    };
    Encounter e(roster);
    EXPECT_EQ(e.names(), (Names{"Orc.1", "Aria", "Orc.2", "Orc.3", "Wolf.1", "Wolf.2", "Orc.5",
                                "Orc.x", "Orc.", ".7", "Orc.10", "Orc.4", "Kobold.1"}));
    e.order.setGrouping(true);
    // The batch takes the place of its first; a player character, a different initiative, a
    // name without a number and a batch of one stay turns of their own.
    EXPECT_EQ(e.names(), (Names{"Orc ×4", "Aria", "Wolf ×2", "Orc.5", "Orc.x", "Orc.", ".7",
                                "Orc.4", "Kobold.1"}));
    const actions::Turn& orcs = e.order.turns().front();
    EXPECT_EQ(orcs.ids, (std::vector<std::int64_t>{e.idOf("Orc.1"), e.idOf("Orc.2"),
                                                   e.idOf("Orc.3"), e.idOf("Orc.10")}));
    EXPECT_EQ(orcs.downCount, 2);
    EXPECT_FALSE(orcs.down);
    // One turn for the batch.
    EXPECT_TRUE(e.order.next());
    EXPECT_TRUE(orcs.current);
    EXPECT_TRUE(e.order.next());
    EXPECT_EQ(e.current(), "Aria");
    EXPECT_TRUE(e.order.next());
    EXPECT_EQ(e.current(), "Wolf ×2");
    // Ungrouped again, the monster whose turn it was is the current one.
    e.order.setGrouping(false);
    EXPECT_EQ(e.current(), "Wolf.1");
    EXPECT_EQ(e.order.turns().size(), roster.size());
}

TEST(TurnOrder, WholeBatchDownIsMarkedDown)
{
    Encounter e({{"Orc.1", "8", 0, 0}, {"Orc.2", "8", 0, -1}, {"Aria", "3"}});
    e.order.setGrouping(true);
    ASSERT_EQ(e.names(), (Names{"Orc ×2", "Aria"}));
    EXPECT_TRUE(e.order.turns()[0].down);
    EXPECT_EQ(e.order.turns()[0].downCount, 2);
    EXPECT_FALSE(e.order.turns()[1].down);
}

TEST(TurnOrder, NextWrapsIntoTheNextRoundAndPreviousWalksBack)
{
    Encounter e({{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}});
    e.order.next();
    const char* forward[] = {"1: Borin", "1: Aria", "1: Cale", "2: Borin",
                             "2: Aria",  "2: Cale", "3: Borin"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(forward[i]);
        EXPECT_EQ(e.where(), forward[i]);
        if (i < 6) {
            EXPECT_TRUE(e.order.next());
        }
    }
    for (int i = 6; i-- > 0;) {
        SCOPED_TRACE(forward[i]);
        EXPECT_TRUE(e.order.previous());
        EXPECT_EQ(e.where(), forward[i]);
    }
    // Never before round 1's first turn.
    EXPECT_FALSE(e.order.previous());
    EXPECT_EQ(e.where(), "1: Borin");
}

TEST(TurnOrder, NewEncounterGoesBackToRoundOneWithNoTurnTaken)
{
    Encounter e({{"Aria", "12"}, {"Borin", "18"}});
    EXPECT_FALSE(e.order.newEncounter()); // already there
    for (int i = 0; i < 4; ++i)
        e.order.next();
    EXPECT_EQ(e.where(), "2: Aria");
    EXPECT_TRUE(e.order.newEncounter());
    EXPECT_EQ(e.where(), "1: (none)");
    // Whoever is first when the master begins begins.
    e.changeFile("UPDATE Table1 SET Initiative = 20 WHERE Name = 'Aria'");
    e.order.next();
    EXPECT_EQ(e.where(), "1: Aria");
    e.order.next();
    EXPECT_EQ(e.where(), "1: Borin");
}

TEST(TurnOrder, ACharacterDownIsMarkedButNotSkipped)
{
    Encounter e({{"Aria", "12", 1, 0}, {"Borin", "18", 1, 5}, {"Goblin.1", "3", 0, -4}});
    EXPECT_EQ(e.names(), (Names{"Borin", "Aria", "Goblin.1"}));
    EXPECT_FALSE(e.order.turns()[0].down);
    EXPECT_TRUE(e.order.turns()[1].down);
    EXPECT_TRUE(e.order.turns()[2].down);
    e.order.next();
    EXPECT_EQ(e.current(), "Borin");
    e.order.next();
    EXPECT_EQ(e.current(), "Aria");
    e.order.next();
    EXPECT_EQ(e.current(), "Goblin.1");
}

TEST(TurnOrder, ACharacterAddedTakesItsPlaceAndTheCurrentOneStays)
{
    Encounter e({{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}});
    e.order.next();
    e.order.next(); // Aria
    e.changeFile("INSERT INTO Table1 (Name, Initiative, PC) VALUES ('Dara', 15, 1), "
                 "('Eryn', 5, 1), ('Fen', 12, 1)");
    EXPECT_EQ(e.names(), (Names{"Borin", "Dara", "Aria", "Fen", "Eryn", "Cale"}));
    EXPECT_EQ(e.where(), "1: Aria");
    // One added before the current turn acts next round; one after it, this round.
    const char* then[] = {"1: Fen", "1: Eryn", "1: Cale", "2: Borin", "2: Dara"};
    for (const char* where : then) {
        e.order.next();
        EXPECT_EQ(e.where(), where);
    }
}

TEST(TurnOrder, ACharacterDeletedLeavesItsPlaceAndTheTurnPassesOn)
{
    const struct {
        const char* label;
        int nexts;           // turns taken before the delete
        const char* deleted; // then this one is deleted
        const char* where;   // and the encounter stands here
        Names order;
    } cases[] = {
        {"another one", 2, "Borin", "1: Aria", {"Aria", "Cale", "Dara"}},
        {"the current one", 2, "Aria", "1: Cale", {"Borin", "Cale", "Dara"}},
        {"the current last one", 4, "Dara", "2: Borin", {"Borin", "Aria", "Cale"}},
        {"the current first one", 5, "Borin", "2: Aria", {"Aria", "Cale", "Dara"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Encounter e({{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}, {"Dara", "1"}});
        for (int i = 0; i < c.nexts; ++i)
            e.order.next();
        e.changeFile(std::string("DELETE FROM Table1 WHERE Name = '") + c.deleted + "'");
        EXPECT_EQ(e.names(), c.order);
        EXPECT_EQ(e.where(), c.where);
    }
}

TEST(TurnOrder, TheCurrentMonsterOfABatchDeletedLeavesTheTurnToTheRestOfIt)
{
    Encounter e({{"Aria", "12"}, {"Orc.1", "8", 0}, {"Orc.2", "8", 0}, {"Orc.3", "8", 0}});
    e.order.setGrouping(true);
    e.order.next();
    e.order.next();
    EXPECT_EQ(e.where(), "1: Orc ×3");
    e.changeFile("DELETE FROM Table1 WHERE Name = 'Orc.1'");
    EXPECT_EQ(e.where(), "1: Orc ×2");
    e.changeFile("DELETE FROM Table1 WHERE Name IN ('Orc.2', 'Orc.3')");
    EXPECT_EQ(e.where(), "2: Aria");
}

TEST(TurnOrder, DeletedByTheDatasetItselfTheTurnPassesOn)
{
    Encounter e({{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}});
    e.order.next();
    e.order.next(); // Aria
    store::Dataset& roster = e.party.roster();
    roster.first();
    while (roster.fieldByName("Name").value().toString() != "Aria")
        roster.next();
    roster.deleteRecord();
    e.refresh();
    EXPECT_EQ(e.where(), "1: Cale");
}

TEST(TurnOrder, AnEmptyRosterIsRoundOneWithNothingCurrent)
{
    Encounter e({});
    EXPECT_TRUE(e.order.turns().empty());
    EXPECT_EQ(e.where(), "1: (none)");
    EXPECT_FALSE(e.order.currentPlace().has_value());
    EXPECT_FALSE(e.order.next());
    EXPECT_FALSE(e.order.previous());
    EXPECT_FALSE(e.order.newEncounter());
    EXPECT_EQ(e.where(), "1: (none)");
    e.changeFile("INSERT INTO Table1 (Name, Initiative) VALUES ('Aria', 2), ('Borin', 9)");
    EXPECT_EQ(e.where(), "1: (none)");
    for (int i = 0; i < 3; ++i)
        e.order.next();
    EXPECT_EQ(e.where(), "2: Borin");
    // Emptied while the encounter runs, the round stays, and the first to come then is current.
    e.changeFile("DELETE FROM Table1");
    EXPECT_EQ(e.where(), "2: (none)");
    EXPECT_FALSE(e.order.next());
    e.changeFile("INSERT INTO Table1 (Name, Initiative) VALUES ('Cale', 2), ('Dara', 9)");
    EXPECT_EQ(e.where(), "2: Dara");
    e.order.next();
    EXPECT_EQ(e.where(), "2: Cale");
    EXPECT_TRUE(e.order.newEncounter());
    EXPECT_EQ(e.where(), "1: (none)");
}

TEST(TurnOrder, APositionPutBackFindsItsCharacterOrItsPlace)
{
    Encounter e({{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}});
    const TurnOrder::Position atStart = e.order.position();
    e.order.next();
    e.order.next();
    const TurnOrder::Position atAria = e.order.position();
    EXPECT_EQ(atAria.round, 1);
    EXPECT_EQ(atAria.current, e.idOf("Aria"));
    EXPECT_EQ(atAria.place, 1u);
    e.order.next();
    e.order.next();
    EXPECT_EQ(e.where(), "2: Borin");
    e.order.restore(atAria);
    EXPECT_EQ(e.where(), "1: Aria");
    // Aria gone, the turn at her place is taken.
    e.order.next();
    const TurnOrder::Position atCale = e.order.position();
    e.changeFile("DELETE FROM Table1 WHERE Name = 'Cale'");
    e.order.restore(atCale);
    EXPECT_EQ(e.where(), "1: Aria");
    e.changeFile("DELETE FROM Table1");
    e.order.restore(atAria);
    EXPECT_EQ(e.where(), "1: (none)");
    e.changeFile("INSERT INTO Table1 (Name, Initiative) VALUES ('Dara', 9)");
    e.order.restore(atStart);
    EXPECT_FALSE(e.order.begun());
    EXPECT_EQ(e.where(), "1: (none)");
}

// A change of initiative reorders the turns under a running round, and nobody loses or gains a
// turn by it: who had not acted still acts in this round, who had acted waits for the next.
TEST(TurnOrder, AChangeOfInitiativeKeepsTheTurnsPlaceInTheRound)
{
    const struct {
        const char* label;
        const char* change; // while Cael (10) has the turn, the third of six
        Names order;
        std::vector<std::string> then; // where the encounter stands after each Next
    } cases[] = {
        {"the current one falls to the end",
         "UPDATE Table1 SET Initiative = 1 WHERE Name = 'Cael'",
         {"Aria", "Borin", "Dara", "Eryn", "Fen", "Cael"},
         {"1: Dara", "1: Eryn", "1: Fen", "2: Aria", "2: Borin", "2: Dara"}},
        {"the current one rises to the front",
         "UPDATE Table1 SET Initiative = 30 WHERE Name = 'Cael'",
         {"Cael", "Aria", "Borin", "Dara", "Eryn", "Fen"},
         {"1: Dara", "1: Eryn", "1: Fen", "2: Cael", "2: Aria"}},
        {"one still to act rises before the turn",
         "UPDATE Table1 SET Initiative = 25 WHERE Name = 'Eryn'",
         {"Eryn", "Aria", "Borin", "Cael", "Dara", "Fen"},
         {"1: Eryn", "1: Dara", "1: Fen", "2: Eryn", "2: Aria"}},
        {"one that acted falls after the turn",
         "UPDATE Table1 SET Initiative = 2 WHERE Name = 'Aria'",
         {"Borin", "Cael", "Dara", "Eryn", "Fen", "Aria"},
         {"1: Dara", "1: Eryn", "1: Fen", "2: Borin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Encounter e({{"Aria", "20"},
                     {"Borin", "15"},
                     {"Cael", "10"},
                     {"Dara", "8"},
                     {"Eryn", "6"},
                     {"Fen", "4"}});
        for (int i = 0; i < 3; ++i)
            e.order.next();
        ASSERT_EQ(e.where(), "1: Cael");
        e.changeFile(c.change);
        EXPECT_EQ(e.names(), c.order);
        EXPECT_EQ(e.where(), "1: Cael");
        for (const std::string& where : c.then) {
            e.order.next();
            EXPECT_EQ(e.where(), where);
        }
    }
}

// The current character deleted passes the turn on; brought back (its delete undone) while the
// turn it passed on still runs, it takes the turn back with the round as it stood.
TEST(TurnOrder, ACharacterBroughtBackTakesBackTheTurnItPassedOn)
{
    Encounter e({{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}, {"Dara", "1"}});
    const std::string aria = std::to_string(e.idOf("Aria"));
    const std::string dara = std::to_string(e.idOf("Dara"));
    const std::string borin = std::to_string(e.idOf("Borin"));
    const auto bringBack = [&](const std::string& id, const char* name, const char* initiative) {
        e.changeFile("INSERT INTO Table1 (ID, Name, Initiative, PC) VALUES (" + id + ", '" + name +
                     "', " + initiative + ", 1)");
    };
    e.order.next();
    e.order.next();
    e.changeFile("DELETE FROM Table1 WHERE Name = 'Aria'");
    EXPECT_EQ(e.where(), "1: Cale");
    const TurnOrder::Position passed = e.order.position();
    e.order.next(); // Dara
    e.order.restore(passed);
    bringBack(aria, "Aria", "12");
    EXPECT_EQ(e.where(), "1: Aria");
    e.order.next();
    EXPECT_EQ(e.where(), "1: Cale");

    // The last of the round: its deletion began the next round, its return takes that back.
    e.order.next();
    e.changeFile("DELETE FROM Table1 WHERE Name = 'Dara'");
    EXPECT_EQ(e.where(), "2: Borin");
    bringBack(dara, "Dara", "1");
    EXPECT_EQ(e.where(), "1: Dara");
    e.order.next();
    EXPECT_EQ(e.where(), "2: Borin");

    // Once the turn has moved on, a character brought back takes its place and nothing more.
    e.changeFile("DELETE FROM Table1 WHERE Name = 'Borin'");
    EXPECT_EQ(e.where(), "2: Aria");
    e.order.next();
    bringBack(borin, "Borin", "18");
    EXPECT_EQ(e.where(), "2: Cale");
}

TEST(TurnOrder, RecordsAreReadAsTheRosterPresentsThem)
{
    Encounter e({{"Aria", "12", 1, 0}, {"Goblin.1", "NULL", 0, 7}});
    e.party.file.sql("INSERT INTO Table1 (Name, PC, CurHP, Initiative) VALUES (NULL, NULL, NULL, "
                     "'x')");
    e.party.roster().reopen();
    const auto combatants = actions::combatantsOf(actions::readCharacters(e.party.roster()));
    ASSERT_EQ(combatants.size(), 3u);
    EXPECT_EQ(combatants[0].name, "Aria");
    EXPECT_EQ(combatants[0].id, e.idOf("Aria"));
    EXPECT_FALSE(combatants[0].npc);
    EXPECT_TRUE(combatants[0].down);
    EXPECT_TRUE(combatants[1].npc);
    EXPECT_FALSE(combatants[1].down);
    EXPECT_TRUE(combatants[1].initiative.isNull());
    EXPECT_EQ(combatants[2].name, ""); // nothing in any field: no failure, an NPC at 0
    EXPECT_TRUE(combatants[2].npc);
    EXPECT_TRUE(combatants[2].down);
    // A pending change counts as the roster shows it.
    store::Dataset& roster = e.party.roster();
    roster.first();
    roster.edit();
    roster.fieldByName("CurHP").setAsInteger(4);
    EXPECT_FALSE(actions::readCharacters(roster)[0].down);
    EXPECT_FALSE(actions::readCharacter(roster).down);
    roster.cancel();
    roster.close();
    EXPECT_TRUE(actions::readCharacters(roster).empty());
}

} // namespace

// The roster given again as it stands (the turn tracker does after every step) changes nothing,
// unless a position put back names a turn passed on by a character who is back: that one takes
// it back then, as when it returned.
TEST(TurnOrder, TheSameRosterAgainHandsOnOnlyATurnPassedOnByOneWhoIsBack)
{
    Encounter e({{"Aria", "12"}, {"Borin", "18"}, {"Cale", "3"}});
    e.order.next();
    e.order.next();
    const std::string aria = std::to_string(e.idOf("Aria"));
    e.refresh();
    EXPECT_EQ(e.where(), "1: Aria");
    e.changeFile("DELETE FROM Table1 WHERE Name = 'Aria'");
    EXPECT_EQ(e.where(), "1: Cale");
    const TurnOrder::Position passed = e.order.position();
    e.refresh();
    EXPECT_EQ(e.where(), "1: Cale");
    e.changeFile("INSERT INTO Table1 (ID, Name, Initiative, PC) VALUES (" + aria +
                 ", 'Aria', 12, 1)");
    EXPECT_EQ(e.where(), "1: Aria");
    // Put back where Cale had Aria's turn, Aria present: the same roster again gives it back.
    e.order.restore(passed);
    EXPECT_EQ(e.where(), "1: Cale");
    e.refresh();
    EXPECT_EQ(e.where(), "1: Aria");
    e.refresh();
    EXPECT_EQ(e.where(), "1: Aria");
    e.order.next();
    EXPECT_EQ(e.where(), "1: Cale");
}
