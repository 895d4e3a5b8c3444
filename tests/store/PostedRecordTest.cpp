#include "store/ConnectionString.h"
#include "store/Dataset.h"
#include "store/Error.h"
#include "store/History.h"
#include "store/HistoryStep.h"
#include "store/PartyStore.h"
#include "store/Statement.h"
#include "store/Transaction.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using store::Decimal;
using store::Value;
using testing_support::errorOf;
using testing_support::PartyBuilder;
using testing_support::PartyFile;

// Every field of the dataset's current record, each value with its kind.
std::vector<std::string> recordOf(store::Dataset& d)
{
    std::vector<std::string> fields;
    for (int i = 0; i < d.fieldCount(); ++i) {
        const store::Field f = d.field(i);
        const Value v = f.value();
        fields.push_back(f.name() + "=" + std::to_string(static_cast<int>(v.type())) + ":" +
                         (v.isNull() ? "null" : v.toString()));
    }
    return fields;
}

// The same record as a dataset opened afresh on the file reads it.
std::vector<std::string> recordReadAfresh(store::Connection& connection, const std::string& table)
{
    store::Dataset again(connection, "Again");
    again.setTable(table);
    again.open();
    return recordOf(again);
}

// After a post the record holds what the file holds, whatever the column makes of the value
// written and whatever else the file does to the row; and undoing the post gives the file
// back exactly as it was, where the history can keep the table's changes (not where it
// computes a column).
TEST(PostedRecord, HoldsWhatTheFileHoldsForEveryKindOfColumn)
{
    struct Case {
        const char* name;
        const char* column;
        Value value;
        const char* schema; // more of the file, made before the record is read
    };
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"a whole number", "n", Value(7), ""},
        {"nothing", "n", Value(), ""},
        {"a whole decimal", "x", Value(Decimal::fromInteger(3)), ""},
        {"a decimal with a fraction", "x", Value(*Decimal::parse("2.5")), ""},
        {"a real number that is whole", "r", Value(3.0), ""},
        {"a real number", "r", Value(0.1), ""},
        {"a real number that is not a number", "r", Value(notANumber), ""},
        {"a text of digits", "t", Value(std::string("12")), ""},
        {"a text of letters", "v", Value(std::string("\xc3\x86rin")), ""},
        {"a boolean", "bo", Value(true), ""},
        {"a whole number into a column of any kind", "a", Value(9), ""},
        {"a column a trigger follows", "n", Value(7),
         "CREATE TRIGGER twice AFTER UPDATE OF n ON Odd BEGIN "
         "UPDATE Odd SET n2 = NEW.n * 2 WHERE rowid = NEW.rowid; END"},
        {"a row a trigger changes first", "n", Value(7),
         "CREATE TRIGGER first BEFORE UPDATE ON Odd BEGIN "
         "UPDATE Odd SET t = 'seen' WHERE rowid = OLD.rowid; END"},
        {"a table with a computed column", "n", Value(7),
         "ALTER TABLE Odd ADD COLUMN g INTEGER GENERATED ALWAYS AS (n * 3) VIRTUAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartyFile file;
        file.sql("CREATE TABLE Odd (n INTEGER, n2 INTEGER, x NUMERIC, r REAL, t TEXT, "
                 "v VARCHAR(20), bo BOOLEAN, a, id INTEGER PRIMARY KEY);"
                 "INSERT INTO Odd (n, n2, x, r, t, v, bo, a) "
                 "VALUES (1, 0, 1.5, 2.25, 'one', 'Aldric', 0, 'any');");
        if (*c.schema) file.sql(c.schema);
        store::PartyStore party;
        file.open(party);
        store::Dataset odd(party.connection, "Odd");
        odd.setTable("Odd");
        odd.open();
        const std::string before = file.rows("SELECT quote(n), quote(n2), quote(x), quote(r), "
                                             "quote(t), quote(v), quote(bo), quote(a) FROM Odd")
                                       .front()
                                       .front();
        {
            store::HistoryStep step(party.history, "Change");
            odd.edit();
            odd.fieldByName(c.column).setValue(c.value);
            odd.post();
        }
        EXPECT_EQ(recordOf(odd), recordReadAfresh(party.connection, "Odd"));
        if (std::string(c.schema).find("GENERATED") != std::string::npos) {
            EXPECT_TRUE(party.history.steps().back().unkept);
            EXPECT_FALSE(party.history.canUndo());
            continue;
        }
        ASSERT_TRUE(party.history.canUndo());
        party.history.undo();
        EXPECT_EQ(file.rows("SELECT quote(n), quote(n2), quote(x), quote(r), quote(t), "
                            "quote(v), quote(bo), quote(a) FROM Odd")
                      .front()
                      .front(),
                  before);
    }
}

// A file that keeps its texts in two bytes a character gives them back as they were written.
TEST(PostedRecord, ATextPostedIntoAFileOfTwoByteTextsIsReadBackAsTheFileHoldsIt)
{
    testing_support::TempFolder folder;
    const std::string path = (folder.path() / "Mirel.mdb").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA encoding = 'UTF-16le'; CREATE TABLE Odd (t TEXT);"
                           "INSERT INTO Odd VALUES ('one')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    store::Connection connection;
    connection.open(
        store::partyFileOf(store::connectionStringFor((folder.path() / "Tavrix").string())));
    store::Dataset odd(connection, "Odd");
    odd.setTable("Odd");
    odd.open();
    odd.edit();
    odd.fieldByName("t").setAsString("\xc3\x86rin \xe2\x80\x94 \xf0\x9f\x90\x89");
    odd.post();
    EXPECT_EQ(recordOf(odd), recordReadAfresh(connection, "Odd"));
    EXPECT_EQ(odd.fieldByName("t").asString(), "\xc3\x86rin \xe2\x80\x94 \xf0\x9f\x90\x89");
}

class PostAfterOwnWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        PartyBuilder{}.pc("Aldric").hp(30, 40).temp(5).with("AC", 17).writeTo(file);
        file.open(party);
    }
    void runStatement(const std::string& sql)
    {
        store::Statement s(party.connection, "ADOQuery1");
        s.setSql(sql);
        s.execute();
    }
    void post(const char* field, int value)
    {
        party.roster.edit();
        party.roster.fieldByName(field).setAsInteger(value);
        party.roster.post();
    }
    std::string conflict() const
    {
        return "ADOTable1: The record was changed or deleted by another program since it was "
               "read, so this change was not saved; press F5 (Reload) or Esc in the roster to "
               "drop it and read the record again";
    }

    PartyFile file;
    store::PartyStore party;
};

// The program's own statements change the file behind the roster's back as another program
// would: a post of a field a statement changed is refused, and a post of another field reads
// the record back with the statement's change.
TEST_F(PostAfterOwnWrites, AStatementsChangeIsNeverOverwrittenAndIsReadBack)
{
    post("CurHP", 28); // the roster's own post first: the file is then as the roster read it
    runStatement("UPDATE Table1 SET CurHP = 1, AC = 19 WHERE Name = 'Aldric'");
    EXPECT_EQ(errorOf([&] { post("CurHP", 5); }), conflict());
    party.roster.cancel();
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1"), "1");
    post("TempHP", 0);
    EXPECT_EQ(party.roster.fieldByName("AC").asInteger(), 19);
    EXPECT_EQ(party.roster.fieldByName("CurHP").asInteger(), 1);
}

// A post taken back with the savepoint around it leaves the file as it was: the roster's next
// post reads the record back rather than trusting what it showed.
TEST_F(PostAfterOwnWrites, APostTakenBackIsNotTrustedAfterwards)
{
    {
        store::Transaction step(party.connection);
        {
            store::Transaction inner(party.connection);
            post("CurHP", 20);
        } // never committed: taken back
        step.commit();
    }
    EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1"), "30");
    post("TempHP", 0);
    EXPECT_EQ(party.roster.fieldByName("CurHP").asInteger(), 30);
    EXPECT_EQ(file.scalar("SELECT TempHP FROM Table1"), "0");
}

} // namespace
