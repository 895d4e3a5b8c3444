#include "store/History.h"
#include "store/HistoryStep.h"

#include "forms/EncounterLog.h"
#include "forms/HistoryStatus.h"
#include "forms/StepWords.h"
#include "store/Error.h"
#include "store/PartyStore.h"
#include "store/Statement.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/HistoryFixture.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using store::HistoryStep;
using store::Value;
using testing_support::errorOf;

// The history as the window words it.
class PartyHistory : public testing_support::HistoryFixture {
public:
    void SetUp() override
    {
        HistoryFixture::SetUp();
        history.setWording(std::make_unique<forms::StepWords>(party));
    }
    // A step that changes only what the program keeps in memory, as a turn taken on a file that
    // does not keep the encounter.
    void inMemory(const std::string& text, store::MemoryChange change)
    {
        HistoryStep step(history, "Next Turn");
        history.alsoInMemory(std::move(change));
        history.describe(text);
    }
};

// Each kind of step, undone and redone, leaves the file exactly as it was before and after.
TEST_F(PartyHistory, EachKindOfStepIsUndoneAndRedoneInTheFile)
{
    struct Case {
        const char* name;
        std::function<void(PartyHistory&)> action;
        const char* text;
    };
    const Case cases[] = {
        {"Damage 7 on Aldric",
         [](PartyHistory& t) {
             t.moveTo("Aldric");
             t.party.roster.edit();
             t.party.roster.fieldByName("CurHP").setAsInteger(28);
             t.party.roster.fieldByName("TempHP").setAsInteger(0);
             t.party.roster.post();
         },
         "Damage 7 on Aldric: HP 30 → 28, temporary 5 → 0"},
        {"Conditions on Brynn", [](PartyHistory& t) { t.post("Brynn", "Prone", Value(true)); },
         "Conditions on Brynn: Prone no → yes"},
        {"Add Item",
         [](PartyHistory& t) {
             t.moveTo("Aldric");
             t.party.items.appendValues({Value("Aldric"), Value("Rope"), Value(2)});
         },
         "Add Item: Rope added"},
        {"Delete Char",
         [](PartyHistory& t) {
             t.moveTo("Goblin.1");
             t.party.roster.deleteRecord();
         },
         "Delete Char: Goblin.1 deleted"},
        {"Delete Item",
         [](PartyHistory& t) {
             t.moveTo("Aldric");
             t.party.items.first();
             t.party.items.deleteRecord();
         },
         "Delete Item: Sword deleted"},
        {"Add NPC",
         [](PartyHistory& t) {
             t.runStatement("INSERT INTO Table1 (Name, TotalHP, CurHP) VALUES ('Orc.1', 9, 9)");
             t.runStatement("INSERT INTO Table1 (Name, TotalHP, CurHP) VALUES ('Orc.2', 9, 9)");
         },
         "Add NPC: 2 characters added"},
        {"Group Extended Rest",
         [](PartyHistory& t) {
             t.post("Aldric", "CurHP", Value(40));
             t.post("Brynn", "TempHP", Value(3));
             t.history.ranOn("Table1", 3);
         },
         "Group Extended Rest: 3 characters; Aldric: HP 28 → 40; Brynn: temporary 0 → 3"},
        {"Edit Brynn",
         [](PartyHistory& t) {
             t.runStatement("UPDATE Table1 SET Initiative = 2.25, Name = NULL WHERE ID = 2");
         },
         "Edit Brynn: Name \"Brynn\" → nothing, Initiative 7.5 → 2.25"},
        {"Edit Aldric",
         [](PartyHistory& t) {
             t.runStatement("UPDATE Table1 SET Name = 'Aldric the Bold', AC = 17 WHERE ID = 1");
         },
         "Edit Aldric: Name \"Aldric\" → \"Aldric the Bold\", AC 0 → 17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = contents();
        {
            HistoryStep step(history, c.name);
            c.action(*this);
        }
        const std::string after = contents();
        ASSERT_NE(before, after);
        ASSERT_TRUE(history.canUndo());
        EXPECT_EQ(history.nextUndo()->name, c.name);
        EXPECT_EQ(history.steps().back().text, c.text);

        history.undo();
        EXPECT_EQ(contents(), before);
        EXPECT_TRUE(history.steps().back().undone);
        ASSERT_TRUE(history.canRedo());
        EXPECT_EQ(history.nextRedo()->name, c.name);

        history.redo();
        EXPECT_EQ(contents(), after);
        EXPECT_FALSE(history.canRedo());
        EXPECT_FALSE(history.steps().back().undone);
        // The datasets read the file again, as the window does after an undo.
        party.roster.reopen();
        party.items.reopen();
    }
    // Undone from the newest back to the first, the file is as it began.
    const std::size_t count = history.steps().size();
    EXPECT_EQ(count, std::size(cases));
    for (std::size_t i = 0; i < count; ++i)
        history.undo();
    EXPECT_FALSE(history.canUndo());
    file.sql("SELECT 1");
    EXPECT_EQ(file.scalar("SELECT group_concat(Name) FROM Table1 ORDER BY ID"),
              "Aldric,Brynn,Goblin.1");
    EXPECT_EQ(file.scalar("SELECT group_concat(Item) FROM Inventory ORDER BY ID"), "Sword,Shield");
    EXPECT_EQ(file.scalar("SELECT CurHP || '/' || TempHP || '/' || Initiative FROM Table1 "
                          "WHERE ID = 2"),
              "31/0/7.5");
}

// A deleted record comes back whole, under its own number, so the items' and the other
// programs' references to it hold again.
TEST_F(PartyHistory, AnUndoneDeleteBringsTheRecordBackWithItsID)
{
    const std::string before = file.rows("SELECT * FROM Table1 WHERE Name = 'Brynn'")[0][0];
    {
        HistoryStep step(history, "Delete Char");
        moveTo("Brynn");
        party.roster.deleteRecord();
    }
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1 WHERE ID = 2"), "0");
    history.undo();
    EXPECT_EQ(file.rows("SELECT * FROM Table1 WHERE ID = 2")[0][0], before);
    EXPECT_EQ(file.scalar("SELECT Name FROM Table1 WHERE ID = 2"), "Brynn");
}

// An action that changed nothing is a step all the same, so that an undo never passes over it
// to an older step: its undo and redo change nothing and say so. An action that turned out to
// be none (a dialog cancelled) leaves no step.
TEST_F(PartyHistory, AStepThatChangedNothingIsRecordedAsNoChange)
{
    {
        HistoryStep step(history, "Damage 7 on Brynn");
        post("Brynn", "CurHP", Value(24));
    }
    {
        HistoryStep step(history, "Apply on Aldric");
        post("Aldric", "CurHP", Value(30)); // the value it already held
    }
    {
        HistoryStep step(history, "Range Initiative");
    }
    {
        // Changed and changed back within the step: the file is as it was.
        HistoryStep step(history, "Back and forth");
        post("Aldric", "CurHP", Value(1));
        post("Aldric", "CurHP", Value(30));
    }
    {
        HistoryStep step(history, "Group Short Rest");
        history.ranOn("Table1", 2);
    }
    {
        HistoryStep step(history, "Add Char");
        history.dropIfUnchanged(); // cancelled
    }
    std::vector<std::string> texts;
    for (const store::Step& s : history.steps())
        texts.push_back(s.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Damage 7 on Brynn: HP 31 → 24", "Apply on Aldric: (no change)",
                         "Range Initiative: (no change)", "Back and forth: (no change)",
                         "Group Short Rest: 2 characters (no change)"}));
    const std::string after = contents();
    EXPECT_EQ(history.undo(), store::History::Move::Done);
    EXPECT_EQ(forms::historyStatus(history), "Undone: Group Short Rest, which had changed nothing");
    EXPECT_EQ(contents(), after);
    EXPECT_TRUE(history.steps().back().undone);
    EXPECT_EQ(history.redo(), store::History::Move::Done);
    EXPECT_EQ(forms::historyStatus(history), "Redone: Group Short Rest, which changes nothing");
    for (int i = 0; i < 4; ++i)
        history.undo();
    EXPECT_EQ(contents(), after); // four steps that changed nothing
    history.undo();
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1 WHERE ID = 2"), "31");
    EXPECT_EQ(history.undo(), store::History::Move::Nothing);
    EXPECT_EQ(forms::historyStatus(history), "Nothing to undo");
    // A new step, one that changed nothing too, ends the redo of the undone ones.
    {
        HistoryStep step(history, "Short Rest on Aldric");
    }
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(forms::historyStatus(history), "");
}

TEST_F(PartyHistory, ARolledBackTransactionLeavesNoTrace)
{
    {
        HistoryStep step(history, "Refused");
        store::Transaction t(party.connection);
        party.connection.exec("UPDATE Table1 SET CurHP = 1 WHERE ID = 1");
        party.connection.exec("DELETE FROM Inventory");
    } // rolled back: never committed
    ASSERT_EQ(history.steps().size(), 1u);
    EXPECT_EQ(history.steps().back().text, "Refused: (no change)");

    // A post refused because another program changed the row writes nothing, records nothing.
    moveTo("Brynn");
    party.roster.edit();
    party.roster.fieldByName("CurHP").setAsInteger(3);
    file.sql("UPDATE Table1 SET CurHP = 29 WHERE Name = 'Brynn'");
    {
        HistoryStep step(history, "Damage on Brynn");
        EXPECT_NE(errorOf([&] { party.roster.post(); }), "no error");
    }
    ASSERT_EQ(history.steps().size(), 2u);
    EXPECT_EQ(history.steps().back().text, "Damage on Brynn: (no change)");
    EXPECT_TRUE(history.steps().back().changes.empty());
}

// Only what the rolled-back transaction touched first is dropped; the rest of the step stays.
TEST_F(PartyHistory, ARollbackInsideAStepKeepsWhatWasCommittedBefore)
{
    {
        HistoryStep step(history, "Group Short Rest");
        post("Aldric", "CurHP", Value(35));
        store::Transaction t(party.connection);
        party.connection.exec("UPDATE Table1 SET CurHP = 1");
    }
    ASSERT_EQ(history.steps().size(), 1u);
    EXPECT_EQ(history.steps().back().text, "Group Short Rest: HP 30 → 35");
    history.undo();
    EXPECT_EQ(file.scalar("SELECT group_concat(CurHP) FROM Table1 ORDER BY ID"), "30,31,8");
}

// A post's change is the same step whether or not a trigger of the file's own follows the
// table; a post taken back with its savepoint leaves no trace in it, and the step is undone
// and redone exactly.
TEST(PartyHistoryHears, APostsChangeAlikeWhoeverTellsIt)
{
    struct Outcome {
        std::string text, done, undone, redone;
        bool operator==(const Outcome&) const = default;
    };
    const auto run = [](const char* schema) {
        SCOPED_TRACE(schema);
        struct Fresh : PartyHistory {
            void TestBody() override {}
        } t;
        t.SetUp();
        if (*schema) t.file.sql(schema);
        t.party.roster.reopen();
        const std::string before = t.contents();
        {
            HistoryStep step(t.history, "Group Action");
            store::Transaction walk(t.party.connection);
            t.moveTo("Aldric");
            t.party.roster.edit();
            t.party.roster.fieldByName("CurHP").setAsInteger(28);
            t.party.roster.fieldByName("TempHP").setAsInteger(0);
            t.party.roster.post();
            t.post("Aldric", "Prone", Value(true));
            {
                store::Transaction takenBack(t.party.connection);
                t.post("Brynn", "CurHP", Value(1));
            } // never committed
            t.post("Goblin.1", "CurHP", Value(0));
            walk.commit();
        }
        Outcome o;
        EXPECT_EQ(t.history.steps().size(), 1u);
        if (!t.history.steps().empty()) o.text = t.history.steps().back().text;
        o.done = t.contents();
        t.history.undo();
        o.undone = t.contents();
        EXPECT_EQ(o.undone, before);
        t.history.redo();
        o.redone = t.contents();
        EXPECT_EQ(o.redone, o.done);
        return o;
    };
    const Outcome told = run("");
    EXPECT_EQ(told.text,
              "Group Action: Aldric: HP 30 → 28, temporary 5 → 0, Prone no → yes; Goblin.1: HP 8 "
              "→ 0");
    EXPECT_EQ(run("CREATE TRIGGER Heard AFTER UPDATE ON Table1 BEGIN SELECT 1; END"), told);
}

// Another program changed a row the step touched: the undo is refused by name, nothing is
// written, and the step stays to be undone once the row holds what the step left again.
TEST_F(PartyHistory, AConflictFromAnotherProgramWritesNothing)
{
    struct Case {
        const char* label;
        std::function<void(PartyHistory&)> step;
        const char* otherProgram;
        const char* putBack; // what makes the row hold the step's values again, if anything
        const char* message;
    };
    const Case cases[] = {
        {"changed field",
         [](PartyHistory& t) {
             t.post("Aldric", "CurHP", Value(13));
             t.post("Brynn", "CurHP", Value(20));
         },
         "UPDATE Table1 SET CurHP = 12 WHERE Name = 'Brynn'",
         "UPDATE Table1 SET CurHP = 20 WHERE Name = 'Brynn'",
         "Brynn was changed by another program since; nothing was undone"},
        {"row deleted", [](PartyHistory& t) { t.post("Aldric", "Prone", Value(true)); },
         "DELETE FROM Table1 WHERE Name = 'Aldric'", nullptr,
         "Aldric was changed by another program since; nothing was undone"},
        {"number taken again",
         [](PartyHistory& t) {
             t.moveTo("Goblin.1");
             t.party.roster.deleteRecord();
         },
         "INSERT INTO Table1 (ID, Name) VALUES (3, 'Intruder')", "DELETE FROM Table1 WHERE ID = 3",
         "Goblin.1 was changed by another program since; nothing was undone"},
        {"added row changed",
         [](PartyHistory& t) {
             t.runStatement(
                 "INSERT INTO Inventory (Name, Item, Weight) VALUES ('Brynn', 'Bow', 3)");
         },
         "UPDATE Inventory SET Weight = 4 WHERE Item = 'Bow'",
         "UPDATE Inventory SET Weight = 3 WHERE Item = 'Bow'",
         "Bow was changed by another program since; nothing was undone"},
    };
    // The cases run one after the other on the same file, each on rows of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            HistoryStep step(history, c.label);
            c.step(*this);
        }
        file.sql(c.otherProgram);
        const std::string changed = contents();
        EXPECT_EQ(errorOf([&] { history.undo(); }), c.message);
        EXPECT_EQ(contents(), changed);
        ASSERT_TRUE(history.canUndo());
        EXPECT_EQ(history.nextUndo()->name, c.label);
        EXPECT_FALSE(history.canRedo());
        if (!c.putBack) continue;
        file.sql(c.putBack);
        history.undo();
        EXPECT_TRUE(history.steps().back().undone);
        party.roster.reopen();
    }
}

TEST_F(PartyHistory, ARedoRefusedByAConflictWritesNothing)
{
    {
        HistoryStep step(history, "Damage 5 on Brynn");
        post("Brynn", "CurHP", Value(26));
    }
    history.undo();
    file.sql("UPDATE Table1 SET CurHP = 30 WHERE Name = 'Brynn'");
    const std::string changed = contents();
    EXPECT_EQ(errorOf([&] { history.redo(); }),
              "Brynn was changed by another program since; nothing was redone");
    EXPECT_EQ(contents(), changed);
    EXPECT_TRUE(history.canRedo());
    // A field the step did not change is no conflict.
    file.sql("UPDATE Table1 SET CurHP = 31, AC = 15 WHERE Name = 'Brynn'");
    history.redo();
    EXPECT_EQ(file.scalar("SELECT CurHP || '/' || AC FROM Table1 WHERE Name = 'Brynn'"), "26/15");
}

TEST_F(PartyHistory, StepsNestAndKeepTheOutermostName)
{
    {
        HistoryStep group(history, "Group Add Milestone");
        for (const char* name : {"Aldric", "Brynn"}) {
            HistoryStep personal(history, std::string("Add MS on ") + name);
            post(name, "Milestone", Value(1));
        }
    }
    ASSERT_EQ(history.steps().size(), 1u);
    EXPECT_EQ(history.steps().back().text,
              "Group Add Milestone: Aldric: milestones 0 → 1; Brynn: milestones 0 → 1");
}

// A new step after an undo takes the undone step's place: it can no longer be redone, and
// stays in the log as undone.
TEST_F(PartyHistory, ANewStepEndsTheRedoOfUndoneSteps)
{
    for (int hp : {20, 10}) {
        HistoryStep step(history, "Damage on Aldric " + std::to_string(hp));
        post("Aldric", "CurHP", Value(hp));
    }
    history.undo();
    party.roster.reopen();
    {
        HistoryStep step(history, "Heal on Brynn");
        post("Brynn", "TempHP", Value(4));
    }
    EXPECT_FALSE(history.canRedo());
    ASSERT_EQ(history.steps().size(), 3u);
    EXPECT_TRUE(history.steps()[1].undone);
    history.undo(); // the heal
    history.undo(); // the first damage, passing over the one undone before
    EXPECT_EQ(file.scalar("SELECT CurHP || '/' || (SELECT TempHP FROM Table1 WHERE ID = 2) "
                          "FROM Table1 WHERE ID = 1"),
              "30/0");
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.nextRedo()->name, "Damage on Aldric 20");
}

// A record posted while no step is open (a condition ticked, then another record chosen) is
// a step of its own once the history settles, named by the window's rule.
TEST_F(PartyHistory, LooseChangesBecomeAStepWhenSettled)
{
    post("Brynn", "Dazed", Value(true));
    EXPECT_TRUE(history.steps().empty());
    history.settle();
    ASSERT_EQ(history.steps().size(), 1u);
    EXPECT_EQ(history.steps().back().text, "Dazed on Brynn: Dazed no → yes");
    // Undo settles first, so a change not yet settled is what it undoes.
    post("Aldric", "Slowed", Value(true));
    history.undo();
    EXPECT_EQ(file.scalar("SELECT Slowed || Dazed FROM Table1 WHERE ID IN (1, 2) ORDER BY ID "
                          "LIMIT 1"),
              "00");
    EXPECT_EQ(file.scalar("SELECT Dazed FROM Table1 WHERE ID = 2"), "1");
}

// Past its budget the history forgets what the oldest steps changed; their lines stay.
TEST_F(PartyHistory, MemoryStaysWithinTheBudget)
{
    for (int hp = 1; hp <= 50; ++hp) {
        HistoryStep step(history, "Damage on Aldric");
        post("Aldric", "CurHP", Value(hp));
    }
    const std::size_t perStep = history.bytes() / 50;
    history.setBudget(perStep * 10);
    EXPECT_LE(history.bytes(), perStep * 10);
    EXPECT_EQ(history.steps().size(), 50u);
    EXPECT_TRUE(history.steps().front().forgotten);
    EXPECT_EQ(history.steps().front().text, "Damage on Aldric: HP 30 → 1");
    int undone = 0;
    while (history.canUndo()) {
        history.undo();
        ++undone;
    }
    EXPECT_GE(undone, 5);
    EXPECT_LT(undone, 50);
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1 WHERE ID = 1"), std::to_string(50 - undone));
}

// A step over many records names the first ones it changed and counts the others.
TEST_F(PartyHistory, ALargeGroupNamesItsFirstCharactersAndCountsTheRest)
{
    runStatement("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25) "
                 "INSERT INTO Table1 (Name, TotalHP, CurHP, PC) SELECT 'Hero ' || i, 10, 5, 1 "
                 "FROM n");
    history.settle();
    {
        HistoryStep step(history, "Group Extended Rest");
        runStatement("UPDATE Table1 SET CurHP = TotalHP WHERE Name LIKE 'Hero %'");
        runStatement("INSERT INTO Table1 (Name) VALUES ('Extra')");
        history.ranOn("Table1", 27);
    }
    std::string expected = "Group Extended Rest: 27 characters";
    for (int i = 1; i <= 20; ++i)
        expected += "; Hero " + std::to_string(i) + ": HP 5 → 10";
    expected += "; 1 character added; 5 more characters changed";
    EXPECT_EQ(history.steps().back().text, expected);
}

// Ctrl+Z past the steps forgotten says why nothing was undone.
TEST_F(PartyHistory, AnUndoPastTheForgottenStepsSaysSo)
{
    for (int hp = 1; hp <= 20; ++hp) {
        HistoryStep step(history, "Damage " + std::to_string(hp) + " on Aldric");
        post("Aldric", "CurHP", Value(hp));
    }
    history.setBudget(history.bytes() / 2);
    std::size_t kept = 0;
    while (history.undo() == store::History::Move::Done)
        ++kept;
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, 20u);
    const store::Step& gone = history.steps()[19 - kept];
    EXPECT_TRUE(gone.forgotten);
    EXPECT_FALSE(gone.tooLarge);
    EXPECT_EQ(history.undo(), store::History::Move::NotKept);
    EXPECT_EQ(forms::historyStatus(history), gone.name +
                                                 " can no longer be undone: the history keeps only "
                                                 "the latest steps");
}

// One step that changed more than the whole budget holds (a group rest over a very large
// party) is forgotten at once, with the steps before it; its line says why, once, and an undo
// says so.
TEST_F(PartyHistory, AStepLargerThanTheHistoryKeepsSaysSo)
{
    {
        HistoryStep step(history, "Damage 1 on Aldric");
        post("Aldric", "CurHP", Value(29));
    }
    history.setBudget(history.bytes() * 3);
    {
        HistoryStep step(history, "Group Extended Rest");
        for (int i = 0; i < 6; ++i) {
            post("Aldric", "TempHP", Value(i));
            post("Brynn", "TempHP", Value(i));
            runStatement("INSERT INTO Table1 (Name) VALUES ('Extra')");
        }
        history.ranOn("Table1", 2);
    }
    {
        HistoryStep step(history, "Damage 2 on Brynn");
        post("Brynn", "CurHP", Value(29));
    }
    ASSERT_EQ(history.steps().size(), 3u);
    EXPECT_TRUE(history.steps()[0].forgotten);
    EXPECT_FALSE(history.steps()[0].tooLarge);
    EXPECT_TRUE(history.steps()[1].forgotten);
    EXPECT_TRUE(history.steps()[1].tooLarge);
    EXPECT_FALSE(history.steps()[2].forgotten);
    EXPECT_FALSE(history.steps()[2].tooLarge);
    EXPECT_EQ(history.undo(), store::History::Move::Done);
    EXPECT_EQ(history.undo(), store::History::Move::NotKept);
    EXPECT_EQ(forms::historyStatus(history),
              "Group Extended Rest cannot be undone: it changed more than the history keeps");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1 WHERE Name = 'Extra'"), "6");
}

TEST_F(PartyHistory, ListenersHearEveryStepUndoAndRedo)
{
    int heard = 0;
    store::Subscription listening = history.subscribe([&] { ++heard; });
    {
        HistoryStep step(history, "Damage on Aldric");
        post("Aldric", "CurHP", Value(3));
    }
    history.undo();
    history.redo();
    EXPECT_EQ(heard, 3);
    listening.reset();
    history.undo();
    EXPECT_EQ(heard, 3);
}

// A step kept in memory (whose turn it is) takes its place among the file's steps: undone and
// redone in the one order, never writing the file.
TEST_F(PartyHistory, StepsKeptInMemoryInterleaveWithTheFilesSteps)
{
    int turn = 1;
    const auto turnStep = [&](int to) {
        const int from = turn;
        turn = to;
        inMemory("Next Turn: Round " + std::to_string(to),
                 {[&turn, from] { turn = from; }, [&turn, to] { turn = to; }});
    };
    {
        HistoryStep step(history, "Damage on Aldric");
        post("Aldric", "CurHP", Value(20));
    }
    turnStep(2);
    // A loose change of the file comes first, as a step of its own.
    moveTo("Brynn");
    party.roster.edit();
    party.roster.fieldByName("Prone").setAsBoolean(true);
    party.roster.post();
    turnStep(3);
    const std::string written = contents();

    ASSERT_EQ(history.steps().size(), 4u);
    EXPECT_EQ(history.steps()[1].text, "Next Turn: Round 2");
    EXPECT_EQ(history.steps()[2].name, "Prone on Brynn");
    EXPECT_TRUE(history.steps()[3].changes.empty());
    ASSERT_NE(history.nextUndo(), nullptr);
    EXPECT_EQ(history.nextUndo()->name, "Next Turn");

    history.undo();
    EXPECT_EQ(turn, 2);
    EXPECT_EQ(contents(), written); // the turn alone went back
    EXPECT_TRUE(history.steps()[3].undone);
    history.undo();
    EXPECT_EQ(file.scalar("SELECT Prone FROM Table1 WHERE Name = 'Brynn'"), "0");
    history.undo();
    EXPECT_EQ(turn, 1);
    history.undo();
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1 WHERE Name = 'Aldric'"), "30");
    EXPECT_FALSE(history.canUndo());

    history.redo();
    history.redo();
    EXPECT_EQ(turn, 2);
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1 WHERE Name = 'Aldric'"), "20");
    EXPECT_EQ(history.nextRedo()->name, "Prone on Brynn");
    // A new step, in memory too, ends the redo of what was undone.
    turnStep(5);
    EXPECT_FALSE(history.canRedo());
    history.undo();
    EXPECT_EQ(turn, 2);
}

TEST_F(PartyHistory, AStepInMemoryThatFailsToMoveStaysWhereItWas)
{
    bool refuse = true;
    int turn = 2;
    inMemory("Next Turn: Round 2", {[&] {
                                        if (refuse) throw store::Error("Aria cannot go back");
                                        turn = 1;
                                    },
                                    [&] { turn = 2; }});
    EXPECT_EQ(errorOf([&] { history.undo(); }), "Aria cannot go back");
    EXPECT_FALSE(history.steps().back().undone);
    EXPECT_EQ(turn, 2);
    refuse = false;
    history.undo();
    EXPECT_EQ(turn, 1);
    EXPECT_TRUE(history.steps().back().undone);
}

TEST_F(PartyHistory, AStepInMemoryPastTheBudgetIsForgottenLikeAnother)
{
    int undone = 0;
    inMemory("Next Turn: Round 2", {[&] { ++undone; }, [] {}});
    for (int hp = 1; hp <= 20; ++hp) {
        HistoryStep step(history, "Damage on Aldric");
        post("Aldric", "CurHP", Value(hp));
    }
    history.setBudget(history.bytes() / 2);
    EXPECT_TRUE(history.steps().front().forgotten);
    EXPECT_EQ(history.steps().front().text, "Next Turn: Round 2");
    while (history.canUndo())
        history.undo();
    EXPECT_EQ(undone, 0);
}

// A step that changed a table the history cannot keep (another program's, without a primary
// key) is worded as any other, and its line says it cannot be undone.
TEST_F(PartyHistory, AStepOnATableTheHistoryCannotKeepSaysSoInTheLog)
{
    file.sql("CREATE TABLE Notes (Line TEXT)");
    {
        HistoryStep step(history, "Note on Aldric");
        post("Aldric", "CurHP", Value(28));
        runStatement("INSERT INTO Notes VALUES ('bloodied')");
    }
    const store::Step& note = history.steps().back();
    EXPECT_EQ(note.text, "Note on Aldric: HP 30 → 28");
    EXPECT_TRUE(forms::EncounterLog::lineOf(note).endsWith(
        "  Note on Aldric: HP 30 → 28  (changed a table the history cannot keep: cannot be "
        "undone)"));
    EXPECT_EQ(history.undo(), store::History::Move::NotKept);
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1 WHERE Name = 'Aldric'"), "28");
}

} // namespace
