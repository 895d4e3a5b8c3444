/*
 * Checks that a new party file holds the expected schema, an empty roster and one encounter row.
 * It also checks that the sample file, made with PartyFile(true), holds a party that opens into a
 * PartyStore. Finally it checks that createPartyFile throws store::Error rather than touch an
 * existing path or create missing folders.
 */
#include "store/PartySchema.h"

#include "store/Error.h"
#include "store/PartyStore.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_support::PartyFile;
using testing_support::TempFolder;

TEST(PartyFile, ANewFileHoldsTheSchemaAndNothingElse)
{
    PartyFile file;
    // The file uses SQLite's default rollback journal rather than WAL, so no journal file is left
    // beside it after a transaction ends.
    EXPECT_EQ(file.scalar("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(file.scalar("PRAGMA integrity_check"), "ok");
    // Names starting with sqlite are left out, so internal tables such as sqlite_sequence do not
    // enter the list; ordering by name interleaves the index and views with the tables.
    EXPECT_EQ(
        file.rows(
            "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY name"),
        (std::vector<std::vector<std::string>>{{"table", "Encounter"},
                                               {"table", "EncounterActed"},
                                               {"table", "EncounterDeathSave"},
                                               {"table", "EncounterDelayed"},
                                               {"table", "EncounterEffect"},
                                               {"table", "EncounterRecharge"},
                                               {"table", "Inventory"},
                                               {"index", "InventoryByName"},
                                               {"view", "SumMoney"},
                                               {"table", "Table1"},
                                               {"view", "Weight"}}));
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "0");
    // No fight yet: round 1, no turn taken.
    EXPECT_EQ(file.rows("SELECT * FROM Encounter"),
              (std::vector<std::vector<std::string>>{
                  {"1", "1", "0", "NULL", "0", "0", "0", "NULL", "NULL", "NULL"}}));
    // Inventory's first three columns are set by position when an item is added.
    EXPECT_EQ(file.rows("SELECT name FROM pragma_table_info('Inventory') LIMIT 3"),
              (std::vector<std::vector<std::string>>{{"Name"}, {"Item"}, {"Weight"}}));
    // Every integer and boolean column of the roster starts at 0.
    file.sql("INSERT INTO Table1 DEFAULT VALUES");
    // dflt_value is the default's text, and IS NOT also counts a column with no default (NULL), so
    // any such column makes the count nonzero.
    EXPECT_EQ(
        file.scalar(
            "SELECT count(*) FROM pragma_table_info('Table1') WHERE name NOT IN ('ID', 'Name') "
            "AND dflt_value IS NOT '0'"),
        "0");
}

TEST(PartyFile, TheSampleIsAPartyToTryTheProgramWith)
{
    PartyFile file(true);
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1 WHERE PC = 1"), "4");
    // The sample's monsters are non-player rows whose names start with "Goblin.".
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1 WHERE PC = 0 AND Name LIKE 'Goblin.%'"),
              "4");
    EXPECT_GT(std::stoi(file.scalar("SELECT count(*) FROM Inventory")), 0);
    store::PartyStore party;
    file.open(party); // opens every dataset without complaint
    // Eight records means the roster holds nothing beyond the four player characters and four
    // goblins counted above.
    EXPECT_EQ(party.roster.recordCount(), 8);
    EXPECT_FALSE(party.itemWeight.isEmpty());
}

TEST(PartyFile, AnExistingPathIsNeverOverwritten)
{
    TempFolder folder;
    const std::string path = (folder.path() / "Mirel.mdb").string();
    // The path is given content first so that reading it back after the throw proves the file was
    // left untouched.
    std::ofstream(path) << "my notes";
    try {
        store::createPartyFile(path, true);
        ADD_FAILURE() << "no error";
    }
    catch (const store::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'" + path + "' already exists; a party file is never overwritten");
    }
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "my notes");
    // A path whose folder does not exist also throws instead of creating the folders.
    EXPECT_THROW(store::createPartyFile((folder.path() / "no/such/folder/Mirel.mdb").string()),
                 store::Error);
}

} // namespace
