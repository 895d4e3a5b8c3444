// Rows of a table with an integer key, read as the engine stores them and written back only
// where they changed, and only while the file still holds what was read.
#include "store/KeyedTable.h"

#include "store/Connection.h"
#include "store/Transaction.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

namespace {

using store::Cell;
using store::Cells;
using store::KeyedTable;
using store::RowWrite;
using testing_support::errorOf;
using testing_support::PartyFile;

using Rows = std::vector<std::vector<std::string>>;

// writeRows refuses with exactly this text. Its leading "A note" is the label given as the table's
// third argument below.
const char* const refusal =
    "A note was changed by another program since it was read, so nothing of this step was saved";

class KeyedTables : public testing::Test {
protected:
    void SetUp() override { makeNotes(); }
    // The notes as they were, read again.
    void reset()
    {
        // The connection is closed before the tables are dropped; makeNotes then opens it again
        // and reads the notes, so each case starts from rows freshly read.
        connection.close();
        file.sql("DROP TABLE Notes; DROP TABLE Updated");
        makeNotes();
    }
    void makeNotes()
    {
        // Amount has no declared type, so the engine keeps each value as given: 13 as an integer,
        // a real, a text, and a two-byte blob on row 7. The UPDATE OF triggers fire whenever an
        // update names that column, even with the same value, so Updated records which columns
        // each write set.
        file.sql("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Text TEXT, Amount);"
                 "INSERT INTO Notes VALUES (1, 'rope', 13), (2, 'torch', 13.0), (3, 'oil', '13'),"
                 " (7, NULL, x'00ff');"
                 // Which columns each update names, as the engine runs it.
                 "CREATE TABLE Updated (Note INTEGER, Columns TEXT);"
                 "CREATE TRIGGER TextUpdated AFTER UPDATE OF Text ON Notes BEGIN "
                 "INSERT INTO Updated VALUES (new.ID, 'Text'); END;"
                 "CREATE TRIGGER AmountUpdated AFTER UPDATE OF Amount ON Notes BEGIN "
                 "INSERT INTO Updated VALUES (new.ID, 'Amount'); END;");
        connection.open(file.path());
        store::readTables(connection, {&notes});
    }
    std::string notesInFile() const
    {
        std::string out;
        // quote() shows each value's storage class, so 13, 13.0 and '13' stay distinct in the text
        // compared below.
        for (const auto& row : file.rows("SELECT ID, quote(Text), quote(Amount) FROM Notes"))
            out += row[0] + ":" + row[1] + "," + row[2] + " ";
        return out;
    }

    PartyFile file;
    store::Connection connection;
    // Notes is read with the columns Text and Amount in this order; each row's cells follow that
    // order.
    KeyedTable notes{"Notes", {"Text", "Amount"}, "A note"};
};

TEST_F(KeyedTables, ReadEveryRowAsTheEngineStoresIt)
{
    ASSERT_EQ(notes.rows().size(), 4u);
    EXPECT_EQ(*notes.row(1), (Cells{std::string("rope"), std::int64_t{13}}));
    EXPECT_EQ(*notes.row(2), (Cells{std::string("torch"), 13.0}));
    EXPECT_EQ(*notes.row(3), (Cells{std::string("oil"), std::string("13")}));
    // The blob is built with an explicit length of 2 so its leading zero byte is kept; Cell()
    // stands for NULL.
    EXPECT_EQ(*notes.row(7), (Cells{Cell(), store::Blob{std::string("\0\xff", 2)}}));
    EXPECT_EQ(notes.row(4), nullptr);
    // Rows are kept by key, and a key with no row, such as 4, gives a null pointer.
    EXPECT_EQ(notes.rows().begin()->first, 1);
}

// A column another program renamed or dropped is named, not read as a text of its own name
// (which the engine gives for a name in double quotes it does not know); a missing table is
// the engine's to say.
TEST_F(KeyedTables, AColumnTheFileLacksIsRefusedByName)
{
    const struct {
        const char* label;
        const char* otherProgram;
        const char* error;
    } cases[] = {
        {"a column renamed", "ALTER TABLE Notes RENAME COLUMN Amount TO Count",
         "The party file's table Notes has no column Amount (another program changed it), so "
         "its rows cannot be read"},
        {"a column dropped", "ALTER TABLE Notes DROP COLUMN Text",
         "The party file's table Notes has no column Text (another program changed it), so its "
         "rows cannot be read"},
        {"a column of another case", "ALTER TABLE Notes RENAME COLUMN Amount TO AMOUNT",
         "no error"},
    };
    // In the last case the read succeeds, since the engine matches column names without regard to
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reset();
        file.sql(c.otherProgram);
        EXPECT_EQ(errorOf([&] { store::readTables(connection, {&notes}); }), c.error);
        // Whether a read fails or succeeds, the table never ends up with its rows lost.
        EXPECT_EQ(notes.rows().size(), 4u) << "the rows read before stay, or are read again";
    }
    reset();
    file.sql("DROP TABLE Notes");
    // A missing table only has to raise some error; its text is left to the engine.
    EXPECT_NE(errorOf([&] { store::readTables(connection, {&notes}); }), "no error");
}

TEST_F(KeyedTables, WriteOnlyTheColumnsThatDifferAndKeepWhatTheyWrote)
{
    // Row 1 changes only its Amount, from 13 to 12. Row 2 is written with what it already holds,
    // row 3 is deleted, and 9 is a new key. Deleting key 8, which has no row, raises nothing.
    store::writeRows(connection, {
                                     {&notes, 1, Cells{std::string("rope"), std::int64_t{12}}},
                                     {&notes, 2, Cells{std::string("torch"), 13.0}}, // the same
                                     {&notes, 3, std::nullopt},
                                     {&notes, 9, Cells{std::string("chalk"), Cell()}},
                                     {&notes, 8, std::nullopt}, // none to delete
                                 });
    EXPECT_EQ(notesInFile(), "1:'rope',12 2:'torch',13.0 7:NULL,X'00FF' 9:'chalk',NULL ");
    // Only row 1 was updated, and only its Amount was named: row 2 got no update at all, and the
    // insert fires no update trigger.
    EXPECT_EQ(file.rows("SELECT Note, Columns FROM Updated"), (Rows{{"1", "Amount"}}));
    // The keys left are 1, 2, 7 and 9: row 3 went and row 9 came.
    ASSERT_EQ(notes.rows().size(), 4u);
    EXPECT_EQ(*notes.row(1), (Cells{std::string("rope"), std::int64_t{12}}));
    EXPECT_EQ(*notes.row(9), (Cells{std::string("chalk"), Cell()}));
    EXPECT_EQ(notes.row(3), nullptr);
    // What the table keeps is what the file holds, in key order, whatever order the rows were
    // written in: the next writes go ahead on it.
    store::writeRows(connection, {
                                     {&notes, 9, Cells{std::string("chalk"), std::int64_t{1}}},
                                     {&notes, 0, Cells{std::string("map"), Cell()}},
                                     {&notes, 2, std::nullopt},
                                     {&notes, 5, Cells{std::string("tent"), std::int64_t{2}}},
                                     {&notes, 7, Cells{std::string("lamp"), Cell()}},
                                 });
    EXPECT_EQ(notesInFile(), "0:'map',NULL 1:'rope',12 5:'tent',2 7:'lamp',NULL 9:'chalk',1 ");
    std::vector<std::int64_t> keys;
    for (const auto& [key, cells] : notes.rows())
        keys.push_back(key);
    // The rows come back in key order 0, 1, 5, 7, 9, though they were written as 9, 0, 2, 5, 7.
    // Key 0 is a valid key like any other.
    EXPECT_EQ(keys, (std::vector<std::int64_t>{0, 1, 5, 7, 9}));
    store::writeRows(connection, {{&notes, 0, std::nullopt},
                                  {&notes, 5, Cells{std::string("tent"), std::int64_t{3}}}});
    EXPECT_EQ(notesInFile(), "1:'rope',12 5:'tent',3 7:'lamp',NULL 9:'chalk',1 ");
}

TEST_F(KeyedTables, ARowAnotherProgramChangedRefusesEveryWriteAndWritesNone)
{
    // Every case below touches row 2, row 3 or the new key 9, all named in this batch.
    const std::vector<RowWrite> writes = {
        {&notes, 1, Cells{std::string("rope"), std::int64_t{12}}},
        {&notes, 2, Cells{std::string("torch, lit"), 13.0}},
        {&notes, 3, std::nullopt},
        {&notes, 9, Cells{std::string("chalk"), Cell()}},
    };
    const struct {
        const char* label;
        const char* otherProgram;
    } cases[] = {
        {"a column written changed", "UPDATE Notes SET Text = 'torch, spent' WHERE ID = 2"},
        {"another column of a row written changed", "UPDATE Notes SET Amount = 14 WHERE ID = 2"},
        {"a row written deleted", "DELETE FROM Notes WHERE ID = 2"},
        {"a row to delete changed", "UPDATE Notes SET Text = 'lamp oil' WHERE ID = 3"},
        {"a row to delete deleted", "DELETE FROM Notes WHERE ID = 3"},
        {"a row of the new key added", "INSERT INTO Notes VALUES (9, 'slate', 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reset();
        file.sql(c.otherProgram);
        // The bytes are taken after the other program's change, so the comparison sees only what
        // writeRows might do.
        const std::string bytes = file.bytes();
        const auto kept = notes.rows();
        // Changing Amount of row 2 also refuses, though the batch writes only Text there, so each
        // written row is checked whole against what was read.
        EXPECT_EQ(errorOf([&] { store::writeRows(connection, writes); }), refusal);
        EXPECT_EQ(file.bytes(), bytes) << "nothing of the writes in the file";
        EXPECT_EQ(notes.rows(), kept) << "the table keeps what was read";
    }
}

TEST_F(KeyedTables, AChangeOfAnotherRowIsNeitherRefusedNorOverwritten)
{
    file.sql("UPDATE Notes SET Text = 'rope, knotted' WHERE ID = 1; DELETE FROM Notes WHERE ID = 7;"
             "INSERT INTO Notes VALUES (5, 'map', 1)");
    store::writeRows(connection, {{&notes, 2, Cells{std::string("torch, lit"), 13.0}}});
    // Row 1's new text, the loss of row 7 and the new row 5 all stay, since the batch neither
    // wrote nor deleted those keys.
    EXPECT_EQ(notesInFile(), "1:'rope, knotted',13 2:'torch, lit',13.0 3:'oil','13' 5:'map',1 ");
}

TEST_F(KeyedTables, InsideTheCallersStepTheyAreWholeWithIt)
{
    {
        store::Transaction step(connection);
        connection.exec("INSERT INTO Updated VALUES (0, 'the caller')");
        // writeRows runs inside the caller's open transaction, so its deletion and the caller's
        // insert are committed together.
        store::writeRows(connection, {{&notes, 7, std::nullopt}});
        step.commit();
    }
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Updated WHERE Columns = 'the caller'"), "1");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Notes WHERE ID = 7"), "0");

    // Row 1 is changed behind the table's back, so the write below is refused.
    file.sql("UPDATE Notes SET Text = 'frayed rope' WHERE ID = 1");
    const std::string before = file.bytes();
    {
        store::Transaction step(connection);
        // The caller's other write comes first; the refusal ends the step uncommitted.
        connection.exec("INSERT INTO Updated VALUES (0, 'the caller again')");
        EXPECT_EQ(
            errorOf([&] {
                store::writeRows(connection, {{&notes, 1, Cells{std::string("rope"), Cell()}}});
            }),
            refusal);
    }
    // The step ends without commit, and the test expects the caller's earlier insert to be gone
    // along with everything writeRows tried.
    EXPECT_EQ(file.bytes(), before);
}

TEST_F(KeyedTables, NothingToWriteTakesNoLockAndWritesNothing)
{
    const std::string bytes = file.bytes();
    // Row 1 is written with exactly what it holds, and key 4 has no row to delete, so nothing
    // needs writing.
    store::writeRows(connection, {{&notes, 1, *notes.row(1)}, {&notes, 4, std::nullopt}});
    // No transaction is left open after the call, and the file's bytes do not change.
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(file.bytes(), bytes);
}

} // namespace
