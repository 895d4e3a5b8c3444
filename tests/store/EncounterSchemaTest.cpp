// The encounter's tables in a new party file: beside the party's own, which they leave as an
// older file has them, and holding only rows the program can take as they stand.
#include "store/EncounterSchema.h"

#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::PartyFile;

using Rows = std::vector<std::vector<std::string>>;

// Every entry of the schema but the encounter's, as the engine keeps its text.
Rows partySchemaOf(const PartyFile& file)
{
    return file.rows("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE "
                     "'Encounter%' ORDER BY name");
}

// Runs the statement and reports whether it went through; any std::exception counts as a refusal,
// so a failed check and an error in the statement itself both give false.
bool added(const PartyFile& file, const std::string& sql)
{
    try {
        file.sql(sql);
        return true;
    }
    catch (const std::exception&) {
        return false;
    }
}

class EncounterSchema : public testing::Test {
protected:
    // Two roster rows are in place before each test, so the encounter rows below have characters
    // to point at; the effect rows all use TargetID 2.
    void SetUp() override { file.sql("INSERT INTO Table1 (Name) VALUES ('Brynn'), ('Goblin')"); }
    bool effectAdded(const std::string& columns, const std::string& values)
    {
        // Builds one insert from the case's parts: columns "Condition" with values "'until
        // removed', 'Dazed'" gives "INSERT INTO EncounterEffect (TargetID, Duration, Condition)
        // VALUES (2, 'until removed', 'Dazed')"; empty columns give just TargetID and Duration, so
        // values always start with the Duration.
        return added(file, "INSERT INTO EncounterEffect (TargetID, Duration" +
                               (columns.empty() ? "" : ", " + columns) + ") VALUES (2, " + values +
                               ")");
    }

    // Each test gets its own fixture object and so its own new party file; rows added by one test
    // are never seen by another.
    PartyFile file;
};

TEST_F(EncounterSchema, ANewFileHoldsTheTablesBesideThePartysOwnAsAnOlderFileHasThem)
{
    const PartyFile older(testing_support::olderVersion);
    EXPECT_EQ(partySchemaOf(file), partySchemaOf(older));
    // Without this, two empty results would compare equal and the check above would pass on files
    // that hold nothing.
    ASSERT_FALSE(partySchemaOf(file).empty());

    // Each table has one key, a whole number: the history records its changes row by row.
    for (const std::string& table : store::encounterTableNames()) {
        SCOPED_TRACE(table);
        EXPECT_EQ(file.rows("SELECT type FROM pragma_table_info('" + table + "') WHERE pk > 0"),
                  Rows{{"INTEGER"}});
    }
    // Every schema entry whose name starts with Encounter is one of the named tables: no extra
    // table, index or trigger under that prefix.
    EXPECT_EQ(file.scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Encounter%'"),
              std::to_string(store::encounterTableNames().size()));
}

TEST_F(EncounterSchema, AnEffectRowHoldsOnlyWhatAnEffectCanBe)
{
    // The refused cases mark limits: 2147483648 is one past 2147483647, the largest 32-bit signed
    // value, and printf('%0300d', 0) makes 300 zeros that substr cuts to 256 characters, so 256 is
    // already too long. The digits '5' are accepted as an amount while 2.5 and 'two' are refused
    // as a bonus.
    const struct {
        const char* label;
        const char* columns; // after TargetID, Duration
        const char* values;  // after the target
        bool added;
    } cases[] = {
        {"a condition", "Condition", "'until removed', 'Dazed'", true},
        {"a text", "Text", "'save ends', '-2 to attack rolls'", true},
        {"ongoing damage of no type", "OngoingAmount, OngoingType", "'save ends', 5, ''", true},
        {"regeneration", "Regeneration", "'until removed', 5", true},
        {"added before the first turn", "Condition, AddedInTurn", "'until removed', 'Dazed', 0",
         true},
        {"what follows a failed save", "Condition, FailedSaveCondition, FailedSaveText, SaveBonus",
         "'save ends', 'Slowed', 'Immobilized', '', -2", true},
        {"a text to follow a failed save", "Condition, FailedSaveText",
         "'save ends', 'Slowed', 'dazed and prone'", true},
        {"an amount given as its digits", "OngoingAmount, OngoingType", "'save ends', '5', 'fire'",
         true},
        {"nothing", "", "'until removed'", false},
        {"a blank text", "Text", "'until removed', '   '", false},
        {"no text at all", "Condition, Text", "'until removed', 'Dazed', NULL", false},
        {"no such condition", "Condition", "'until removed', 'Sleepy'", false},
        {"a condition in other letters", "Condition", "'until removed', 'dazed'", false},
        {"no such duration", "Condition", "'until dawn', 'Dazed'", false},
        {"an amount without a type", "OngoingAmount", "'save ends', 5", false},
        {"no amount", "OngoingAmount, OngoingType", "'save ends', 0, 'fire'", false},
        {"an amount past a whole number's reach", "OngoingAmount, OngoingType",
         "'save ends', 2147483648, 'fire'", false},
        {"a fraction", "Condition, SaveBonus", "'save ends', 'Dazed', 2.5", false},
        {"a word for a number", "Condition, SaveBonus", "'save ends', 'Dazed', 'two'", false},
        {"a bonus beyond 99", "Condition, SaveBonus", "'save ends', 'Dazed', 100", false},
        {"a follow-up on what no save ends", "Condition, FailedSaveCondition, FailedSaveText",
         "'until removed', 'Slowed', 'Immobilized', ''", false},
        {"a follow-up condition without its text", "Condition, FailedSaveCondition",
         "'save ends', 'Slowed', 'Immobilized'", false},
        {"a follow-up that is nothing", "Condition, FailedSaveText", "'save ends', 'Slowed', ' '",
         false},
        {"a box neither kept nor not", "Condition, KeepsBox", "'until removed', 'Dazed', 2", false},
        {"a text of 256 characters", "Text", "'until removed', substr(printf('%0300d', 0), 1, 256)",
         false},
        {"a turn before the first", "Condition, AddedInTurn", "'until removed', 'Dazed', -1",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case inserts into the same file, so effects accepted by earlier cases stay in place
        // for the cases after them.
        EXPECT_EQ(effectAdded(c.columns, c.values), c.added);
    }
}

TEST_F(EncounterSchema, TheOtherTablesCheckTheirRows)
{
    // The cases run in order on one file, so a row accepted early stays for the cases below it. An
    // UPDATE that matches no row raises nothing, so the refused UPDATE cases can only pass if the
    // Encounter table already holds a row in a new file.
    const struct {
        const char* sql;
        bool added;
    } cases[] = {
        {"INSERT INTO Encounter (ID) VALUES (2)", false},
        {"UPDATE Encounter SET Round = 0", false},
        {"UPDATE Encounter SET Round = 1.5", false},
        {"UPDATE Encounter SET Turn = -1", false},
        {"UPDATE Encounter SET Round = 3, Begun = 1, CurrentID = 2, CurrentPlace = 1, Turn = 9",
         true},
        {"UPDATE Encounter SET PassedFrom = 1, PassedTo = 2", false},
        {"UPDATE Encounter SET PassedFrom = 1, PassedTo = 2, PassedRound = 3", true},
        {"INSERT INTO EncounterActed (CharacterID) VALUES (1)", true},
        {"INSERT INTO EncounterActed (CharacterID, ThisRound) VALUES (2, 0)", false},
        {"INSERT INTO EncounterActed (CharacterID, ThisRound, BeforePassing) VALUES (2, 0, 1)",
         true},
        {"INSERT INTO EncounterDelayed (CharacterID, Place) VALUES (1, 1)", true},
        {"INSERT INTO EncounterDelayed (CharacterID, Place) VALUES (1, 2)", false},
        {"INSERT INTO EncounterDelayed (CharacterID, Place) VALUES (2, 'last')", false},
        {"INSERT INTO EncounterDeathSave (CharacterID, Failures, Dead) VALUES (1, 3, 1)", true},
        {"INSERT INTO EncounterDeathSave (CharacterID, Failures) VALUES (2, 4)", false},
        {"INSERT INTO EncounterRecharge (CharacterID, Name, RechargeOn) VALUES (2, 'Bite', 5)",
         true},
        {"INSERT INTO EncounterRecharge (CharacterID, Name, RechargeOn) VALUES (2, 'Bite', 7)",
         false},
        {"INSERT INTO EncounterRecharge (CharacterID, Name, RechargeOn) VALUES (2, '', 5)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // The statement is the trace label, so a failing case shows exactly what was run.
        EXPECT_EQ(added(file, c.sql), c.added);
    }
}

} // namespace
