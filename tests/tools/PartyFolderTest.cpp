// A party folder made ready by the launcher: the first-start question through the real dialog,
// the party file made by the party-file tool's code, the link to the program made and mended.
#include "tools/PartyFolder.h"
#include "tools/FirstStartQuestion.h"

#include "actions/HitPoints.h"
#include "store/ConnectionString.h"
#include "store/EncounterSchema.h"
#include "store/Error.h"
#include "store/PartySchema.h"
#include "store/PartyStore.h"
#include "tests/support/BoundByPermissions.h"
#include "tests/support/CrashedStep.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyFixture.h"
#include "tests/support/RealMessageBoxes.h"
#include "tests/tools/LauncherSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;
using launcher::FirstStart;
using testing_support::AnswerFirstStart;
using testing_support::rosterSize;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

namespace {

// The installed program is a plain file at install/bin/Tavrix that the launcher links to. The
// campaign folder campaigns/eberron does not exist until a test makes it.
struct PartyFolder : ::testing::Test {
    TempFolder temp;
    fs::path program = temp.path() / "install" / "bin" / "Tavrix";
    fs::path folder = temp.path() / "campaigns" / "eberron";

    void SetUp() override
    {
        fs::create_directories(program.parent_path());
        // Only the file's existence matters: installedProgram reports an error when the program
        // file is missing beside the launcher.
        std::ofstream(program) << "the installed program";
    }
    // Used as the question wherever the folder already has a party. Returning Cancel after the
    // failure lets the launcher carry on, so the rest of the test still runs.
    static FirstStart neverAsked(const fs::path&)
    {
        ADD_FAILURE() << "asked about a folder that has a party";
        return FirstStart::Cancel;
    }
    // The launcher's conversation, asking as given and keeping what it told and noted.
    std::vector<std::string> told, noted;
    // A Conversation is built from three callables, in this order: the question, then one whose
    // texts go into told, then one whose texts go into noted. Tests check each list on its own.
    launcher::Conversation asking(std::function<FirstStart(const fs::path&)> ask)
    {
        return {std::move(ask), [this](const std::string& text) { told.push_back(text); },
                [this](const std::string& text) { noted.push_back(text); }};
    }
    std::optional<launcher::Start> prepare(const fs::path& where,
                                           std::function<FirstStart(const fs::path&)> ask)
    {
        return launcher::preparePartyFolder(where, program, asking(std::move(ask)));
    }
    // lstat does not follow the link, so this is the inode of the link itself. An unchanged inode
    // shows the link was not removed and made again. A missing path gives the zeroed st_ino.
    static ino_t inodeOf(const fs::path& path)
    {
        struct stat s {};
        lstat(path.c_str(), &s);
        return s.st_ino;
    }
};

} // namespace

TEST_F(PartyFolder, TheFirstStartAsksAndMakesThePartyChosen)
{
    // What the party-file tool makes with --sample.
    const fs::path reference = temp.path() / "sample.mdb";
    store::createPartyFile(reference.string(), true);
    const int sample = rosterSize(reference);
    ASSERT_GT(sample, 0);

    struct Case {
        const char* answer;
        int roster; // -1: no party file
    };
    // Enter is expected to pick the empty party, the default. Cancel and Esc both leave no party,
    // marked by -1.
    const Case cases[] = {
        {"Start with an empty party", 0},
        {"Start with a sample party", sample},
        {"Enter", 0}, // the default is the empty party
        {"Cancel", -1},
        {"Esc", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The whole campaigns folder is removed each round, so every case is a true first start
        // and the Cancel cases can check that no folder was made.
        fs::remove_all(folder.parent_path());
        // Made before prepare, because its timer has to be running when askFirstStart's modal
        // question starts its event loop.
        AnswerFirstStart answer(c.answer);
        const auto start = prepare(folder, launcher::askFirstStart);

        const testing_support::FirstStartSeen& seen = answer.seen;
        ASSERT_TRUE(seen.shown);
        // The keyboard cases only work if a button of the question has the focus.
        EXPECT_TRUE(seen.hadFocus);
        EXPECT_EQ(seen.title, "Tavrix");
        EXPECT_TRUE(seen.text.contains(QString::fromStdString(folder.string())))
            << seen.text.toStdString();
        EXPECT_EQ(seen.buttons, QStringList({"Start with an empty party",
                                             "Start with a sample party", "Cancel"}));
        EXPECT_EQ(seen.defaultButton, "Start with an empty party");
        if (c.roster < 0) {
            // Cancel leaves no trace: not even the folder.
            EXPECT_FALSE(start);
            EXPECT_FALSE(fs::exists(folder));
            continue;
        }
        ASSERT_TRUE(start);
        EXPECT_EQ(start->startedBy, folder / "Tavrix");
        EXPECT_EQ(start->program, folder / "Tavrix");
        EXPECT_EQ(rosterSize(folder / "Mirel.mdb"), c.roster);
        // A first start on a new party gives the master nothing to be told.
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(fs::read_symlink(folder / "Tavrix"), program);
    }
}

TEST_F(PartyFolder, AFolderWithAPartyIsNotAskedAboutAndKeepsItsParty)
{
    fs::create_directories(folder);
    store::createPartyFile((folder / "Mirel.mdb").string(), true);
    const auto before = testing_support::fileBytes(folder / "Mirel.mdb");

    const auto start = prepare(folder, neverAsked);
    ASSERT_TRUE(start);
    EXPECT_EQ(fs::read_symlink(start->program), program);
    // Unchanged bytes show that opening an existing party neither rewrites it nor upgrades it.
    EXPECT_EQ(testing_support::fileBytes(folder / "Mirel.mdb"), before);
}

TEST_F(PartyFolder, AnOlderPartyKeepsTheEncounterFromItsNextStartSaidOnceOnTheTerminal)
{
    fs::create_directories(folder);
    const fs::path party = folder / "Mirel.mdb";
    testing_support::makeOlderPartyFile(party.string(), true);
    const int roster = rosterSize(party);
    ASSERT_FALSE(store::keepsEncounter(party.string()));

    // This start adds the encounter's tables. The result goes to noted only, as one line, and
    // nothing goes to told.
    ASSERT_TRUE(prepare(folder, neverAsked));
    EXPECT_EQ(noted, std::vector<std::string>{"Added the encounter's tables to the party in '" +
                                              folder.string() +
                                              "', so that a fight's round, turns and effects are "
                                              "kept in it; nothing else of the party changed."});
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(store::keepsEncounter(party.string()));
    EXPECT_EQ(rosterSize(party), roster);

    // The next start finds them and says nothing.
    const std::string bytes = testing_support::fileBytes(party);
    // Still one noted line after the second start: a party that keeps the encounter is left alone
    // and gets no line.
    ASSERT_TRUE(prepare(folder, neverAsked));
    EXPECT_EQ(noted.size(), 1u);
    EXPECT_EQ(testing_support::fileBytes(party), bytes);
}

TEST_F(PartyFolder, AnOlderPartyThatCannotBeChangedIsLeftWithoutTheEncountersTables)
{
    fs::create_directories(folder);
    const fs::path party = folder / "Mirel.mdb";
    testing_support::makeOlderPartyFile(party.string(), true);
    fs::create_symlink(program, folder / "Tavrix");
    const std::string bytes = testing_support::fileBytes(party);
    // The party is made read-only for the owner. BoundByPermissions makes that hold as it would
    // for any user, root included, while prepare runs.
    fs::permissions(party, fs::perms::owner_read);
    {
        testing_support::BoundByPermissions asAnyUser;
        ASSERT_TRUE(prepare(folder, neverAsked));
    }
    fs::permissions(party, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(noted, std::vector<std::string>{
                         "The party in '" + folder.string() +
                         "' has no tables to keep the encounter in and cannot be changed here, "
                         "so a fight's round, turns and effects last only while Tavrix runs."});
    // The only thing told is that the party opens read-only. Why the tables are missing goes to
    // noted.
    ASSERT_EQ(told.size(), 1u); // that it opens read-only
    EXPECT_EQ(testing_support::fileBytes(party), bytes);
}

TEST_F(PartyFolder, AnOlderPartyTheTablesCannotBeAddedToStartsAllTheSameAfterSayingWhy)
{
    fs::create_directories(folder);
    const fs::path party = folder / "Mirel.mdb";
    testing_support::makeOlderPartyFile(party.string(), true);
    // Another program in the middle of a long step holds the party locked.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(party.c_str(), &other), SQLITE_OK);
    // The exclusive transaction holds the party locked while prepare runs, so the launcher's
    // upgrade cannot take the lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = prepare(folder, neverAsked);
    // The rollback comes after prepare returns, so the lock was held for the whole start.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(start);
    // A failed upgrade is told, not noted, and the start still goes ahead (start is set).
    EXPECT_TRUE(noted.empty());
    EXPECT_EQ(told,
              std::vector<std::string>{
                  "The encounter's tables could not be added to the party in '" + folder.string() +
                  "': Could not add the encounter's tables to '" + party.string() +
                  "': Another program is using the party file, so nothing was saved; "
                  "close the other program and try again. Tavrix starts all the same, and "
                  "a fight's round, turns and effects last only while it runs."});
    EXPECT_FALSE(store::keepsEncounter(party.string()));
}

TEST_F(PartyFolder, AStaleLinkIsMendedAndAGoodOneLeftAlone)
{
    struct Case {
        const char* what;
        fs::path target; // empty: no link yet
    };
    // Cases: no link; an absolute link to a path that does not exist; a link to another
    // installation's path; a relative link. Every kind is expected to be replaced by a link to
    // this test's program.
    const Case cases[] = {
        {"no link yet", {}},
        {"an older installation's, gone", "/usr/local/bin/Tavrix"},
        {"another installation's", temp.path() / "other" / "Tavrix"},
        {"a relative one", "../Tavrix"},
    };
    fs::create_directories(folder);
    // The party is made once, so that no question comes up and the loop changes only the link.
    store::createPartyFile((folder / "Mirel.mdb").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a link that is not there just returns false, which covers the first case.
        fs::remove(folder / "Tavrix");
        if (!c.target.empty()) fs::create_symlink(c.target, folder / "Tavrix");
        ASSERT_TRUE(prepare(folder, neverAsked));
        EXPECT_EQ(fs::read_symlink(folder / "Tavrix"), program);
        // Nothing left over from making the link.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
    // After the loop the link is good. A further start must keep the same link file, shown by its
    // inode.
    const ino_t good = inodeOf(folder / "Tavrix");
    ASSERT_TRUE(prepare(folder, neverAsked));
    EXPECT_EQ(inodeOf(folder / "Tavrix"), good) << "a good link is not written again";
}

TEST_F(PartyFolder, FilesThatAreNotWhatTheLauncherMakesAreKeptAndReported)
{
    // A copy of the executable kept in a party folder by hand is the master's to remove.
    fs::create_directories(folder);
    store::createPartyFile((folder / "Mirel.mdb").string());
    // A regular file with the program's name, not a link.
    std::ofstream(folder / "Tavrix") << "an old copy";
    EXPECT_EQ(
        testing_support::errorOf([&] { prepare(folder, neverAsked); }),
        "'" + (folder / "Tavrix").string() +
            "' is not a link to the installed Tavrix. Move it out of the folder and start again.");
    // The refused file is kept byte for byte: the launcher reports it and does not delete it.
    EXPECT_EQ(testing_support::fileBytes(folder / "Tavrix"), "an old copy");

    // A party file named as the folder.
    EXPECT_EQ(testing_support::errorOf([&] { prepare(folder / "Mirel.mdb", neverAsked); }),
              "'" + (folder / "Mirel.mdb").string() + "' is not a folder.");
}

// A relative folder is the working folder's, shown in the question as the file system
// resolves it, and nothing is made on the way to it.
TEST_F(PartyFolder, ARelativeFolderIsShownNormalisedAndMakesNoStrayFolder)
{
    // Three spellings of one folder once the working folder is temp: a plain path, one through a
    // folder x that is never made, and one through stray/one. Each must resolve without making
    // those folders.
    const char* const written[] = {"campaigns/eberron", "./campaigns/x/../eberron/",
                                   "stray/one/../../campaigns/./eberron"};
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    for (const char* path : written) {
        SCOPED_TRACE(path);
        // Cleared each round, so every spelling gets a first start and a new question.
        fs::remove_all(temp.path() / "campaigns");
        AnswerFirstStart answer("Start with an empty party");
        const auto start = prepare(path, launcher::askFirstStart);
        ASSERT_TRUE(start);
        EXPECT_EQ(start->startedBy, folder / "Tavrix");
        EXPECT_TRUE(
            answer.seen.text.contains(QString::fromStdString("in " + folder.string() + " yet")))
            << answer.seen.text.toStdString();
        EXPECT_TRUE(fs::exists(folder / "Mirel.mdb"));
        // Only the campaign's folder and the installation: no "x", no "stray".
        std::vector<std::string> made;
        // Every folder under temp is collected, to show that only the campaign's folders and the
        // installation's exist.
        for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
            if (entry.is_directory()) made.push_back(entry.path().lexically_relative(temp.path()));
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, (std::vector<std::string>{"campaigns", "campaigns/eberron", "install",
                                                  "install/bin"}));
    }
    fs::current_path(before);
}

// Two launches on one new folder, each asked before the other answered: the one answering
// second opens the party the first made, whole, whatever it chose.
TEST_F(PartyFolder, ASecondLaunchRacingTheFirstOpensThePartyTheFirstMade)
{
    std::optional<launcher::Start> first;
    // The second launch's question runs a whole first launch before it answers. The first launch
    // makes an empty party while the second is still waiting on its question.
    const auto second = prepare(folder, [&](const fs::path&) {
        first = prepare(folder, [](const fs::path&) { return FirstStart::EmptyParty; });
        return FirstStart::SampleParty;
    });
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->startedBy, first->startedBy);
    // The second launch chose the sample, but an empty roster shows it opened the party the first
    // launch made.
    EXPECT_EQ(rosterSize(folder / "Mirel.mdb"), 0) << "the first launch's empty party";
    // Nothing left over from the party the second launch began.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // Exactly two entries: no temporary file from the second launch's sample party is left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"Mirel.mdb", "Tavrix"}));
}

TEST(PartyFolderDefault, IsTheUsersDataFolder)
{
    struct Case {
        const char* dataHome;
        const char* expected;
    };
    // XDG_DATA_HOME is used only when it is set, not empty and absolute. Otherwise the folder is
    // HOME/.local/share/tavrix/party.
    const Case cases[] = {
        {nullptr, "/home/ann/.local/share/tavrix/party"},
        {"", "/home/ann/.local/share/tavrix/party"},
        {"/data/ann", "/data/ann/tavrix/party"},
        {"relative/data", "/home/ann/.local/share/tavrix/party"}, // not absolute: ignored
    };
    // HOME is fixed for the whole test, so the expected paths are known; it is restored when the
    // test ends.
    ScopedEnv home("HOME", "/home/ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        // Made inside the loop, so each case's value is undone before the next one is set.
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(launcher::defaultPartyFolder(), fs::path(c.expected));
    }
}

TEST(PartyFolderProgram, IsTheOneBesideTheLauncher)
{
    TempFolder bin;
    // The launcher is named "tavrix" and the program "Tavrix" in the same folder. The error names
    // the path that was looked for.
    EXPECT_EQ(testing_support::errorOf([&] { launcher::installedProgram(bin.path() / "tavrix"); }),
              "The program Tavrix is not installed beside the launcher ('" +
                  (bin.path() / "Tavrix").string() + "' is missing).");
    std::ofstream(bin.path() / "Tavrix") << "the program";
    EXPECT_EQ(launcher::installedProgram(bin.path() / "tavrix"), bin.path() / "Tavrix");
}

// The party's folder, or its file alone, protected against writing by the master, as any user
// (root included) finds it.
struct ProtectedParty {
    const char* what;
    bool folderProtected;
    // The state of the folder's link before the start. "stale" points at a path that is not this
    // installation.
    const char* link; // "good", "none" or "stale"
    const char* reason;
};

class PartyThatCannotBeWritten : public PartyFolder,
                                 public ::testing::WithParamInterface<ProtectedParty> {};

TEST_P(PartyThatCannotBeWritten, OpensReadOnlyAfterTheLauncherSaysSoInItsOwnWindow)
{
    const ProtectedParty& c = GetParam();
    fs::create_directories(folder);
    store::createPartyFile((folder / "Mirel.mdb").string(), true);
    if (std::string(c.link) == "good") fs::create_symlink(program, folder / "Tavrix");
    if (std::string(c.link) == "stale") fs::create_symlink("/usr/games/Tavrix", folder / "Tavrix");
    const std::string party = testing_support::fileBytes(folder / "Mirel.mdb");
    // A protected folder keeps read and execute, so its party can still be listed and opened but
    // nothing can be made in it. Otherwise only the party file is made read-only.
    if (c.folderProtected)
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    else
        fs::permissions(folder / "Mirel.mdb", fs::perms::owner_read);

    std::optional<launcher::Start> start;
    testing_support::RealMessageBoxes boxes;
    {
        testing_support::BoundByPermissions asAnyUser;
        // The real tellMaster, so the notice shows as a message box that boxes records. The
        // question is never asked, because a party exists.
        start = launcher::preparePartyFolder(
            folder, program, {neverAsked, launcher::tellMaster, [this](const std::string& text) {
                                  noted.push_back(text);
                              }});
    }
    const std::string notice = "The party in '" + folder.string() +
                               "' can be looked at but not changed here: " + c.reason +
                               ". To change it, copy the folder where you can write and start "
                               "Tavrix there.";
    // Exactly one window: the read-only notice.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.toStdString(), notice);
    EXPECT_TRUE(noted.empty()) << "the party keeps the encounter already";
    EXPECT_EQ(boxes.shown[0].title, "Tavrix");
    EXPECT_TRUE(boxes.shown[0].hadFocus);
    ASSERT_TRUE(start);
    // Started by a path in the party's folder, through the folder's link where it holds a
    // good one, else by the installed program itself: nothing is made anywhere for it.
    EXPECT_EQ(start->startedBy, folder / "Tavrix");
    // startedBy is always the folder's link path. The program is that link only when it can be
    // trusted to lead here: in a writable folder, where it can be made or mended, or when it is
    // already good. Otherwise it is the installed program.
    EXPECT_EQ(start->program,
              c.folderProtected && std::string(c.link) != "good" ? program : folder / "Tavrix");
    if (c.folderProtected) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // Nothing is added to a protected folder: only the party, plus the link where one was
        // already there.
        EXPECT_EQ(names.size(), std::string(c.link) == "none" ? 1u : 2u);
    }

    // The program, started so, shows the party and refuses its changes as read-only.
    {
        testing_support::BoundByPermissions asAnyUser;
        store::PartyStore store;
        // The connection string is derived from the path the program was started by, so this opens
        // the party the way the program would.
        store.connection.open(
            store::partyFileOf(store::connectionStringFor(start->startedBy.string())));
        store.openAll();
        EXPECT_TRUE(store.connection.readOnly());
        EXPECT_GT(store.roster.recordCount(), 0);
        // A hit-point change on the read-only store is expected to be refused, with a message
        // saying nothing was saved.
        EXPECT_NE(testing_support::errorOf([&] {
                      actions::applyHitPoints(store.roster, {"5", "", ""});
                  }).find("so the change was not saved"),
                  std::string::npos);
    }
    // Write permission comes back before the bytes are compared and before TempFolder cleans up.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(folder / "Mirel.mdb", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(testing_support::fileBytes(folder / "Mirel.mdb"), party);
}

// Each instance is named after its what field, such as FolderWithItsLink.
INSTANTIATE_TEST_SUITE_P(
    Launcher, PartyThatCannotBeWritten,
    ::testing::Values(
        ProtectedParty{"FolderWithItsLink", true, "good", "its folder cannot be written"},
        ProtectedParty{"FolderWithoutALink", true, "none", "its folder cannot be written"},
        ProtectedParty{"FolderWithAStaleLink", true, "stale", "its folder cannot be written"},
        ProtectedParty{"FileReadOnly", false, "good", "the party file is read-only"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PartyFolder, AnEmptyFolderThatCannotBeWrittenIsRefusedBeforeTheQuestion)
{
    fs::create_directories(folder);
    // Read and execute only, so the folder can be listed but nothing can be made in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        fs::path asked;
        fs::path cannotBeWritten;
    };
    // For a nested folder that does not exist yet, the error names the nearest existing folder,
    // which is the one that cannot be written.
    const Case cases[] = {
        {folder, folder},                      // the folder itself, empty
        {folder / "new" / "campaign", folder}, // a folder to be made in it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.string());
        std::string error;
        {
            testing_support::BoundByPermissions asAnyUser;
            error = testing_support::errorOf([&] { prepare(c.asked, neverAsked); });
        }
        EXPECT_EQ(error, "Cannot start a new party in '" + c.asked.string() + "': '" +
                             c.cannotBeWritten.string() + "' cannot be written.");
        // Still empty: the refusal comes before any folder or file is made, and before the
        // question.
        EXPECT_TRUE(fs::is_empty(folder));
    }
    // Write permission is restored so the temporary folder can be removed.
    fs::permissions(folder, fs::perms::owner_all);
}

// A party a crash left in the middle of a step: the launcher says it is finishing the step,
// takes it back, and the program starts on the party as it was before the step.
TEST_F(PartyFolder, AStepLeftByACrashIsFinishedAfterSayingSo)
{
    fs::create_directories(folder);
    const std::string party = (folder / "Mirel.mdb").string();
    store::createPartyFile(party, true);
    fs::create_symlink(program, folder / "Tavrix");
    const std::string before = testing_support::fileBytes(party);
    // Leaves the party half changed by this update, with its journal beside it, as a crash in the
    // middle of the step would.
    testing_support::leaveStepInterrupted(party, "UPDATE Table1 SET CurHP = CurHP - 7, "
                                                 "Name = Name || ' the Crashed'");
    // The journal and the changed bytes show the step really is unfinished before the launcher
    // sees the party.
    ASSERT_TRUE(fs::exists(party + "-journal"));
    ASSERT_NE(testing_support::fileBytes(party), before);

    // In a folder that cannot be written the step cannot be taken back: said so, nothing told.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    {
        testing_support::BoundByPermissions asAnyUser;
        // Taking the step back needs the journal to be removed, which a folder without write
        // permission does not allow, so the start is refused with an error.
        EXPECT_EQ(testing_support::errorOf([&] { prepare(folder, neverAsked); }),
                  "The party in '" + folder.string() +
                      "' holds a step that a crash interrupted, which can be taken back only "
                      "where its folder can be written. Copy the folder, with "
                      "'Mirel.mdb-journal', where you can write and start Tavrix there.");
    }
    EXPECT_TRUE(told.empty());
    fs::permissions(folder, fs::perms::owner_all);

    // With the folder writable again, the start takes the step back and tells the master once.
    ASSERT_TRUE(prepare(folder, neverAsked));
    EXPECT_EQ(told,
              (std::vector<std::string>{
                  "Tavrix was stopped in the middle of a step on the party in '" + folder.string() +
                  "' (a crash or a power cut). It is finishing that step now: what of it "
                  "was written is taken back, so the party is as it was before it."}));
    // No journal left means the step was fully taken back, not just read past.
    EXPECT_FALSE(fs::exists(party + "-journal"));
    EXPECT_EQ(testing_support::fileBytes(party).substr(100), before.substr(100))
        << "every page but the header as before the step";

    // The next start finds nothing to finish.
    told.clear();
    // Once the journal is gone, a further start has nothing to tell.
    ASSERT_TRUE(prepare(folder, neverAsked));
    EXPECT_TRUE(told.empty());
}
