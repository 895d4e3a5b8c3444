// A party file made before the encounter was kept gets the encounter's tables, as the launcher
// and the party-file tool add them: in one transaction, nothing else of the file changed, and
// never to a file that is no party file or has them already.
#include "store/EncounterSchema.h"

#include "store/PartyStore.h"
#include "tests/support/BoundByPermissions.h"
#include "tests/support/CrashedStep.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using store::EncounterUpgrade;
using testing_support::errorOf;
using testing_support::PartyFile;
using testing_support::TempFolder;

// Page slices below are cut at this size. The test first asserts that the file really uses it, so
// a file with a different page size stops at that assert and no misaligned pages are ever
// compared.
constexpr std::size_t pageSize = 4096;

// Rows an older party gathered over time: odd values of every kind the engine stores, names in
// any script, items on several characters.
const char* const livedInParty =
    "INSERT INTO Table1 (Name, TotalHP, CurHP, TempHP, Initiative, PC, Dazed, cp, Milestone) "
    "VALUES ('Brynn', 31, 24, 5, 17.5, 1, 1, 120, 2), ('Goblin.1', 25, -3, 0, 12, 0, 0, 0, 0), "
    "('Þórunn ☀', 40, 40, 0, NULL, 1, 0, 7, 1);"
    "INSERT INTO Inventory (Name, Item, Weight) VALUES ('Brynn', 'Rope, 50 ft', 10), "
    "('Brynn', 'Potion of healing', 0.5), ('Þórunn ☀', 'Lute', 3);"
    // Values another program stored as it pleased: they stay exactly as they are.
    "UPDATE Table1 SET AC = 'sixteen', Ref = 13.25 WHERE Name = 'Goblin.1';";

// Every row of the party's tables and what its queries give, each value quoted with its type.
std::string rowsAndQueries(const PartyFile& file)
{
    // Values of the SumMoney and Weight views are appended each with its view's name, so a change
    // in what either query computes shows up as a difference.
    std::string out = file.contents();
    for (const char* view : {"SumMoney", "Weight"})
        for (const auto& row : file.rows(std::string("SELECT * FROM ") + view))
            for (const std::string& value : row)
                out += std::string(view) + " " + value + "\n";
    // Every schema entry outside the encounter's, as type, name and stored text, is compared too:
    // a view or table rewritten by the upgrade would differ here.
    for (const auto& row :
         file.rows("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'Encounter%' "
                   "ORDER BY name"))
        out += row[0] + " " + row[1] + ": " + row[2] + "\n";
    return out;
}

std::string page(const std::string& bytes, std::size_t number)
{
    // Pages are numbered from 1 as the engine numbers them: page 1 is bytes 0 to 4095, and page 3
    // starts at 8192.
    return bytes.substr((number - 1) * pageSize, pageSize);
}

TEST(EncounterUpgrade, AnOlderFileGetsTheTablesAndKeepsEveryByteOfItsRowsAndQueries)
{
    const PartyFile file(testing_support::olderVersion, true);
    file.sql(livedInParty);
    ASSERT_EQ(file.scalar("PRAGMA page_size"), std::to_string(pageSize));
    const std::string before = rowsAndQueries(file);
    const std::string bytesBefore = file.bytes();
    // The journal mode is read before the upgrade so the check below can prove the upgrade left it
    // as it found it.
    const std::string journalMode = file.scalar("PRAGMA journal_mode");
    ASSERT_FALSE(store::keepsEncounter(file.path()));

    ASSERT_EQ(store::addEncounterTables(file.path()), EncounterUpgrade::Added);

    EXPECT_TRUE(store::keepsEncounter(file.path()));
    EXPECT_EQ(rowsAndQueries(file), before);
    EXPECT_EQ(file.scalar("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(file.scalar("PRAGMA journal_mode"), journalMode);
    // A rollback journal left beside the file would mean the upgrade's transaction was not
    // finished.
    EXPECT_FALSE(fs::exists(file.path() + "-journal"));
    // The party's own pages are where they were, byte for byte: only the first, which lists
    // the tables, changed, and the new tables took pages of their own after them.
    const std::string bytesAfter = file.bytes();
    ASSERT_GT(bytesAfter.size(), bytesBefore.size());
    // The loop runs from page 2 to the last whole page of the old file: a 20480-byte file gives
    // pages 2 to 5. Page 1 is skipped because it also holds the file header, whose change counter
    // and page count the upgrade updates.
    for (std::size_t n = 2; n <= bytesBefore.size() / pageSize; ++n)
        EXPECT_EQ(page(bytesAfter, n), page(bytesBefore, n)) << "page " << n;
    // The encounter starts as a new file's does.
    const PartyFile fresh;
    for (const std::string& table : store::encounterTableNames()) {
        SCOPED_TRACE(table);
        // The upgraded file must hold the same table text and the same starting rows as a file
        // made new, so later code need not tell the two apart.
        EXPECT_EQ(file.rows("SELECT sql FROM sqlite_master WHERE name = '" + table + "'"),
                  fresh.rows("SELECT sql FROM sqlite_master WHERE name = '" + table + "'"));
        EXPECT_EQ(file.rows("SELECT * FROM " + table), fresh.rows("SELECT * FROM " + table));
    }
}

TEST(EncounterUpgrade, ASecondUpgradeFindsThemAndChangesNothing)
{
    const PartyFile older(testing_support::olderVersion, true);
    ASSERT_EQ(store::addEncounterTables(older.path()), EncounterUpgrade::Added);
    const std::string bytes = older.bytes();
    EXPECT_EQ(store::addEncounterTables(older.path()), EncounterUpgrade::AlreadyThere);
    // The bytes are unchanged, header included, so the second call wrote nothing, not even a
    // committed empty transaction.
    EXPECT_EQ(older.bytes(), bytes);

    const PartyFile made(true); // made with them
    const std::string madeBytes = made.bytes();
    EXPECT_EQ(store::addEncounterTables(made.path()), EncounterUpgrade::AlreadyThere);
    EXPECT_EQ(made.bytes(), madeBytes);
}

TEST(EncounterUpgrade, WhatIsNoOlderPartyFileIsRefusedAndLeftAlone)
{
    TempFolder folder;
    const auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // Each file below is made beside the others in one temporary folder: text that is not a
    // database, a zero-byte file, and a folder with a file's name.
    std::ofstream(path("notes.mdb")) << "Session 12: the goblins fled north.";
    std::ofstream(path("empty.mdb"));
    fs::create_directory(path("folder.mdb"));
    const PartyFile database(testing_support::olderVersion);
    // The views are dropped before the tables they read, leaving a valid database with none of a
    // party's tables.
    database.sql("DROP VIEW SumMoney; DROP VIEW Weight; DROP TABLE Inventory; DROP TABLE Table1; "
                 "CREATE TABLE Songs (Title TEXT)");
    const PartyFile halfway(testing_support::olderVersion);
    // Only one of the encounter's tables exists here, so this file is neither older nor upgraded.
    halfway.sql("CREATE TABLE EncounterEffect (ID INTEGER PRIMARY KEY)");

    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {path("missing.mdb"), "Could not find file '" + path("missing.mdb") + "'."},
        {path("folder.mdb"),
         "'" + path("folder.mdb") + "' is no party file, so the encounter's tables were not added"},
        {path("empty.mdb"), "'" + path("empty.mdb") +
                                "' is empty, no party file, so the encounter's tables were not "
                                "added"},
        {path("notes.mdb"), "'" + path("notes.mdb") +
                                "' is no party file (it is not a database), so the encounter's "
                                "tables were not added"},
        {database.path(), "'" + database.path() +
                              "' is no party file (it holds no roster and items), so the "
                              "encounter's tables were not added"},
        {halfway.path(), "'" + halfway.path() +
                             "' holds some of the encounter's tables but not all (another "
                             "program changed them), so the encounter's tables were not added"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string bytes = testing_support::fileBytes(c.path);
        // The error text is matched in full, and the bytes and the missing journal show that the
        // refusal left each path exactly as it was.
        EXPECT_EQ(errorOf([&] { store::addEncounterTables(c.path); }), c.error);
        EXPECT_EQ(testing_support::fileBytes(c.path), bytes);
        EXPECT_FALSE(fs::exists(c.path + "-journal"));
    }
    // Refusing a missing file must not create it, as opening a database for writing could.
    EXPECT_FALSE(fs::exists(path("missing.mdb")));
}

TEST(EncounterUpgrade, AFileThatCannotBeWrittenIsLeftAlone)
{
    const struct {
        const char* label;
        bool folderWritable;
    } cases[] = {{"a read-only file", true}, {"a folder that cannot be written", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PartyFile older(testing_support::olderVersion, true);
        const std::string bytes = older.bytes();
        // In the first case only the file is read-only. In the second the folder can be read and
        // entered but not written, so the file itself stays writable but no rollback journal can
        // be made beside it.
        if (c.folderWritable)
            fs::permissions(older.path(), fs::perms::owner_read);
        else
            fs::permissions(older.folder(), fs::perms::owner_read | fs::perms::owner_exec);
        std::string error;
        {
            testing_support::BoundByPermissions asAnyUser;
            EXPECT_FALSE(store::keepsEncounter(older.path()));
            error = errorOf([&] { store::addEncounterTables(older.path()); });
        }
        // Permissions are put back before the file is read again for the checks, and each case has
        // its own file.
        fs::permissions(older.folder(), fs::perms::owner_all);
        fs::permissions(older.path(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(error, "'" + older.path() +
                             "' cannot be written here (the file is read-only, or its folder "
                             "cannot be written), so the encounter's tables were not added");
        EXPECT_EQ(older.bytes(), bytes);
        // A refused upgrade leaves no encounter table behind, not even one made before the write
        // failed.
        EXPECT_EQ(older.scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Encounter%'"),
                  "0");
    }
}

TEST(EncounterUpgrade, AStepACrashLeftIsTakenBackFirst)
{
    const PartyFile older(testing_support::olderVersion);
    // The recursive query adds 300 characters, 'Hero 1' to 'Hero 300', so the interrupted update
    // below touches many rows.
    older.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
              "INSERT INTO Table1 (Name, CurHP, PC) SELECT 'Hero ' || i, 30, 1 FROM n");
    const std::string before = older.contents();
    testing_support::leaveStepInterrupted(older.path(), "UPDATE Table1 SET CurHP = 1");

    ASSERT_EQ(store::addEncounterTables(older.path()), EncounterUpgrade::Added);
    EXPECT_FALSE(fs::exists(older.path() + "-journal"));
    // The half-done update is rolled back before the tables are added: the contents match those
    // taken before the interrupted step, with no CurHP set to 1.
    EXPECT_EQ(older.contents(), before);
    EXPECT_EQ(older.scalar("PRAGMA integrity_check"), "ok");
}

TEST(EncounterUpgrade, TheProgramsConnectionNeverAddsThem)
{
    const PartyFile older(testing_support::olderVersion, true);
    // The engine raises the schema version on any change to the schema, so an unchanged value
    // proves the store's connection created or altered nothing.
    const std::string schema = older.scalar("PRAGMA schema_version");
    {
        store::PartyStore party;
        older.open(party);
        EXPECT_EQ(store::encounterTablesOf(party.connection), store::EncounterTables::None);
        // An edit is posted through the store so that a real write happens, and even that must not
        // add the tables.
        party.roster.edit();
        party.roster.fieldByName("CurHP").setValue(std::int32_t{3});
        party.roster.post();
    }
    EXPECT_EQ(older.scalar("PRAGMA schema_version"), schema);
    EXPECT_EQ(older.scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Encounter%'"), "0");
}

} // namespace
