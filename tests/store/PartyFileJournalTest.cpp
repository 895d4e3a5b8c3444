// The party file alone holds the party whenever an action has returned: a copy of it, taken
// then, is the whole party; nothing beside it is needed; and a file put in its place by
// another program is never written to by mistake.
#include "store/ConnectionString.h"
#include "store/PartySchema.h"
#include "store/PartyStore.h"
#include "store/Transaction.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

using testing_support::errorOf;
using testing_support::PartyBuilder;
using testing_support::PartyFile;

namespace fs = std::filesystem;

const PartyBuilder aldric = PartyBuilder{}.pc("Aldric").hp(30, 40);

// A second program holding the file open, as a sync client or a second copy of Tavrix would.
struct OtherProgram {
    sqlite3* db = nullptr;
    explicit OtherProgram(const std::string& path)
    {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        // Reading puts it on the file (and, in write-ahead-log mode, on the log).
        sqlite3_exec(db, "SELECT count(*) FROM Table1", nullptr, nullptr, nullptr);
    }
    ~OtherProgram() { sqlite3_close(db); }
};

void damage(store::PartyStore& party, int curHP)
{
    party.roster.edit();
    party.roster.fieldByName("CurHP").setAsInteger(curHP);
    party.roster.post();
}

// What a copy of the file alone holds: opened by itself, with nothing beside it.
std::string curHPOfCopy(const PartyFile& file, const fs::path& copy)
{
    fs::copy_file(file.path(), copy, fs::copy_options::overwrite_existing);
    return testing_support::scalarOf(copy, "SELECT CurHP FROM Table1");
}

TEST(PartyFileJournal, NewFilesKeepARollbackJournalWithEveryCommitFlushed)
{
    PartyFile file;
    EXPECT_EQ(file.scalar("PRAGMA journal_mode"), "delete");
    aldric.writeTo(file);
    store::PartyStore party;
    file.open(party);
    EXPECT_FALSE(party.connection.keepsLog());
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(party.connection.handle(), "PRAGMA synchronous", -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3); // EXTRA
    sqlite3_finalize(stmt);
}

// Copy only Mirel.mdb while the program runs, delete whatever lies beside it: after every
// action the file alone holds the change.
TEST(PartyFileJournal, TheFileAloneHoldsEveryCommittedChange)
{
    struct Case {
        const char* label;
        bool madeWithLog;      // an older version's file, in write-ahead-log mode
        bool otherProgramOpen; // another program has it open when Tavrix starts
    };
    const Case cases[] = {
        {"new file", false, false},
        {"old file switched at start", true, false},
        {"old file kept in log mode while another program has it open", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PartyFile file;
        aldric.writeTo(file);
        if (c.madeWithLog) file.sql("PRAGMA journal_mode=WAL");
        std::optional<OtherProgram> other;
        if (c.otherProgramOpen) other.emplace(file.path());
        store::PartyStore party;
        file.open(party);
        EXPECT_EQ(party.connection.keepsLog(), c.otherProgramOpen);
        if (c.madeWithLog && !c.otherProgramOpen) {
            EXPECT_EQ(file.scalar("PRAGMA journal_mode"), "delete");
            EXPECT_FALSE(fs::exists(file.path() + "-wal"));
        }
        damage(party, 21);
        EXPECT_EQ(curHPOfCopy(file, file.folder() / "copy.mdb"), "21");
        damage(party, 12);
        EXPECT_EQ(curHPOfCopy(file, file.folder() / "copy.mdb"), "12");
        EXPECT_FALSE(fs::exists(file.path() + "-journal"));
        // The side files deleted and the program gone without closing: nothing is lost.
        other.reset();
        std::error_code ec;
        fs::remove(file.path() + "-wal", ec);
        fs::remove(file.path() + "-shm", ec);
        EXPECT_EQ(curHPOfCopy(file, file.folder() / "copy2.mdb"), "12");
    }
}

// The ways a backup is put in the party file's place while the program has it open.
const char* const ways[] = {"moved over", "deleted and copied anew", "copied over in place"};

void restoreOver(const std::string& way, const fs::path& backup, const std::string& path)
{
    if (way == "moved over") {
        fs::rename(backup, path);
    }
    else if (way == "deleted and copied anew") {
        fs::remove(path);
        fs::copy_file(backup, path);
    }
    else {
        fs::copy_file(backup, path, fs::copy_options::overwrite_existing);
    }
}

TEST(PartyFileJournal, AFileReplacedWhileTheProgramRunsIsNeverWritten)
{
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        PartyFile file;
        aldric.writeTo(file);
        store::PartyStore party;
        file.open(party);
        // A backup taken now, restored later over the file in use.
        const fs::path backup = file.folder() / "backup.mdb";
        fs::copy_file(file.path(), backup);
        damage(party, 25);
        const fs::path opened = file.folder() / "opened-file.mdb";
        fs::create_hard_link(file.path(), opened); // keeps the file the program has open
        restoreOver(way, backup, file.path());
        const std::string restored = file.bytes();
        std::ifstream in(opened, std::ios::binary);
        const std::string openedBefore{std::istreambuf_iterator<char>(in), {}};

        party.roster.edit();
        party.roster.fieldByName("CurHP").setAsInteger(5);
        EXPECT_EQ(errorOf([&] { party.roster.post(); }),
                  "'" + file.path() +
                      "' was replaced or moved by another program since Tavrix opened it, so the "
                      "change was not saved; restart Tavrix to open the file that is there now");
        EXPECT_EQ(party.roster.state(), store::DatasetState::Edit);
        EXPECT_EQ(file.bytes(), restored);
        std::ifstream again(opened, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), openedBefore);
        EXPECT_FALSE(fs::exists(file.path() + "-journal"));
        EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1"), "30");
    }
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A file put in the party file's place while a step runs (a group rest over the roster) takes
// nothing of the step, and neither does the file the program had open: the step is refused as
// a whole when it would be committed.
TEST(PartyFileJournal, AFileReplacedWhileAStepRunsTakesNothingOfIt)
{
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        PartyFile file;
        // clang-format off
        PartyBuilder{}
            .pc("Aldric").hp(30, 40)
            .pc("Brynn").hp(20, 31)
            .pc("Cael").hp(10, 25)
            .writeTo(file);
        // clang-format on
        store::PartyStore party;
        file.open(party);
        const fs::path backup = file.folder() / "backup.mdb";
        fs::copy_file(file.path(), backup);
        damage(party, 25); // the backup is older than the file it replaces
        const fs::path opened = file.folder() / "opened-file.mdb";
        fs::create_hard_link(file.path(), opened);
        std::string restored, openedBefore; // as they are once replaced

        const auto replace = [&] {
            restoreOver(way, backup, file.path());
            restored = file.bytes();
            openedBefore = bytesOf(opened);
        };

        auto& roster = party.roster;
        roster.first();
        const std::string error = errorOf([&] {
            store::runStep(
                party.connection,
                [&] {
                    for (int i = 0; i < 3; ++i, roster.next()) {
                        roster.edit();
                        roster.fieldByName("CurHP").setAsInteger(1);
                        roster.post();
                        if (i == 1) replace();
                    }
                },
                [&] { roster.reopen(); });
        });
        EXPECT_EQ(error, "Nothing of this step was saved: '" + file.path() +
                             "' was replaced or moved by another program since Tavrix opened "
                             "it, so the change was not saved; restart Tavrix to open the file "
                             "that is there now");
        // Whole files, compared without printing them.
        EXPECT_TRUE(file.bytes() == restored);
        EXPECT_TRUE(bytesOf(opened) == openedBefore);
        EXPECT_FALSE(fs::exists(file.path() + "-journal"));
    }
}

// A folder whose name is not valid UTF-8 names that folder's party file, in its own bytes.
TEST(PartyFileJournal, AFolderNamedInBytesThatAreNotUtf8OpensItsOwnPartyFile)
{
    testing_support::TempFolder temp;
    const std::string folder = temp.path().string() + "/caf\xe9-\xff";
    fs::create_directory(folder);
    store::createPartyFile(folder + "/Mirel.mdb", true);
    store::PartyStore party;
    party.connection.open(store::partyFileOf(store::connectionStringFor(folder + "/Tavrix")));
    EXPECT_EQ(party.connection.databasePath(), folder + "/Mirel.mdb");
    party.openAll();
    EXPECT_EQ(party.roster.fieldByName("Name").asString(), "Aldric");
    // A name that holds no folder at all is refused, never taken as the root's file.
    EXPECT_EQ(errorOf([] { store::connectionStringFor("Tavrix"); }),
              "The folder of the program 'Tavrix' is not known, so its party file cannot be found");
    EXPECT_EQ(errorOf([] { store::connectionStringFor(""); }),
              "The folder of the program '' is not known, so its party file cannot be found");
}

} // namespace

namespace restore {

// The party file's change counter, as its header holds it.
std::uint32_t changeCounter(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char bytes[28] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return std::uint32_t{bytes[24]} << 24 | std::uint32_t{bytes[25]} << 16 |
           std::uint32_t{bytes[26]} << 8 | bytes[27];
}

// Runs SQL on another file, each statement a commit of its own, as the sqlite3 shell does.
void changeWithAnotherProgram(const fs::path& file, const std::vector<std::string>& statements)
{
    for (const std::string& sql : statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
}

// Waits until a file written now gets another modification time than `file` has: the
// system's clock for file times moves in steps.
void waitForTheFileClock(const fs::path& file)
{
    const fs::path probe = file.parent_path() / "clock-probe";
    const auto stamp = [](const fs::path& f) { return fs::last_write_time(f); };
    do
        std::ofstream(probe) << "tick";
    while (stamp(probe) == stamp(file));
    fs::remove(probe);
}

// clang-format off
const PartyBuilder party = PartyBuilder{}
                               .pc("Aldric").hp(30, 40).with("Will", 12)
                               .pc("Brynn").hp(20, 31).with("Will", 13)
                               .pc("Cael").hp(10, 25).with("Will", 14);
// clang-format on

// The backup's own three changes, made with another program after it was taken.
const std::vector<std::string> backupChanges = {
    "UPDATE Table1 SET Name = 'Brynna' WHERE Name = 'Brynn'",
    "UPDATE Table1 SET Will = 19 WHERE Name = 'Cael'",
    "INSERT INTO Inventory (Name, Item, Weight) VALUES ('Cael', 'Rope', 5)",
};

// The party open in the program, and a backup of it taken then.
struct PartyAndBackup {
    PartyFile file;
    store::PartyStore store;
    store::Dataset& roster = store.roster;
    fs::path backup = file.folder() / "backup.mdb";
    PartyAndBackup()
    {
        party.writeTo(file);
        file.open(store);
        fs::copy_file(file.path(), backup);
    }
};

void goTo(store::Dataset& roster, const std::string& name)
{
    for (int recNo = 0; recNo < roster.recordCount(); ++recNo) {
        roster.moveTo(recNo);
        if (roster.fieldByName("Name").asString() == name) return;
    }
    FAIL() << "no " << name;
}

// Lowers the current character's hit points, as Apply does.
void hit(store::Dataset& roster, int amount)
{
    roster.edit();
    roster.fieldByName("CurHP").setAsInteger(roster.fieldByName("CurHP").asInteger() - amount);
    roster.post();
}

// One more action point for every character, as one step, as the group Add AP writes it.
void groupAddActionPoint(store::PartyStore& store)
{
    auto& roster = store.roster;
    store::runStep(
        store.connection,
        [&] {
            for (int recNo = 0; recNo < roster.recordCount(); ++recNo) {
                roster.moveTo(recNo);
                roster.edit();
                roster.fieldByName("APoints").setAsInteger(
                    roster.fieldByName("APoints").asInteger() + 1);
                roster.post();
            }
        },
        [&] { roster.reopen(); });
}

} // namespace restore

// A backup restored with cp over the party file while the program runs, after the program and
// the backup each made three commits: the file's change counter is where the program last
// saw it, but the file is another. The engine would take its own pages for the file's and
// write them back over the restore; the write is refused instead, and neither file is touched.
TEST(PartyFileJournal, ARestoreWithTheSameChangeCounterIsNeverWrittenOver)
{
    using namespace restore;
    PartyAndBackup scene;
    auto& [file, store, roster, backup] = scene;
    goTo(roster, "Aldric");
    hit(roster, 5);
    groupAddActionPoint(store);
    goTo(roster, "Aldric");
    hit(roster, 3);
    changeWithAnotherProgram(backup, backupChanges);
    ASSERT_EQ(changeCounter(backup), changeCounter(file.path()));

    waitForTheFileClock(file.path());
    fs::copy_file(backup, file.path(), fs::copy_options::overwrite_existing);
    const std::string restored = file.bytes();
    goTo(roster, "Aldric");
    EXPECT_EQ(errorOf([&] { hit(roster, 2); }),
              "'" + file.path() +
                  "' was replaced or moved by another program since Tavrix opened it, so the "
                  "change was not saved; restart Tavrix to open the file that is there now");
    EXPECT_EQ(roster.state(), store::DatasetState::Edit);
    EXPECT_TRUE(file.bytes() == restored);
    EXPECT_FALSE(fs::exists(file.path() + "-journal"));
    // A group action is refused as a whole in the same way.
    roster.cancel();
    EXPECT_NE(errorOf([&] { groupAddActionPoint(store); }), "no error");
    EXPECT_TRUE(file.bytes() == restored);
    EXPECT_EQ(file.scalar("SELECT group_concat(Name || ' ' || CurHP || ' ' || Will) FROM Table1"),
              "Aldric 30 12,Brynna 20 13,Cael 10 19");
    EXPECT_EQ(file.scalar("SELECT Item FROM Inventory"), "Rope");
    EXPECT_EQ(file.scalar("PRAGMA integrity_check"), "ok");
}

// A restore whose change counter is ahead of what the program last wrote is read like any
// other program's change: a change of what the restore changed too is refused as a conflict,
// any other is written into the restore, which keeps its own changes. So also when the
// program's engine had read another program's change since, and the restore's counter is the
// one it read then: the engine reads the file again rather than trust the pages it holds.
TEST(PartyFileJournal, ARestoreWithAHigherChangeCounterIsReadAsAnotherProgramsChange)
{
    using namespace restore;
    struct Case {
        const char* label;
        bool programReadAnotherChangeFirst;
    };
    for (const Case c : {Case{"ahead of the program's own changes", false},
                         Case{"at the counter the program read after another's change", true}}) {
        SCOPED_TRACE(c.label);
        PartyAndBackup scene;
        auto& [file, store, roster, backup] = scene;
        goTo(roster, "Aldric");
        hit(roster, 5);
        hit(roster, 5);
        if (c.programReadAnotherChangeFirst) {
            changeWithAnotherProgram(file.path(),
                                     {"UPDATE Table1 SET Initiative = 3 WHERE Name = 'Brynn'"});
            roster.reopen(); // the engine reads the file again and holds what it has now
        }
        const std::uint32_t target =
            changeCounter(file.path()) + (c.programReadAnotherChangeFirst ? 0 : 1);
        std::vector<std::string> changes = backupChanges;
        while (changeCounter(backup) + changes.size() < target)
            changes.push_back("UPDATE Table1 SET AC = AC + 1 WHERE Name = 'Aldric'");
        changeWithAnotherProgram(backup, changes);
        ASSERT_EQ(changeCounter(backup), target);

        waitForTheFileClock(file.path());
        fs::copy_file(backup, file.path(), fs::copy_options::overwrite_existing);
        goTo(roster, "Aldric");
        EXPECT_EQ(errorOf([&] { hit(roster, 2); }),
                  "ADOTable1: The record was changed or deleted by another program since it was "
                  "read, so this change was not saved; press F5 (Reload) or Esc in the roster to "
                  "drop it and read the record again");
        roster.cancel();
        goTo(roster, "Cael");
        EXPECT_EQ(errorOf([&] { hit(roster, 4); }), "no error");
        EXPECT_EQ(
            file.scalar("SELECT group_concat(Name || ' ' || CurHP || ' ' || Will) FROM Table1"),
            "Aldric 30 12,Brynna 20 13,Cael 6 19");
        EXPECT_EQ(file.scalar("SELECT Item FROM Inventory"), "Rope");
        EXPECT_EQ(file.scalar("PRAGMA integrity_check"), "ok");
    }
}

// An older file, still keeping a write-ahead log, that another program is reading: the log
// cannot be copied into the file while that program holds an older state of it. The action
// goes on at once (the copy is tried without waiting) and the master is told, once, that the
// party's latest changes sit in the log until the other program lets go.
TEST(PartyFileJournal, ALogHeldByAnotherProgramsReaderIsToldOnceAndCopiedLater)
{
    PartyFile file;
    aldric.writeTo(file);
    file.sql("PRAGMA journal_mode=WAL");
    OtherProgram reader(file.path());
    ASSERT_EQ(
        sqlite3_exec(reader.db, "BEGIN; SELECT count(*) FROM Table1", nullptr, nullptr, nullptr),
        SQLITE_OK);
    store::PartyStore party;
    std::vector<std::string> told;
    party.connection.setNoticeHandler([&](const std::string& text) { told.push_back(text); });
    file.open(party);
    ASSERT_TRUE(party.connection.keepsLog());
    EXPECT_TRUE(told.empty());

    damage(party, 21);
    const std::string notice =
        "Another program is reading the party file, so its latest changes are kept for now in '" +
        file.path() +
        "-wal' beside it, and a copy of the file alone lacks them; they go into the file once "
        "the other program lets go of it (a backup made with tavrix-newdb --backup holds them "
        "already)";
    EXPECT_EQ(told, std::vector<std::string>{notice});
    EXPECT_EQ(curHPOfCopy(file, file.folder() / "copy.mdb"), "30");
    damage(party, 12);
    EXPECT_EQ(told.size(), 1u) << "told once";

    ASSERT_EQ(sqlite3_exec(reader.db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    damage(party, 11);
    EXPECT_EQ(curHPOfCopy(file, file.folder() / "copy.mdb"), "11");
    EXPECT_EQ(told.size(), 1u);
}
