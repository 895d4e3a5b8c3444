#include "store/History.h"
#include "store/HistoryStep.h"

#include "store/ChangeSetReader.h"
#include "store/PartyStore.h"
#include "store/Statement.h"
#include "store/UndoStack.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/HistoryFixture.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

namespace {

using store::ChangeSetReader;
using store::HistoryStep;
using store::Value;
using testing_support::errorOf;
using testing_support::PartyFile;
using Operation = ChangeSetReader::Operation;

using StoreHistory = testing_support::HistoryFixture;

// The reader gives each change of a step: its table, what was done, the row's number, and the
// columns changed with what they held before and after; what a row holds now is read from the
// file.
TEST_F(StoreHistory, TheReaderGivesEachChangeOfAStep)
{
    {
        HistoryStep step(history, "Several");
        post("Aldric", "CurHP", Value(28));
        runStatement(
            "INSERT INTO Inventory (ID, Name, Item, Weight) VALUES (9, 'Brynn', 'Bow', 3)");
        runStatement("DELETE FROM Table1 WHERE Name = 'Goblin.1'");
    }
    using Seen = std::tuple<std::string, Operation, std::int64_t, std::string>;
    std::set<Seen> seen;
    ChangeSetReader change(party.connection, history.steps().back().changes);
    while (change.next()) {
        std::string columns;
        for (int c = 0; c < change.columnCount(); ++c)
            if (change.changed(c) && change.operation() == Operation::Changed)
                columns += change.columnName(c) + " " +
                           std::to_string(std::get<std::int64_t>(change.before(c))) + "→" +
                           std::to_string(std::get<std::int64_t>(change.after(c)));
        if (change.operation() != Operation::Changed) {
            const int name = *change.findColumn("Name");
            const bool added = change.operation() == Operation::Added;
            columns = std::get<std::string>(added ? change.after(name) : change.before(name));
            EXPECT_TRUE(std::holds_alternative<std::monostate>(added ? change.before(name)
                                                                     : change.after(name)));
        }
        else {
            EXPECT_EQ(change.now("Name"), store::Cell(std::string("Aldric")));
        }
        seen.insert({change.table(), change.operation(), change.key(), columns});
    }
    EXPECT_EQ(seen, (std::set<Seen>{{"Table1", Operation::Changed, 1, "CurHP 30→28"},
                                    {"Inventory", Operation::Added, 9, "Brynn"},
                                    {"Table1", Operation::Deleted, 3, "Goblin.1"}}));
}

// The engine records only tables with a declared primary key and no computed column: a step
// that changed another table stays in the log but cannot be undone, nor can the steps before
// it, which an undo would have to pass; the steps after it can.
TEST_F(StoreHistory, AStepOnATableTheHistoryCannotKeepIsNeverUndone)
{
    const struct {
        const char* kind;
        const char* schema;
    } cases[] = {
        {"no primary key", "CREATE TABLE Notes (Line TEXT)"},
        {"a computed column", "CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Line TEXT, "
                              "Size INTEGER GENERATED ALWAYS AS (length(Line)) VIRTUAL)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        PartyFile odd;
        odd.sql("INSERT INTO Table1 (Name, CurHP) VALUES ('Aldric', 30)");
        odd.sql(c.schema);
        store::PartyStore store;
        odd.open(store);
        store::History& h = store.history;
        const auto act = [&](const char* name, const std::string& sql) {
            HistoryStep step(h, name);
            store::Statement s(store.connection, "ADOQuery1");
            s.setSql(sql);
            s.execute();
        };
        act("Damage 1", "UPDATE Table1 SET CurHP = 29");
        act("Note", "INSERT INTO Notes (Line) VALUES ('rested')");
        act("Damage 2", "UPDATE Table1 SET CurHP = 27");
        ASSERT_EQ(h.steps().size(), 3u);
        EXPECT_TRUE(h.steps()[0].forgotten);
        EXPECT_TRUE(h.steps()[1].unkept);
        EXPECT_FALSE(h.steps()[2].forgotten);
        EXPECT_EQ(h.undo(), store::History::Move::Done);
        EXPECT_EQ(h.undo(), store::History::Move::NotKept);
        ASSERT_TRUE(h.lastMove());
        EXPECT_EQ(h.lastMove()->step, &h.steps()[1]); // the step it could not undo
        EXPECT_EQ(odd.scalar("SELECT CurHP || ',' || (SELECT count(*) FROM Notes) FROM Table1"),
                  "29,1");
    }
}

// After an undo or a redo the store reads again what the step changed, and only that: a
// character changed in place is read again alone (the roster's order and current record stay),
// the sums follow the coins, the items and the weight follow the inventory.
TEST_F(StoreHistory, AnUndoReadsAgainWhatTheStepChanged)
{
    const struct {
        const char* name;
        std::function<void(StoreHistory&)> action;
        std::function<std::string(store::PartyStore&)> shown;
    } cases[] = {
        {"Damage", [](StoreHistory& t) { t.post("Brynn", "CurHP", Value(20)); },
         [](store::PartyStore& p) { return p.roster.fieldByName("CurHP").value().toString(); }},
        {"Money", [](StoreHistory& t) { t.post("Brynn", "gp", Value(7)); },
         [](store::PartyStore& p) { return p.coinTotals.fieldByName("Sum-gp").asString(); }},
        {"Add Item",
         [](StoreHistory& t) {
             t.moveTo("Brynn");
             t.party.items.appendValues({Value("Brynn"), Value("Rope"), Value(2)});
         },
         [](store::PartyStore& p) {
             return std::to_string(p.items.recordCount()) + " " +
                    p.itemWeight.fieldByName("SumWeight").asString();
         }},
        {"Add Char",
         [](StoreHistory& t) { t.runStatement("INSERT INTO Table1 (Name) VALUES ('Cael')"); },
         [](store::PartyStore& p) { return std::to_string(p.roster.recordCount()); }},
    };
    party.roster.setSort("Name DESC");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo("Brynn");
        const std::string before = c.shown(party);
        {
            HistoryStep step(history, c.name);
            c.action(*this);
        }
        party.readAgain();
        const std::string after = c.shown(party);
        ASSERT_NE(after, before);
        EXPECT_EQ(party.undo(), store::History::Move::Done);
        EXPECT_EQ(c.shown(party), before);
        EXPECT_EQ(party.roster.fieldByName("Name").value().toString(), "Brynn");
        EXPECT_EQ(party.roster.sort(), "Name DESC");
        EXPECT_EQ(party.redo(), store::History::Move::Done);
        EXPECT_EQ(c.shown(party), after);
    }
}

// The stack keeps its commands as a Qt undo stack does: undone from the last, redone from the
// first undone, a new command ending the redo of those undone; a command that fails leaves the
// stack where it was.
TEST(UndoStack, KeepsItsPlaceAsCommandsAreUndoneRedoneAndPushed)
{
    std::string done;
    store::UndoStack stack;
    bool refuse = false;
    const auto command = [&](std::uint64_t id, const char* text) {
        return store::UndoStack::Command{id, text,
                                         [&, text] {
                                             if (refuse) throw store::Error("refused");
                                             done += std::string("-") + text;
                                         },
                                         [&, text] { done += std::string("+") + text; }};
    };
    stack.push(command(1, "a"));
    stack.push(command(2, "b"));
    EXPECT_EQ(stack.undoText(), "b");
    stack.undo();
    EXPECT_EQ(stack.redoText(), "b");
    refuse = true;
    EXPECT_EQ(errorOf([&] { stack.undo(); }), "refused");
    EXPECT_EQ(stack.index(), 1u);
    refuse = false;
    stack.undo();
    stack.redo();
    EXPECT_EQ(done, "-b-a+a");
    stack.push(command(3, "c"));
    EXPECT_EQ(stack.count(), 2u);
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.dropOldest().front().id, 1u);
    stack.undo();
    EXPECT_EQ(stack.dropOldest().size(), 1u); // none done: the undone go too
    EXPECT_EQ(stack.count(), 0u);
}

} // namespace
