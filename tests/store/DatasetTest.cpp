/*
 * Exercises the party store's four datasets on a real party file: the roster, the coin totals, the
 * items as a detail of the roster by Name, and the item weight. The PartyDatasets fixture writes
 * three characters and three items, then opens the store. Its helpers read the roster's display
 * text, list the items through withRecord, and walk the roster to a name. file.sql stands for
 * another program changing the file between reads. The tests cover moves between Browse, Edit and
 * Insert; what post writes and refuses; error texts; sorting; snapshots that hold until reopen;
 * and the order in which openAll opens the datasets.
 */
#include "store/Dataset.h"

#include "store/Error.h"
#include "store/PartyStore.h"
#include "store/Statement.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using store::DatasetState;
using store::Value;
using testing_support::PartyBuilder;
using testing_support::PartyFile;

using testing_support::errorOf;

// A party file with a few characters, and the store opened on it.
class PartyDatasets : public ::testing::Test {
protected:
    // The numbers checked below come from these rows. Aldric's items weigh 4 + 6 = 10, the cp
    // total is 10 + 4 = 14, Brynn owns no item, and Cael owns the staff.
    void SetUp() override
    {
        // clang-format off
        PartyBuilder{}
            .pc("Aldric").hp(30, 40).initiative(3).with("cp", 10).with("gp", 5)
            .pc("Brynn").hp(31, 31).initiative(7.5).with("cp", 4)
            .pc("Cael").hp(9, 27).initiative(5).with("gp", 2)
            .item("Aldric", "Sword", 4)
            .item("Aldric", "Shield", 6)
            .item("Cael", "Staff", 4)
            .writeTo(file);
        // clang-format on
        file.open(party);
    }
    std::string roster(const char* field) { return party.roster.fieldByName(field).displayText(); }
    // Reads each displayed row's Item through withRecord. SortOrderHoldsUntilReopen shows that
    // withRecord leaves the current record where it was.
    std::vector<std::string> items()
    {
        std::vector<std::string> out;
        auto& inv = party.items;
        for (int i = 0; i < inv.displayCount(); ++i)
            out.push_back(inv.withRecord(i, [&] { return inv.fieldByName("Item").displayText(); }));
        return out;
    }
    // Takes at most recordCount steps from the first record. A failed ASSERT ends only this
    // helper, and gtest still records the failure.
    void moveToName(const std::string& name)
    {
        auto& r = party.roster;
        r.first();
        for (int i = 0; i < r.recordCount() && roster("Name") != name; ++i)
            r.next();
        ASSERT_EQ(roster("Name"), name);
    }

    PartyFile file;
    store::PartyStore party;
};

TEST_F(PartyDatasets, OpensWithDeclaredFieldsAndTheFirstRecordCurrent)
{
    auto& r = party.roster;
    EXPECT_EQ(r.state(), DatasetState::Browse);
    EXPECT_EQ(r.recordCount(), 3);
    EXPECT_EQ(r.recNo(), 0);
    EXPECT_EQ(roster("Name"), "Aldric");
    // The roster has 45 declared fields. Only the first twelve and the last are checked by name.
    ASSERT_EQ(r.fieldCount(), 45);
    const char* order[] = {"Name", "HP",  "TotalHP", "CurHP", "TempHP",  "Initiative",
                           "AC",   "Ref", "Fort",    "Will",  "APoints", "Blinded"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(r.fieldDef(i).name, order[i]);
    EXPECT_EQ(r.fieldDef(44).name, "UsedSecondWind");
    // The details follow the first character.
    EXPECT_EQ(items(), (std::vector<std::string>{"Sword", "Shield"}));
    EXPECT_EQ(party.itemWeight.fieldByName("SumWeight").displayText(), "10");
    EXPECT_EQ(party.coinTotals.fieldByName("Sum-cp").displayText(), "14");
    // Every column of Inventory, in column order, for the dataset without declared fields.
    ASSERT_EQ(party.items.fieldCount(), 4);
    EXPECT_EQ(party.items.fieldDef(1).size,
              255); // the column's length, for the edits bound to it
    // A row the dataset does not have shows nothing, not the current record.
    EXPECT_TRUE(r.withRecord(99, [&] { return r.fieldByName("Name").value(); }).isNull());
    EXPECT_EQ(party.items.fieldDef(0).name, "Name");
    EXPECT_EQ(party.items.fieldDef(1).name, "Item");
    EXPECT_EQ(party.items.fieldDef(2).name, "Weight");
}

// The cases run in order and share one dataset. "write ID" leaves the roster in Edit, so "write
// derived" fails because HP is derived, not because of the state.
TEST_F(PartyDatasets, FailureTable)
{
    auto& r = party.roster;
    const struct {
        const char* what;
        std::function<void()> action;
        const char* message;
    } browsing[] = {
        {"unknown field", [&] { r.fieldByName("Mana"); }, "ADOTable1: Field 'Mana' not found"},
        {"write in browse", [&] { r.fieldByName("CurHP").setAsInteger(1); },
         "ADOTable1: Dataset not in edit or insert mode"},
        {"post in browse", [&] { r.post(); }, "ADOTable1: Dataset not in edit or insert mode"},
        {"sort by unknown", [&] { r.setSort("Mana DESC"); }, "ADOTable1: Field 'Mana' not found"},
        {"write ID",
         [&] {
             r.edit();
             r.fieldByName("ID").setAsInteger(99);
         },
         "Field 'ID' cannot be modified"},
        {"write derived", [&] { r.fieldByName("HP").setAsString("x"); },
         "Field 'HP' cannot be modified"},
    };
    for (const auto& c : browsing) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.action), c.message);
    }
    // Drops the edit left open by "write ID", so that close does not start from Edit.
    r.cancel();
    r.close();
    const struct {
        const char* what;
        std::function<void()> action;
    } closed[] = {
        {"edit", [&] { r.edit(); }},
        {"first", [&] { r.first(); }},
        {"next", [&] { r.next(); }},
        {"record count", [&] { (void)r.recordCount(); }},
        {"delete", [&] { r.deleteRecord(); }},
        {"sort", [&] { r.setSort("Initiative DESC"); }},
        {"append", [&] { r.appendValues({Value("x")}); }},
    };
    // Each action on the closed dataset gives the same text, and none of them opens it again.
    for (const auto& c : closed) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.action),
                  "ADOTable1: Cannot perform this operation on a closed dataset");
        EXPECT_FALSE(r.active());
    }
    // Post and field writes on a closed dataset report the state error, not the closed-dataset
    // error.
    EXPECT_EQ(errorOf([&] { r.post(); }), "ADOTable1: Dataset not in edit or insert mode");
    EXPECT_EQ(errorOf([&] { r.fieldByName("CurHP").setAsInteger(1); }),
              "ADOTable1: Dataset not in edit or insert mode");
    // A closed dataset's fields read as nothing.
    EXPECT_EQ(r.fieldByName("CurHP").asInteger(), 0);
    EXPECT_TRUE(r.fieldByName("Name").value().isNull());
}

TEST_F(PartyDatasets, PostWritesOnlyTheWrittenFieldsAndReadsTheRecordBack)
{
    auto& r = party.roster;
    r.edit();
    EXPECT_EQ(r.state(), DatasetState::Edit);
    r.fieldByName("CurHP").setAsInteger(12);
    EXPECT_EQ(roster("HP"), "12(40) +0"); // derived fields follow each write
    // Another program changes a field this edit did not write.
    file.sql("UPDATE Table1 SET AC = 19 WHERE Name = 'Aldric'");
    r.post();
    EXPECT_EQ(r.state(), DatasetState::Browse);
    EXPECT_EQ(file.rows("SELECT CurHP, AC FROM Table1 WHERE Name = 'Aldric'"),
              (std::vector<std::vector<std::string>>{{"12", "19"}}));
    EXPECT_EQ(roster("AC"), "19"); // read back after the post
}

TEST_F(PartyDatasets, ARowChangedByAnotherProgramIsReportedNeverOverwritten)
{
    auto& r = party.roster;
    r.edit();
    r.fieldByName("CurHP").setAsInteger(5);
    // The row now differs from what was read, so the post below must refuse rather than write 5
    // over 1.
    file.sql("UPDATE Table1 SET CurHP = 1 WHERE Name = 'Aldric'");
    const std::string message = errorOf([&] { r.post(); });
    EXPECT_EQ(message,
              "ADOTable1: The record was changed or deleted by another program since it was read, "
              "so this change was not saved; press F5 (Reload) or Esc in the roster to drop it "
              "and read the record again");
    EXPECT_EQ(r.state(), DatasetState::Edit);
    EXPECT_EQ(r.fieldByName("CurHP").asInteger(), 5);
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1 WHERE Name = 'Aldric'"), "1");
    // A move tries the same post again and stays on the record when it fails again.
    EXPECT_EQ(errorOf([&] { r.next(); }), message);
    EXPECT_EQ(r.recNo(), 0);
    // Reading the file again drops the refused edit and shows the other program's value.
    r.reopen();
    EXPECT_EQ(roster("CurHP"), "1");

    // Deleted by the other program: the post is refused too.
    r.edit();
    r.fieldByName("TempHP").setAsInteger(3);
    file.sql("DELETE FROM Table1 WHERE Name = 'Aldric'");
    EXPECT_EQ(errorOf([&] { r.post(); }), message);
    // A count of 2 shows that the refused post did not write the deleted row back.
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "2");
}

TEST_F(PartyDatasets, StateTransitions)
{
    auto& r = party.roster;
    // edit, then a move with nothing written: nothing written, browse.
    r.edit();
    r.next();
    EXPECT_EQ(r.state(), DatasetState::Browse);
    EXPECT_EQ(roster("Name"), "Brynn");
    // edit, write, move: the record is posted first.
    r.edit();
    r.fieldByName("Prone").setAsBoolean(true);
    r.first();
    EXPECT_EQ(file.scalar("SELECT Prone FROM Table1 WHERE Name = 'Brynn'"), "1");
    // edit, write, close: dropped.
    r.edit();
    r.fieldByName("CurHP").setAsInteger(-10);
    // Closing in Edit drops the written -10 without posting it, so the file still holds 30.
    r.close();
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1 WHERE Name = 'Aldric'"), "30");
    r.open();
    // edit, then delete: the record goes, the one after it is current.
    r.edit();
    r.fieldByName("CurHP").setAsInteger(-10);
    // Deleting while in Edit discards the pending write and removes the stored record.
    r.deleteRecord();
    EXPECT_EQ(r.state(), DatasetState::Browse);
    EXPECT_EQ(roster("Name"), "Brynn");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1 WHERE Name = 'Aldric'"), "0");
    // Deleting the last record makes the new last current.
    r.last();
    r.deleteRecord();
    EXPECT_EQ(roster("Name"), "Brynn");
    r.deleteRecord();
    EXPECT_TRUE(r.isEmpty());
    // With no records left, a further delete is refused rather than ignored.
    EXPECT_EQ(errorOf([&] { r.deleteRecord(); }),
              "ADOTable1: Cannot perform this operation on an empty dataset");
}

// After the DELETE, reopen reads the empty table. Edit then switches to Insert with one displayed
// but unposted row.
TEST_F(PartyDatasets, EditOnAnEmptyRosterStartsARecordWithTheDatabasesDefaults)
{
    file.sql("DELETE FROM Table1");
    auto& r = party.roster;
    r.reopen();
    ASSERT_TRUE(r.isEmpty());
    r.edit();
    EXPECT_EQ(r.state(), DatasetState::Insert);
    EXPECT_EQ(r.displayCount(), 1);
    // Insert, then delete: nothing written.
    r.deleteRecord();
    EXPECT_EQ(r.state(), DatasetState::Browse);
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "0");
    // Insert with a field written, then post: a record holding that field and the defaults.
    r.edit();
    r.fieldByName("HealingSurgesUsed").setAsInteger(1);
    r.post();
    EXPECT_EQ(file.rows("SELECT Name, HealingSurgesUsed, CurHP, Dying FROM Table1"),
              (std::vector<std::vector<std::string>>{{"NULL", "1", "0", "0"}}));
    EXPECT_EQ(r.recordCount(), 1);
    // The derived HP text is built from the defaults as read back after the post: CurHP 0, TotalHP
    // 0, TempHP 0.
    EXPECT_EQ(roster("HP"), "0(0) +0");
    // The ID is assigned by the database on insert and read back with the record.
    EXPECT_GT(r.fieldByName("ID").asInteger(), 0);
}

TEST_F(PartyDatasets, ARejectedPostKeepsTheEditAndAFailedMoveDoesNotMove)
{
    auto& r = party.roster;
    r.edit();
    r.fieldByName("Name").setAsString(std::string(256, 'x')); // the engine holds names to 255
    const std::string message = errorOf([&] { r.post(); });
    EXPECT_EQ(message, "Name is longer than 255 characters, so the change was not saved");
    EXPECT_EQ(r.state(), DatasetState::Edit);
    EXPECT_EQ(r.fieldByName("Name").asString().size(), 256u);
    // moveTo posts first and hits the same refusal, so the roster stays on record 0 with the edit
    // kept.
    EXPECT_EQ(errorOf([&] { r.moveTo(2); }), message);
    EXPECT_EQ(r.recNo(), 0);
    // Mended, the same post goes through.
    r.fieldByName("Name").setAsString(std::string(255, 'y'));
    // With 255 characters the post succeeds. The roster moves to Cael, and the file holds the new
    // name for ID 1.
    r.moveTo(2);
    EXPECT_EQ(file.scalar("SELECT length(Name) FROM Table1 WHERE ID = 1"), "255");
    EXPECT_EQ(roster("Name"), "Cael");
}

TEST_F(PartyDatasets, DetailsFollowTheRostersName)
{
    auto& r = party.roster;
    auto& inv = party.items;
    r.next(); // Brynn has nothing
    EXPECT_TRUE(inv.isEmpty());
    EXPECT_TRUE(party.itemWeight.isEmpty());
    r.next(); // Cael
    EXPECT_EQ(items(), (std::vector<std::string>{"Staff"}));
    // Renaming the current character loses sight of its items at once.
    r.edit();
    // The detail follows the written name before any post, so Aldric's items show while Cael is
    // still stored.
    r.fieldByName("Name").setAsString("Aldric");
    EXPECT_EQ(items(), (std::vector<std::string>{"Sword", "Shield"}));
    r.fieldByName("Name").clear(); // a record without a name sees no items
    EXPECT_TRUE(inv.isEmpty());
    r.cancel();
    // Cancel restores the stored name Cael, and the detail follows it back.
    EXPECT_EQ(items(), (std::vector<std::string>{"Staff"}));
}

// Brynn is renamed Aldric, so two consecutive roster records share a name.
TEST_F(PartyDatasets, MovingBetweenTwoRecordsOfOneNameReadsNothingAgain)
{
    file.sql("UPDATE Table1 SET Name = 'Aldric' WHERE Name = 'Brynn'");
    auto& r = party.roster;
    r.reopen();
    auto& inv = party.items;
    inv.next();
    ASSERT_EQ(inv.recNo(), 1);
    r.next(); // the second Aldric
    // The restriction on Name is unchanged, so the detail is not read again and keeps row 1.
    EXPECT_EQ(inv.recNo(), 1) << "the detail kept its rows and its place";
    EXPECT_EQ(items(), (std::vector<std::string>{"Sword", "Shield"}));
    r.next(); // Cael: a new restriction starts at its first row
    EXPECT_EQ(inv.recNo(), 0);
}

// The items follow the roster through a walk and through every change of the items themselves:
// a name written over, an item added or deleted, a row read again.
TEST_F(PartyDatasets, DetailsFollowTheWalkAndEveryChangeOfTheirOwnRecords)
{
    auto& r = party.roster;
    auto& inv = party.items;
    // Moves the roster to the named character and then lists that character's items.
    const auto itemsOf = [&](const std::string& name) {
        moveToName(name);
        return items();
    };
    using Items = std::vector<std::string>;
    // The second walk checks that coming back to each character still gives the same lists.
    for (int walk = 0; walk < 2; ++walk) {
        SCOPED_TRACE(walk);
        EXPECT_EQ(itemsOf("Aldric"), (Items{"Sword", "Shield"}));
        EXPECT_EQ(itemsOf("Brynn"), Items{});
        EXPECT_EQ(itemsOf("Cael"), Items{"Staff"});
    }
    // The staff passes to Brynn.
    moveToName("Cael");
    // Writing the detail's Name moves the staff to Brynn once posted. Cael's list is empty on the
    // next visit.
    inv.edit();
    inv.fieldByName("Name").setAsString("Brynn");
    inv.post();
    EXPECT_EQ(itemsOf("Brynn"), Items{"Staff"});
    EXPECT_EQ(itemsOf("Cael"), Items{});
    EXPECT_EQ(itemsOf("Aldric"), (Items{"Sword", "Shield"}));
    // Aldric gains a rope and loses his sword.
    inv.appendValues({Value("Aldric"), Value("Rope"), Value(1)});
    EXPECT_EQ(itemsOf("Brynn"), Items{"Staff"});
    EXPECT_EQ(itemsOf("Aldric"), (Items{"Sword", "Shield", "Rope"}));
    // The roster is on Aldric, so the detail's first row is the sword.
    inv.first();
    inv.deleteRecord();
    EXPECT_EQ(itemsOf("Cael"), Items{});
    EXPECT_EQ(itemsOf("Aldric"), (Items{"Shield", "Rope"}));
    // An item without an owner, or owned by a number, belongs to no character.
    file.sql("INSERT INTO Inventory (Name, Item, Weight) VALUES (NULL, 'Coin', 0), "
             "(7, 'Seven', 0)");
    // The rows inserted by SQL appear only after the detail reads the file again.
    inv.reopen();
    r.first();
    for (int i = 0; i < r.recordCount(); ++i, r.next())
        for (const std::string& item : items())
            EXPECT_TRUE(item != "Coin" && item != "Seven") << roster("Name");
    EXPECT_EQ(itemsOf("Aldric"), (Items{"Shield", "Rope"}));
    EXPECT_EQ(itemsOf("Brynn"), Items{"Staff"});
}

TEST_F(PartyDatasets, DatasetsAreSnapshotsUntilReopened)
{
    file.sql("UPDATE Table1 SET cp = 100 WHERE Name = 'Brynn'; INSERT INTO Inventory (Name, Item, "
             "Weight) VALUES ('Aldric', 'Rope', 2)");
    // The coin totals still show 14 after the SQL change. Only reopen reads 10 + 100 = 110.
    EXPECT_EQ(party.coinTotals.fieldByName("Sum-cp").displayText(), "14");
    EXPECT_EQ(items().size(), 2u);
    party.coinTotals.reopen();
    party.items.reopen();
    EXPECT_EQ(party.coinTotals.fieldByName("Sum-cp").displayText(), "110");
    EXPECT_EQ(items().size(), 3u);
}

TEST_F(PartyDatasets, SortOrderHoldsUntilReopen)
{
    auto& r = party.roster;
    r.next(); // Brynn stays current through the sort
    // The order is Initiative 7.5, 5, 3, and Brynn stays current through the sort. Reopen drops
    // the sort and returns to file order.
    r.setSort("Initiative DESC");
    EXPECT_EQ(roster("Name"), "Brynn");
    std::vector<std::string> names;
    for (int i = 0; i < r.recordCount(); ++i)
        names.push_back(r.withRecord(i, [&] { return roster("Name"); }));
    EXPECT_EQ(names, (std::vector<std::string>{"Brynn", "Cael", "Aldric"}));
    EXPECT_EQ(roster("Initiative"), "7.5");
    r.reopen();
    EXPECT_EQ(roster("Name"), "Aldric");
    r.last();
    EXPECT_EQ(roster("Name"), "Cael");
}

TEST_F(PartyDatasets, AppendValuesGivesADetailItsMastersName)
{
    auto& inv = party.items;
    // The appended row is third after Sword and Shield, so recNo is 2, and appendValues leaves the
    // dataset in Browse.
    inv.appendValues({Value("Aldric"), Value(""), Value(0)});
    EXPECT_EQ(inv.state(), DatasetState::Browse);
    EXPECT_EQ(inv.recNo(), 2);
    EXPECT_EQ(
        file.scalar(
            "SELECT count(*) FROM Inventory WHERE Name = 'Aldric' AND Item = '' AND Weight = 0"),
        "1");
    // The dialog then edits the appended record and posts what was typed.
    inv.edit();
    inv.fieldByName("Item").setAsString("Lantern");
    inv.fieldByName("Weight").setAsString("2");
    inv.post();
    EXPECT_EQ(file.scalar("SELECT Weight FROM Inventory WHERE Item = 'Lantern'"), "2");
    // On an empty detail, edit starts a record with the master's name.
    party.roster.next();
    // Brynn has no items, so edit starts an Insert whose Name is taken from the roster.
    inv.edit();
    EXPECT_EQ(inv.state(), DatasetState::Insert);
    inv.fieldByName("Item").setAsString("Dagger");
    inv.post();
    EXPECT_EQ(file.scalar("SELECT Name FROM Inventory WHERE Item = 'Dagger'"), "Brynn");
}

// The names include quotes, SQL text, semicolons, non-ASCII text and 255 characters. Each must
// come back byte for byte, and the int limits must round-trip. The final count of 3 shows that no
// row was added or lost.
TEST_F(PartyDatasets, TextsAndExtremeNumbersAreStoredAsTyped)
{
    const std::string names[] = {
        "O'Brien \"the Bold\"",
        "Robert'); DROP TABLE Table1;--",
        "a;b;c",
        "Ærwyn Þórsdóttir",
        "鈴木",
        std::string(255, 'z'),
        " spaced ",
        "",
    };
    auto& r = party.roster;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        r.edit();
        r.fieldByName("Name").setAsString(name);
        r.fieldByName("CurHP").setAsInteger(std::numeric_limits<int>::min());
        r.fieldByName("TotalHP").setAsInteger(std::numeric_limits<int>::max());
        r.post();
        EXPECT_EQ(file.rows("SELECT Name, CurHP, TotalHP FROM Table1 WHERE ID = 1"),
                  (std::vector<std::vector<std::string>>{{name, "-2147483648", "2147483647"}}));
        EXPECT_EQ(roster("Name"), name);
    }
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "3");
}

struct SchemaCase {
    const char* what;
    const char* change; // SQL applied to a good party file before it is opened
    const char* message;
    int opened; // how many of the four datasets opened before the failure
};

// The cases follow the opening order: roster, coin totals, items, item weight. opened is the
// number of datasets left active.
const SchemaCase schemaCases[] = {
    {"no roster table", "DROP VIEW SumMoney; DROP TABLE Table1", "no such table: Table1", 0},
    {"roster lacks a column", "ALTER TABLE Table1 DROP COLUMN UsedDailyItem",
     "ADOTable1: Field 'UsedDailyItem' not found", 0},
    {"a column of the wrong type",
     "DROP VIEW SumMoney; ALTER TABLE Table1 RENAME TO Old; CREATE TABLE Table1 AS SELECT * FROM "
     "Old; "
     "ALTER TABLE Table1 DROP COLUMN CurHP; ALTER TABLE Table1 ADD COLUMN CurHP TEXT",
     "ADOTable1: Type mismatch for field 'CurHP', expecting: Integer actual: WideString", 0},
    {"no money query", "DROP VIEW SumMoney", "no such table: SumMoney", 1},
    {"money query lacks a total",
     "DROP VIEW SumMoney; CREATE VIEW SumMoney AS SELECT total(cp) AS \"Sum-cp\" FROM Table1",
     "ADOTable2: Field 'Sum-sp' not found", 1},
    {"no inventory", "DROP VIEW Weight; DROP TABLE Inventory", "no such table: Inventory", 2},
    {"no weight query", "DROP VIEW Weight", "no such table: Weight", 3},
    {"weight names of the wrong type",
     "DROP VIEW Weight; CREATE VIEW Weight AS SELECT total(Weight) AS SumWeight, ID AS Name FROM "
     "Inventory",
     "ADOTable4: Type mismatch for field 'Name', expecting: WideString actual: Integer", 3},
};

// Each case gets a fresh file. Comparing the bytes before and after checks that a failed openAll
// writes nothing.
TEST(PartySchema, EachMissingPieceStopsTheOpeningWhereItIsNeeded)
{
    for (const SchemaCase& c : schemaCases) {
        SCOPED_TRACE(c.what);
        PartyFile file;
        file.sql(c.change);
        const std::string before = file.bytes();
        store::PartyStore party;
        party.connection.open(file.path());
        EXPECT_EQ(errorOf([&] { party.openAll(); }), c.message);
        const bool open[] = {party.roster.active(), party.coinTotals.active(), party.items.active(),
                             party.itemWeight.active()};
        // Dataset i+1 must be active exactly when i is below the case's opened count.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(open[i], i < c.opened) << "dataset " << i + 1;
        party.connection.close();
        EXPECT_EQ(file.bytes(), before);
    }
}

} // namespace
