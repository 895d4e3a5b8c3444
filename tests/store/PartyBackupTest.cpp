// A backup made through the engine: always a whole party, after a crash, while another program
// holds changes in an old log, or while another program writes; never over an existing file.
#include "store/PartyBackup.h"
#include "store/PartyStore.h"
#include "tests/support/CrashedStep.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using testing_support::errorOf;
using testing_support::PartyBuilder;
using testing_support::PartyFile;
using testing_support::scalarOf;
namespace fs = std::filesystem;

PartyBuilder threeHundred()
{
    PartyBuilder party;
    for (int i = 1; i <= 300; ++i)
        party.pc("Hero " + std::to_string(i)).hp(30, 40);
    return party;
}

TEST(PartyBackup, ABackupAfterACrashMidStepHoldsThePartyAsBeforeTheStep)
{
    PartyFile file;
    threeHundred().writeTo(file);
    const std::string before = file.contents();
    testing_support::leaveStepInterrupted(file.path(), "UPDATE Table1 SET CurHP = 1");
    // The file alone holds part of the step.
    const fs::path alone = file.folder() / "alone" / "Mirel.mdb";
    fs::create_directory(alone.parent_path());
    fs::copy_file(file.path(), alone);
    ASSERT_NE(scalarOf(alone, "SELECT count(*) FROM Table1 WHERE CurHP = 30"), "300");

    const fs::path copy = file.folder() / "backup.mdb";
    store::backUpPartyFile(file.path(), copy.string());
    EXPECT_EQ(scalarOf(copy, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(scalarOf(copy, "SELECT count(*) FROM Table1 WHERE CurHP = 30"), "300");
    EXPECT_EQ(scalarOf(copy, "PRAGMA journal_mode"), "delete");
    EXPECT_FALSE(fs::exists(copy.string() + "-journal"));
    // The party file itself was put right on the way, as the program's next start would.
    EXPECT_FALSE(fs::exists(file.path() + "-journal"));
    EXPECT_EQ(file.contents(), before);
}

TEST(PartyBackup, ABackupHoldsTheChangesAnOldLogKeepsBesideTheFile)
{
    PartyFile file;
    PartyBuilder{}.pc("Aldric").hp(30, 0).writeTo(file);
    file.sql("PRAGMA journal_mode=WAL");
    // Another program keeps its change in the log and the log beside the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_autocheckpoint=0; UPDATE Table1 SET CurHP = 17",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_GT(fs::file_size(file.path() + "-wal"), 0u);
    const fs::path copy = file.folder() / "backup.mdb";
    store::backUpPartyFile(file.path(), copy.string());
    sqlite3_close(other);
    // The copy alone, with nothing beside it, is the party with the change, on a rollback
    // journal like every party file of the program.
    const fs::path alone = file.folder() / "alone";
    fs::create_directory(alone);
    fs::copy_file(copy, alone / "Mirel.mdb");
    EXPECT_EQ(scalarOf(alone / "Mirel.mdb", "SELECT CurHP FROM Table1"), "17");
    EXPECT_EQ(scalarOf(alone / "Mirel.mdb", "PRAGMA journal_mode"), "delete");
}

// A backup taken while another program writes the party step after step holds the party as it
// stood between two steps, never in the middle of one.
TEST(PartyBackup, ABackupWhileAnotherProgramWritesHoldsAWholeStep)
{
    PartyFile file;
    threeHundred().writeTo(file);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.path().c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        // Every step sets every record to the same new value; steps follow each other closely.
        for (int step = 1; !done; ++step) {
            sqlite3_exec(db, ("UPDATE Table1 SET CurHP = " + std::to_string(step % 1000)).c_str(),
                         nullptr, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sqlite3_close(db);
    });
    for (int i = 0; i < 6; ++i) {
        const fs::path copy = file.folder() / ("backup" + std::to_string(i) + ".mdb");
        EXPECT_EQ(errorOf([&] { store::backUpPartyFile(file.path(), copy.string()); }), "no error");
        EXPECT_EQ(scalarOf(copy, "SELECT count(DISTINCT CurHP) FROM Table1"), "1");
    }
    done = true;
    writer.join();
}

TEST(PartyBackup, AnExistingFileIsNeverOverwrittenAndAMissingPartyIsSaidSo)
{
    PartyFile file;
    const fs::path copy = file.folder() / "notes.mdb";
    std::ofstream(copy) << "my notes";
    EXPECT_EQ(errorOf([&] { store::backUpPartyFile(file.path(), copy.string()); }),
              "'" + copy.string() + "' already exists; a backup is never overwritten");
    EXPECT_EQ(testing_support::errorOf([&] {
                  store::backUpPartyFile((file.folder() / "none.mdb").string(),
                                         (file.folder() / "b.mdb").string());
              }),
              "Could not find file '" + (file.folder() / "none.mdb").string() + "'.");
    // Nothing left beside them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.folder()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Mirel.mdb", "notes.mdb"}));
}

} // namespace
