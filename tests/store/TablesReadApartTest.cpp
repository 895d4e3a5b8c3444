// Tables read on a connection of their own, on another thread, and taken by the program's
// connection only while the file stands as it stood when they were read.
#include "store/TablesReadApart.h"

#include "store/Connection.h"
#include "store/Transaction.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using store::KeyedTable;
using testing_support::PartyFile;

constexpr std::chrono::milliseconds noLimit{60'000};

class TablesReadApart : public testing::Test {
protected:
    void SetUp() override
    {
        file.sql("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Text TEXT, Amount);"
                 "INSERT INTO Notes VALUES (1, 'rope', 13), (2, 'torch', 13.0), (3, 'oil', '13'),"
                 " (7, NULL, x'00ff');"
                 "CREATE TABLE Marks (ID INTEGER PRIMARY KEY, Target INTEGER);"
                 "INSERT INTO Marks VALUES (4, 2)");
        connection.open(file.path());
    }
    // The tables as read apart on a thread of their own, and the moment they were read at.
    std::optional<store::FileMoment> readApart()
    {
        std::optional<store::FileMoment> moment;
        std::thread reader([&] {
            moment = store::readTablesApart(file.path(), {&notes, &marks}, stop, noLimit);
        });
        reader.join();
        return moment;
    }

    PartyFile file;
    store::Connection connection;
    KeyedTable notes{"Notes", {"Text", "Amount"}, "A note"};
    KeyedTable marks{"Marks", {"Target"}, "A mark"};
    std::atomic<bool> stop{false};
};

TEST_F(TablesReadApart, GivesTheRowsTheConnectionReads)
{
    const auto moment = readApart();
    ASSERT_TRUE(moment);
    KeyedTable readHere{"Notes", {"Text", "Amount"}, "A note"};
    KeyedTable marksHere{"Marks", {"Target"}, "A mark"};
    store::readTables(connection, {&readHere, &marksHere});
    // Cell for cell as the engine stores them: 13, 13.0 and '13' stay three values.
    EXPECT_EQ(notes.rows(), readHere.rows());
    EXPECT_EQ(marks.rows(), marksHere.rows());
    EXPECT_EQ(notes.rows().size(), 4u);
    EXPECT_TRUE(store::standsAt(connection, *moment));
}

TEST_F(TablesReadApart, TheFileMovedOnSinceIsNotTakenForIt)
{
    namespace fs = std::filesystem;
    const struct {
        const char* label;
        std::function<void()> change;
    } cases[] = {
        {"another program changed a row it read",
         [this] { file.sql("UPDATE Notes SET Text = 'rope!' WHERE ID = 1"); }},
        {"another program changed a table it did not read",
         [this] { file.sql("CREATE TABLE Other (x)"); }},
        {"the program itself committed",
         [this] { connection.exec("INSERT INTO Marks VALUES (5, 1)"); }},
        {"a copy of the same bytes put in its place",
         [this] {
             connection.close();
             const fs::path copy = file.folder() / "copy.mdb";
             fs::copy_file(file.path(), copy);
             fs::rename(copy, file.path());
             connection.open(file.path());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto moment = readApart();
        ASSERT_TRUE(moment);
        c.change();
        EXPECT_FALSE(store::standsAt(connection, *moment));
    }
}

TEST_F(TablesReadApart, NothingIsTakenInsideATransactionOfTheProgram)
{
    const auto moment = readApart();
    ASSERT_TRUE(moment);
    store::Transaction step(connection);
    // Not yet committed, so not in the file's header: only the open transaction knows of it.
    connection.exec("UPDATE Notes SET Text = 'lamp' WHERE ID = 3");
    EXPECT_FALSE(store::standsAt(connection, *moment));
}

TEST_F(TablesReadApart, GivesNothingWhereItCannotReadTheTablesWhole)
{
    const struct {
        const char* label;
        const char* otherProgram;
        bool stopped;
    } cases[] = {
        {"a table missing", "DROP TABLE Marks", false},
        {"a column missing", "ALTER TABLE Notes DROP COLUMN Amount", false},
        {"a file under a write-ahead log", "PRAGMA journal_mode = WAL", false},
        {"told to stop", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PartyFile other;
        other.sql("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Text TEXT, Amount);"
                  "CREATE TABLE Marks (ID INTEGER PRIMARY KEY, Target INTEGER);"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                  "INSERT INTO Notes SELECT i, 'note', i FROM n");
        other.sql(c.otherProgram);
        stop = c.stopped;
        KeyedTable fresh{"Notes", {"Text", "Amount"}, "A note"};
        EXPECT_FALSE(store::readTablesApart(other.path(), {&fresh, &marks}, stop, noLimit));
        EXPECT_TRUE(fresh.rows().empty());
        EXPECT_TRUE(marks.rows().empty());
    }
    EXPECT_FALSE(
        store::readTablesApart(file.folder().string() + "/missing.mdb", {&notes}, stop, noLimit));
}

// Read before the program's connection opens the file only where that opening needs nothing of
// the file to itself: no log to leave, no journal a crash may have left to take back.
TEST_F(TablesReadApart, ReadsBeforeAnOpeningOnlyWhereItHoldsNothingUp)
{
    const struct {
        const char* label;
        const char* sql;         // on the file
        const char* beside;      // a file of that ending put beside it
        const char* replacement; // the file's whole content put in its place
        bool reads;
    } cases[] = {
        {"a file under a rollback journal", "", nullptr, nullptr, true},
        {"a file under a write-ahead log", "PRAGMA journal_mode = WAL", nullptr, nullptr, false},
        {"a journal beside it", "", "-journal", nullptr, false},
        {"a log beside it", "", "-wal", nullptr, false},
        {"a text, no database", "", nullptr, "Aldric, 30 hit points\n", false},
        {"an empty file", "", nullptr, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PartyFile other;
        other.sql(c.sql);
        if (c.beside) std::ofstream(other.path() + c.beside) << "left by a crash";
        if (c.replacement) std::ofstream(other.path(), std::ios::trunc) << c.replacement;
        EXPECT_EQ(store::readsApartBeforeOpen(other.path()), c.reads);
    }
    EXPECT_FALSE(store::readsApartBeforeOpen(file.folder().string() + "/missing.mdb"));
    EXPECT_FALSE(store::readsApartBeforeOpen(file.folder().string()));
    // A pipe in the file's place is not opened: that would wait for something to write to it.
    const std::string pipe = file.folder().string() + "/pipe.mdb";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(store::readsApartBeforeOpen(pipe));
}

} // namespace
