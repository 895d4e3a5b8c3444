// What other programs leave in the party file: values that do not fit their fields, a row
// number used again for another record, a view or trigger that never finishes. The store
// shows what is stored, never overwrites or deletes another program's record by mistake, and
// never hangs.
#include "store/EngineMessage.h"
#include "store/PartyStore.h"
#include "store/Statement.h"
#include "store/Transaction.h"
#include "tests/support/BoundByPermissions.h"
#include "tests/support/CrashedStep.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using testing_support::errorOf;
using testing_support::PartyBuilder;
using testing_support::PartyFile;

TEST(StoredValues, AValueThatDoesNotFitItsFieldIsShownAsStoredAndNeverBlamedOnAnotherProgram)
{
    struct Case {
        const char* field;
        const char* stored; // SQL literal another program wrote
        const char* shown;
        const char* asInteger; // the error of reading it as an integer, "" when it reads
    };
    const Case cases[] = {
        {"CurHP", "4294967303", "4294967303",
         "ADOTable1: Field 'CurHP' holds 4294967303, which is not a valid integer value"},
        {"AC", "3.7", "3.7", "ADOTable1: Field 'AC' holds 3.7, which is not a valid integer value"},
        {"Will", "'abc'", "abc",
         "ADOTable1: Field 'Will' holds abc, which is not a valid integer value"},
        {"Fort", "X'01FF'", "X'01FF'",
         "ADOTable1: Field 'Fort' holds X'01FF', which is not a valid integer value"},
        {"Dying", "-1", "True", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" = ") + c.stored);
        PartyFile file;
        PartyBuilder{}.pc("Aldric").hp(30, 40).writeTo(file);
        file.sql(std::string("UPDATE Table1 SET ") + c.field + " = " + c.stored);
        const std::string before =
            file.scalar(std::string("SELECT quote(") + c.field + ") FROM Table1");
        store::PartyStore party;
        file.open(party);
        store::Dataset& roster = party.roster;
        EXPECT_EQ(roster.fieldByName(c.field).displayText(), c.shown);
        if (*c.asInteger) {
            EXPECT_EQ(errorOf([&] { roster.fieldByName(c.field).asInteger(); }), c.asInteger);
        }
        // The other fields of the record can still be saved: the check compares what is stored.
        roster.edit();
        roster.fieldByName("APoints").setAsInteger(2);
        EXPECT_EQ(errorOf([&] { roster.post(); }), "no error");
        EXPECT_EQ(file.scalar("SELECT APoints FROM Table1"), "2");
        EXPECT_EQ(file.scalar(std::string("SELECT quote(") + c.field + ") FROM Table1"), before);
        EXPECT_EQ(roster.fieldByName(c.field).displayText(), c.shown);
        // A field written over it is checked against what is stored, too.
        roster.edit();
        roster.fieldByName(c.field).setAsInteger(1);
        EXPECT_EQ(errorOf([&] { roster.post(); }), "no error");
        EXPECT_EQ(file.scalar(std::string("SELECT ") + c.field + " FROM Table1"), "1");
        // And the record deletes.
        EXPECT_EQ(errorOf([&] { roster.deleteRecord(); }), "no error");
        EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "0");
    }
}

// The derived fields of a record that holds such a value are computed without fail, for every
// row is shown: a weight that cannot be told is none, a text shows the value as stored. The
// record's other fields change as any record's.
TEST(StoredValues, ARecordHoldingSuchAValueShowsItsDerivedFieldsAndTakesChanges)
{
    PartyFile file;
    PartyBuilder{}.pc("Aldric").hp(30, 40).with("cp", std::int64_t{4294967303}).writeTo(file);
    store::PartyStore party;
    file.open(party);
    store::Dataset& roster = party.roster;
    EXPECT_EQ(roster.fieldByName("cp").displayText(), "4294967303");
    EXPECT_TRUE(roster.fieldByName("MoneyWeight").isNull());
    EXPECT_EQ(errorOf([&] {
                  roster.edit();
                  roster.fieldByName("APoints").setAsInteger(2);
                  roster.post();
              }),
              "no error");
    EXPECT_EQ(file.scalar("SELECT APoints FROM Table1"), "2");
    EXPECT_EQ(file.scalar("SELECT quote(cp) FROM Table1"), "4294967303");
    EXPECT_EQ(roster.fieldByName("APoints").asInteger(), 2);
    EXPECT_TRUE(roster.fieldByName("MoneyWeight").isNull());
    EXPECT_EQ(roster.fieldByName("HP").displayText(), "30(40) +0");
    file.sql("UPDATE Table1 SET CurHP = 4294967303");
    roster.reopen();
    EXPECT_EQ(roster.fieldByName("HP").displayText(), "4294967303(40) +0");
}

TEST(StoredValues, ADeleteTakesTheRowOnlyWhileItHoldsWhatWasRead)
{
    PartyFile file;
    PartyBuilder{}
        .pc("Aldric")
        .item("Aldric", "Rope", 5)
        .item("Aldric", "Lantern", 2)
        .writeTo(file);
    store::PartyStore party;
    file.open(party);
    store::Dataset& items = party.items;
    items.last();
    ASSERT_EQ(items.fieldByName("Item").asString(), "Lantern");
    // Another program deletes the lantern and adds a new item under the same row number.
    file.sql("DELETE FROM Inventory WHERE Item = 'Lantern';"
             "INSERT INTO Inventory (Name, Item, Weight, ID) VALUES ('Aldric', 'Potion', 1, 2)");
    ASSERT_EQ(file.scalar("SELECT rowid FROM Inventory WHERE Item = 'Potion'"), "2");
    EXPECT_EQ(errorOf([&] { items.deleteRecord(); }),
              "ADOTable3: The record was changed or deleted by another program since it was "
              "read, so this change was not saved; press F5 (Reload) or Esc in the roster to "
              "drop it and read the record again");
    EXPECT_EQ(file.scalar("SELECT group_concat(Item) FROM Inventory"), "Rope,Potion");
    // A row another program changed is not deleted either; one it deleted is gone all the same.
    items.first();
    file.sql("UPDATE Inventory SET Weight = 6 WHERE Item = 'Rope'");
    EXPECT_NE(errorOf([&] { items.deleteRecord(); }), "no error");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Inventory"), "2");
    items.reopen();
    file.sql("DELETE FROM Inventory WHERE Item = 'Rope'");
    EXPECT_EQ(errorOf([&] { items.deleteRecord(); }), "no error");
    EXPECT_EQ(items.fieldByName("Item").asString(), "Potion");
    EXPECT_EQ(file.scalar("SELECT group_concat(Item) FROM Inventory"), "Potion");
}

TEST(TimeLimit, AViewOrTriggerThatNeverFinishesFailsWithAClearMessageAndTheProgramGoesOn)
{
    const std::string endless =
        "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c)";
    const std::string stopped = "The party file took too long to answer (a view or trigger in it "
                                "does not finish), so the work was stopped and nothing of it was "
                                "saved";
    PartyFile file;
    PartyBuilder{}.pc("Aldric").hp(30, 0).writeTo(file);
    file.sql("CREATE TRIGGER endless AFTER UPDATE ON Table1 BEGIN SELECT " + endless + "; END;");
    store::PartyStore party;
    file.open(party);
    party.connection.setTimeLimit(std::chrono::milliseconds(200));
    store::Dataset& roster = party.roster;
    roster.edit();
    roster.fieldByName("CurHP").setAsInteger(25);
    EXPECT_EQ(errorOf([&] { roster.post(); }), stopped);
    EXPECT_EQ(roster.state(), store::DatasetState::Edit); // the change is kept
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1"), "30");
    // With the trigger gone the same change is saved.
    file.sql("DROP TRIGGER endless");
    EXPECT_EQ(errorOf([&] { roster.post(); }), "no error");
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1"), "25");

    // A saved query that never finishes cannot be opened, and the others are unharmed.
    file.sql("DROP VIEW SumMoney; CREATE VIEW SumMoney AS SELECT " + endless +
             " AS \"Sum-cp\", 0 AS \"Sum-sp\", 0 AS \"Sum-gp\", 0 AS \"Sum-pp\", 0 AS \"Sum-ad\"");
    EXPECT_EQ(errorOf([&] { party.coinTotals.reopen(); }), stopped);
    EXPECT_FALSE(party.coinTotals.active());
    EXPECT_EQ(errorOf([&] { roster.reopen(); }), "no error");
}

// The time limit counts time without progress. A statement that keeps returning or writing
// rows, however slowly, is not stuck and finishes; one that produces nothing is stopped.
TEST(TimeLimit, AStatementThatProducesRowsSlowlyFinishesAndOneThatSpinsStops)
{
    const auto limit = std::chrono::milliseconds(200);
    PartyFile file;
    PartyBuilder{}.pc("Aldric").writeTo(file);
    store::PartyStore party;
    file.open(party);
    party.connection.setTimeLimit(limit);
    // Each row takes half the limit, every row together several times the limit.
    sqlite3_create_function(
        party.connection.handle(), "slowly", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value** value) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            sqlite3_result_value(context, value[0]);
        },
        nullptr, nullptr);
    // Some work of the engine's own after each pause, so that it looks at the time then.
    const std::string rows =
        "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8) "
        "SELECT slowly(i) + (WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k "
        "WHERE j < 2000 + i) SELECT count(*) FROM k) - 2001 - i AS i FROM n)";
    const std::string stopped = "The party file took too long to answer (a view or trigger in it "
                                "does not finish), so the work was stopped and nothing of it was "
                                "saved";

    // Rows returned slowly: a saved query of eight rows.
    file.sql("DROP VIEW Weight; CREATE VIEW Weight AS SELECT i AS SumWeight, 'Aldric' AS Name "
             "FROM " +
             rows);
    EXPECT_EQ(errorOf([&] { party.itemWeight.reopen(); }), "no error");
    EXPECT_EQ(party.itemWeight.recordCount(), 8);

    // Rows written slowly: a statement adding eight items.
    store::Statement insert(party.connection, "ADOQuery1");
    insert.setSql("INSERT INTO Inventory (Name, Item, Weight) SELECT 'Aldric', 'Torch', i FROM " +
                  rows);
    EXPECT_EQ(errorOf([&] { insert.execute(); }), "no error");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Inventory"), "8");

    // A statement that works on without producing a row is stopped, and writes nothing; so is
    // one that would produce rows without end, once it has used the limit's processor time.
    const std::string spinning =
        "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c)";
    insert.setSql("INSERT INTO Inventory (Name, Item, Weight) SELECT 'Aldric', 'Rope', " +
                  spinning);
    EXPECT_EQ(errorOf([&] { insert.execute(); }), stopped);
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Inventory"), "8");
    file.sql("DROP VIEW Weight; CREATE VIEW Weight AS WITH RECURSIVE c(x) AS (SELECT 1 UNION "
             "ALL SELECT x + 1 FROM c) SELECT x AS SumWeight, 'Aldric' AS Name FROM c");
    EXPECT_EQ(errorOf([&] { party.itemWeight.reopen(); }), stopped);
}

// A trigger of the party file's own that drops a change without an error (RAISE(IGNORE)) is
// no other program's doing: the refusal says the file's own rules refused it, the change stays
// pending, and nothing is written or shown as written.
TEST(FileRules, AChangeATriggerIgnoresIsReportedAsTheFilesOwnRefusal)
{
    const std::string refused = "The party file's own rules (a trigger in it) refused this "
                                "change, so it was not saved";
    PartyFile file;
    PartyBuilder{}.pc("Aldric").hp(30, 0).item("Aldric", "Rope", 5).writeTo(file);
    file.sql("CREATE TRIGGER keepHitPoints BEFORE UPDATE OF CurHP ON Table1 "
             "BEGIN SELECT RAISE(IGNORE); END;"
             "CREATE TRIGGER keepItems BEFORE DELETE ON Inventory BEGIN SELECT RAISE(IGNORE); END;"
             "CREATE TRIGGER noTorches BEFORE INSERT ON Inventory WHEN NEW.Item = 'Torch' "
             "BEGIN SELECT RAISE(IGNORE); END;");
    store::PartyStore party;
    file.open(party);
    const std::string before = file.contents();
    auto& roster = party.roster;
    auto& items = party.items;

    roster.edit();
    roster.fieldByName("CurHP").setAsInteger(25);
    EXPECT_EQ(errorOf([&] { roster.post(); }), "ADOTable1: " + refused);
    EXPECT_EQ(roster.state(), store::DatasetState::Edit);
    EXPECT_EQ(roster.fieldByName("CurHP").asInteger(), 25);
    roster.cancel();

    EXPECT_EQ(errorOf([&] { items.deleteRecord(); }), "ADOTable3: " + refused);
    EXPECT_EQ(items.recordCount(), 1);

    EXPECT_EQ(errorOf([&] {
                  items.appendValues({store::Value("Aldric"), store::Value("Torch"),
                                      store::Value(std::int32_t{1})});
              }),
              "ADOTable3: " + refused);
    EXPECT_EQ(items.recordCount(), 1) << "no record shown that the file does not hold";
    EXPECT_EQ(file.contents(), before);

    // Another program's change is still said to be one.
    file.sql("DROP TRIGGER keepHitPoints; UPDATE Table1 SET CurHP = 28");
    roster.edit();
    roster.fieldByName("CurHP").setAsInteger(25);
    EXPECT_EQ(errorOf([&] { roster.post(); }),
              "ADOTable1: The record was changed or deleted by another program since it was "
              "read, so this change was not saved; press F5 (Reload) or Esc in the roster to "
              "drop it and read the record again");
}

TEST(EngineMessages, SayWhatTheMasterCanDo)
{
    const std::string path = "/games/Mirel.mdb";
    struct Case {
        int code, systemError;
        const char* engine;
        std::string expected;
        store::Attempt attempt = store::Attempt::Writing;
    };
    const Case cases[] = {
        {SQLITE_FULL, 0, "database or disk is full",
         "The disk holding '/games/Mirel.mdb' is full, so the change was not saved; free some "
         "space and try again"},
        {SQLITE_IOERR_WRITE, ENOSPC, "disk I/O error",
         "The disk holding '/games/Mirel.mdb' is full, so the change was not saved; free some "
         "space and try again"},
        {SQLITE_IOERR_FSYNC, EIO, "disk I/O error",
         "The disk could not write '/games/Mirel.mdb' (disk I/O error), so the change was not "
         "saved"},
        {SQLITE_READONLY, 0, "attempt to write a readonly database",
         "'/games/Mirel.mdb' is read-only, or lies in a folder that cannot be written, so the "
         "change was not saved"},
        {SQLITE_BUSY, 0, "database is locked",
         "Another program is using the party file, so nothing was saved; close the other "
         "program and try again"},
        {SQLITE_BUSY, 0, "database is locked",
         "Another program holds the party file locked, so it could not be read; close the other "
         "program and start Tavrix again",
         store::Attempt::Reading},
        {SQLITE_READONLY, 0, "attempt to write a readonly database",
         "'/games/Mirel.mdb' is read-only, or lies in a folder that cannot be written, so it "
         "could not be read; open the party where its folder can be written",
         store::Attempt::Reading},
        {SQLITE_READONLY_ROLLBACK, 0, "attempt to write a readonly database",
         "'/games/Mirel.mdb' holds a step that a crash interrupted, which can be taken back only "
         "where its folder can be written, so the party is not shown here; open the party where "
         "its folder can be written",
         store::Attempt::Reading},
        {SQLITE_CONSTRAINT_CHECK, 0, "CHECK constraint failed: Name IS NULL OR length(Name) <= 255",
         "Name is longer than 255 characters, so the change was not saved"},
        {SQLITE_CONSTRAINT_NOTNULL, 0, "NOT NULL constraint failed: Table1.Name",
         "NOT NULL constraint failed: Table1.Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        EXPECT_EQ(store::engineMessage(c.code, c.systemError, c.engine, path, c.attempt),
                  c.expected);
    }
}

TEST(EngineMessages, ANameTooLongIsRefusedInWordsThroughTheDataset)
{
    PartyFile file;
    PartyBuilder{}.pc("Aldric").writeTo(file);
    store::PartyStore party;
    file.open(party);
    party.roster.edit();
    party.roster.fieldByName("Name").setAsString(std::string(256, 'x'));
    EXPECT_EQ(errorOf([&] { party.roster.post(); }),
              "Name is longer than 255 characters, so the change was not saved");
    EXPECT_EQ(file.scalar("SELECT Name FROM Table1"), "Aldric");
}

// Another program holding the party file locked: what is refused says what happened and what
// the master can do, and promises nothing that does not happen.
TEST(EngineMessages, ALockSaysWhatHappenedWhereverItIsMet)
{
    PartyFile file;
    PartyBuilder{}.pc("Aldric").hp(30, 0).pc("Brynn").hp(20, 0).writeTo(file);
    store::PartyStore party;
    file.open(party);
    const std::string before = file.contents();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.path().c_str(), &other), SQLITE_OK);

    // A step (a group action) refused by a write lock: nothing of it is kept.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto& roster = party.roster;
    const std::string step = errorOf([&] {
        store::runStep(
            party.connection,
            [&] {
                for (int recNo = 0; recNo < roster.recordCount(); ++recNo) {
                    roster.moveTo(recNo);
                    roster.edit();
                    roster.fieldByName("CurHP").setAsInteger(1);
                    roster.post();
                }
            },
            [&] { roster.reopen(); });
    });
    EXPECT_EQ(step, "Another program is using the party file, so nothing was saved; close the "
                    "other program and try again");
    EXPECT_EQ(roster.state(), store::DatasetState::Browse);
    EXPECT_EQ(file.contents(), before);

    // One record's change refused by the same lock stays pending, and says how it is saved.
    roster.edit();
    roster.fieldByName("CurHP").setAsInteger(25);
    EXPECT_EQ(errorOf([&] { roster.post(); }),
              "Another program is using the party file, so the change could not be saved yet; it "
              "is kept: close the other program, and the next action or move in the roster "
              "saves it (F5 drops it)");
    EXPECT_EQ(roster.state(), store::DatasetState::Edit);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(errorOf([&] { roster.post(); }), "no error");

    // Start-up under a lock that keeps every reader out: nothing was changed, nothing is kept.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store::PartyStore second;
    EXPECT_EQ(errorOf([&] { file.open(second); }),
              "Could not open '" + file.path() +
                  "': Another program holds the party file locked, so it could not be read; "
                  "close the other program and start Tavrix again");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// A step a crash left in the party file, in a folder that cannot be written: the step cannot be
// taken back there, and the start says so, not that a change was not saved.
TEST(EngineMessages, AStepLeftByACrashInAFolderThatCannotBeWrittenSaysWhereToOpenIt)
{
    PartyFile file;
    PartyBuilder heroes;
    for (int i = 1; i <= 300; ++i)
        heroes.pc("Hero " + std::to_string(i)).with("CurHP", 30);
    heroes.writeTo(file);
    testing_support::leaveStepInterrupted(file.path(), "UPDATE Table1 SET CurHP = 1");
    namespace fs = std::filesystem;
    fs::permissions(file.folder(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    {
        testing_support::BoundByPermissions asAnyUser;
        store::PartyStore party;
        error = errorOf([&] { file.open(party); });
    }
    fs::permissions(file.folder(), fs::perms::owner_all);
    EXPECT_EQ(error, "Could not open '" + file.path() + "': '" + file.path() +
                         "' holds a step that a crash interrupted, which can be taken back only "
                         "where its folder can be written, so the party is not shown here; open "
                         "the party where its folder can be written");

    // Where it can be written, the start takes the step back.
    store::PartyStore party;
    EXPECT_EQ(errorOf([&] { file.open(party); }), "no error");
    EXPECT_FALSE(fs::exists(file.path() + "-journal"));
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1 WHERE CurHP = 30"), "300");
}

} // namespace
