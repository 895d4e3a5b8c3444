/*
 * Checks store::Statement, which runs SQL text holding :name parameters against the party file's
 * connection and binds a value to each parameter by name. Each test opens a fresh PartyFile into a
 * PartyStore, builds a Statement on party.connection, sets its SQL, fills parameters through
 * paramByName and calls execute. The results are checked with the fixture's own queries on the
 * file, so the store's datasets play no part in what is read back. The free functions
 * parameterNames and engineText are tested on text alone.
 */
#include "store/Statement.h"

#include "store/Error.h"
#include "store/PartyStore.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

namespace {

using store::Value;
using testing_support::PartyBuilder;
using testing_support::PartyFile;

// The two-line insert the character dialog runs.
const char* const insertText =
    "INSERT INTO Table1 ( Name, TotalHP, CurHP, Initiative, AC, Ref, Fort, Will, PC )\n"
    "                     VALUES (:Name, :TotalHP, :CurHP, :Initiative, :AC, :Ref, :Fort, :Will, "
    ":PC );";

TEST(Statement, FindsTheNamedParametersInTextOrder)
{
    EXPECT_EQ(store::parameterNames(insertText),
              (std::vector<std::string>{"Name", "TotalHP", "CurHP", "Initiative", "AC", "Ref",
                                        "Fort", "Will", "PC"}));
    // A name inside a quoted string or after a -- comment is not a parameter, so only b and ID are
    // found, in the order they appear.
    EXPECT_EQ(
        store::parameterNames("UPDATE T SET a = ':notme', b = :b -- :comment\nWHERE (T.ID=:ID);"),
        (std::vector<std::string>{"b", "ID"}));
}

TEST(Statement, RunsPreparedOnceWithNewValuesEachTime)
{
    PartyFile file;
    store::PartyStore party;
    file.open(party);
    store::Statement insert(party.connection, "ADOQuery1");
    insert.setSql(insertText);
    // The loop runs the one prepared statement three times, and each pass sets every parameter
    // again before execute.
    insert.setPrepared(true);
    for (int n = 1; n <= 3; ++n) {
        insert.paramByName("Name").setValue("Goblin." + std::to_string(n));
        for (const char* p : {"TotalHP", "CurHP"})
            insert.paramByName(p).setValue(Value(20 + n));
        for (const char* p : {"Initiative", "AC", "Ref", "Fort", "Will"})
            insert.paramByName(p).setValue(Value(n));
        insert.paramByName("PC").setValue(false);
        insert.execute();
    }
    // TempHP and Dying never appear in the insert, yet each row reads 0 for them.
    EXPECT_EQ(
        file.rows(
            "SELECT Name, TotalHP, CurHP, Initiative, PC, TempHP, Dying FROM Table1 ORDER BY ID"),
        (std::vector<std::vector<std::string>>{{"Goblin.1", "21", "21", "1", "0", "0", "0"},
                                               {"Goblin.2", "22", "22", "2", "0", "0", "0"},
                                               {"Goblin.3", "23", "23", "3", "0", "0", "0"}}));
    // No dataset sees the change until it is reopened.
    EXPECT_TRUE(party.roster.isEmpty());
    // The roster was read before the inserts and stays empty; only a reopen reads the three new
    // rows.
    party.roster.reopen();
    EXPECT_EQ(party.roster.recordCount(), 3);
}

TEST(Statement, ValuesAreBoundNeverSpliced)
{
    PartyFile file;
    store::PartyStore party;
    file.open(party);
    store::Statement insert(party.connection, "ADOQuery1");
    insert.setSql(insertText);
    // The name closes the quote and adds a DELETE, but because it is bound it is stored whole.
    // TotalHP is never set and comes back NULL.
    const std::string name = "x', 0, 0, 0, 0, 0, 0, 0, 1); DELETE FROM Table1; --";
    insert.paramByName("name").setValue(name); // names are found whatever their case
    insert.execute();
    EXPECT_EQ(file.rows("SELECT Name, TotalHP FROM Table1"),
              (std::vector<std::vector<std::string>>{{name, "NULL"}}));
}

TEST(Statement, AParameterWrittenInTwoCasesIsBoundEverywhere)
{
    PartyFile file;
    store::PartyStore party;
    file.open(party);
    store::Statement insert(party.connection, "ADOQuery1");
    // :HP and :hp are one parameter, so setting HP once fills both TotalHP and CurHP with 30.
    insert.setSql("INSERT INTO Table1 (Name, TotalHP, CurHP) VALUES (:Name, :HP, :hp)");
    insert.paramByName("Name").setValue("Aldric");
    insert.paramByName("HP").setValue(Value(30));
    insert.execute();
    EXPECT_EQ(file.rows("SELECT TotalHP, CurHP FROM Table1"),
              (std::vector<std::vector<std::string>>{{"30", "30"}}));
}

// The character dialog's update names its table before every assigned column.
TEST(Statement, RunsAnUpdateWithQualifiedColumns)
{
    PartyFile file;
    PartyBuilder{}
        .character("Kara")
        .with("TotalHP", 20)
        .character("Other")
        .with("TotalHP", 5)
        .writeTo(file);
    store::PartyStore party;
    file.open(party);
    store::Statement update(party.connection, "ADOQuery2");
    update.setSql(
        "UPDATE Table1 SET Table1.Name = :Name, Table1.TotalHP = :TotalHP, Table1.CurHP = :CurHP\n"
        "WHERE (Table1.ID=:ID);");
    // The value looks like an assignment but is stored as plain text in Name.
    update.paramByName("Name").setValue("Table1.Name = 'x'");
    update.paramByName("TotalHP").setValue(Value(31));
    update.paramByName("CurHP").setValue(Value(31));
    update.paramByName("ID").setValue(Value(1));
    update.execute();
    // Other's CurHP reads 0 because the builder set only its TotalHP, and the update with ID 1
    // leaves the row alone.
    EXPECT_EQ(file.rows("SELECT Name, TotalHP, CurHP FROM Table1 ORDER BY ID"),
              (std::vector<std::vector<std::string>>{{"Table1.Name = 'x'", "31", "31"},
                                                     {"Other", "5", "0"}}));
    // engineText drops the Table1. prefix before each assigned column but keeps it in the WHERE
    // clause, and it passes the insert through unchanged.
    EXPECT_EQ(
        store::engineText(
            "UPDATE Table1 SET Table1.Name = :Name, Table1.Will = :Will\nWHERE (Table1.ID=:ID);"),
        "UPDATE Table1 SET Name = :Name, Will = :Will\nWHERE (Table1.ID=:ID);");
    EXPECT_EQ(store::engineText("INSERT INTO Table1 ( Name ) VALUES (:Name );"),
              "INSERT INTO Table1 ( Name ) VALUES (:Name );");
}

// A declared parameter converts what it is given to its type; the column converts once more.
TEST(Statement, DeclaredParametersConvertTheirValuesAndExecuteCountsTheRows)
{
    PartyFile file;
    store::PartyStore party;
    file.open(party);
    store::Statement insert(party.connection, "ADOQuery1");
    insert.setSql(
        "INSERT INTO Table1 (Name, TotalHP, CurHP, PC) VALUES (:Name, :TotalHP, :CurHP, :PC)");
    insert.paramByName("Name").declare(store::ValueType::String);
    insert.paramByName("TotalHP").declare(store::ValueType::String);
    insert.paramByName("CurHP").declare(store::ValueType::Integer);
    insert.paramByName("PC").declare(store::ValueType::Boolean);

    // Name is declared String, so 12 becomes the text "12". TotalHP is also String and holds
    // "-40", yet the file stores the integer -40, as the typeof query shows.
    insert.paramByName("Name").setValue(Value(12));
    insert.paramByName("TotalHP").setValue(Value(-40));
    EXPECT_EQ(insert.paramByName("TotalHP").value(), Value("-40"));
    // The Integer parameter reads " +$1F" as hex 1F, which is 31; the leading space and plus sign
    // are accepted.
    insert.paramByName("CurHP").setValue(Value(" +$1F"));
    EXPECT_EQ(insert.paramByName("CurHP").value(), Value(31));
    insert.paramByName("PC").setValue(Value(1));
    EXPECT_EQ(insert.paramByName("PC").value(), Value(true));
    EXPECT_EQ(insert.execute(), 1);

    // An empty Value stays null even on a parameter declared Integer, and the second row stores
    // NULL in CurHP.
    insert.paramByName("CurHP").setValue(Value());
    EXPECT_TRUE(insert.paramByName("CurHP").value().isNull());
    EXPECT_EQ(insert.execute(), 1);
    EXPECT_EQ(
        file.rows("SELECT typeof(Name), Name, typeof(TotalHP), TotalHP, quote(CurHP), PC "
                  "FROM Table1 ORDER BY ID"),
        (std::vector<std::vector<std::string>>{{"text", "12", "integer", "-40", "31", "1"},
                                               {"text", "12", "integer", "-40", "NULL", "1"}}));

    try {
        // A value that does not convert is refused when it is set, not when the statement runs.
        insert.paramByName("CurHP").setValue(Value("12a"));
        ADD_FAILURE();
    }
    catch (const store::Error& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }

    store::Statement update(party.connection, "ADOQuery2");
    update.setSql("UPDATE Table1 SET Table1.TotalHP = :TotalHP\nWHERE (Table1.ID=:ID);");
    update.paramByName("TotalHP").setValue(Value(5));
    update.paramByName("ID").setValue(Value(2));
    EXPECT_EQ(update.execute(), 1);
    // execute counts the rows the WHERE matches, even when the values written are the same; ID 99
    // matches no row and gives 0.
    EXPECT_EQ(update.execute(), 1); // the same values again still count the row
    update.paramByName("ID").setValue(Value(99));
    EXPECT_EQ(update.execute(), 0);
}

TEST(Statement, ErrorsLeaveNothingChanged)
{
    PartyFile file;
    store::PartyStore party;
    file.open(party);
    store::Statement update(party.connection, "ADOQuery2");
    update.setSql("UPDATE Table1 SET Table1.Name = :Name\nWHERE (Table1.ID=:ID);");
    try {
        // Looking up a name the SQL does not hold throws at once.
        update.paramByName("Mana");
        ADD_FAILURE();
    }
    catch (const store::Error& e) {
        EXPECT_STREQ(e.what(), "Parameter 'Mana' not found");
    }
    store::Statement insert(party.connection, "ADOQuery1");
    insert.setSql(insertText);
    // A 256-character name fails at execute and writes no row. One of 255 characters is stored, so
    // the table ends with exactly one row.
    insert.paramByName("Name").setValue(std::string(256, 'n'));
    EXPECT_THROW(insert.execute(), store::Error);
    insert.paramByName("Name").setValue(std::string(255, 'n'));
    insert.execute();
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "1");
}

} // namespace
