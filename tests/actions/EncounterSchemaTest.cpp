// The encounter's tables, as the party-file tool will add them to a party file.

#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole script at the build-supplied path. If the file cannot be read, the result is
// empty, which `SetUp` catches before running it.
std::string encounterSchema()
{
    std::ifstream in(TAVRIX_ENCOUNTER_SCHEMA);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists every schema object whose name does not start with `Encounter`, sorted by name, one "type
// name: sql" line each. Comparing this list before and after the script shows whether the party's
// own tables, indexes and triggers were touched.
std::string partyTables(const testing_support::PartyFile& file)
{
    std::string out;
    for (const auto& row : file.rows("SELECT type, name, sql FROM sqlite_master WHERE name "
                                     "NOT LIKE 'Encounter%' ORDER BY name"))
        out += row[0] + " " + row[1] + ": " + row[2] + "\n";
    return out;
}

class EncounterSchema : public testing::Test {
protected:
    void SetUp() override
    {
        // Two characters, so character 2 exists for the effect rows to target, and `Table1` holds
        // 2 rows afterwards.
        testing_support::PartyBuilder{}.character("Brynn").character("Goblin").writeTo(file);
        // The snapshot is taken before the script runs, so the first test can compare against the
        // party as it was.
        before = partyTables(file);
        ASSERT_FALSE(encounterSchema().empty());
        file.sql(encounterSchema());
    }
    // Any exception from the insert counts as "refused", so a case passes whenever the schema
    // rejects the row, whatever the reason.
    std::string insertEffect(const std::string& columns, const std::string& values)
    {
        try {
            // Target 2, duration and turn are always given. For example, columns "Condition" with
            // values "'until removed', 1, 'Dazed'" give "INSERT INTO EncounterEffect (TargetID,
            // Duration, AddedInTurn, Condition) VALUES (2, 'until removed', 1, 'Dazed')".
            file.sql("INSERT INTO EncounterEffect (TargetID, Duration, AddedInTurn" +
                     (columns.empty() ? "" : ", " + columns) + ") VALUES (2, " + values + ")");
            return "added";
        }
        catch (const std::exception&) {
            return "refused";
        }
    }

    testing_support::PartyFile file;
    std::string before;
};

TEST_F(EncounterSchema, AddsItsTablesAndLeavesThePartysAlone)
{
    EXPECT_EQ(partyTables(file), before);
    // The script itself seeds one `Encounter` row: round 1, no current character, place 0, turn 1.
    EXPECT_EQ(file.rows("SELECT Round, CurrentID, CurrentPlace, Turn FROM Encounter"),
              (std::vector<std::vector<std::string>>{{"1", "NULL", "0", "1"}}));
    // Each table has an integer primary key, which the history's change sets need.
    for (const char* table : {"Encounter", "EncounterDelayed", "EncounterEffect",
                              "EncounterDeathSave", "EncounterRecharge"}) {
        SCOPED_TRACE(table);
        // The column with `pk = 1` must be declared `INTEGER`.
        EXPECT_EQ(file.scalar(std::string("SELECT type FROM pragma_table_info('") + table +
                              "') WHERE pk = 1"),
                  "INTEGER");
        // There must be exactly one key column, so a composite key fails here even if its first
        // column is an integer.
        EXPECT_EQ(file.scalar(std::string("SELECT count(*) FROM pragma_table_info('") + table +
                              "') WHERE pk > 0"),
                  "1");
    }
    // The script kept the party's two characters.
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "2");
}

TEST_F(EncounterSchema, AnEffectRowHoldsOnlyWhatAnEffectCanBe)
{
    const struct {
        const char* label;
        const char* columns;
        // These fill `Duration` and `AddedInTurn` first, then the listed columns in order.
        const char* values; // after TargetID
        const char* result;
    } cases[] = {
        {"a condition", "Condition", "'until removed', 1, 'Dazed'", "added"},
        {"a text", "Text", "'save ends', 1, '-2 to attack rolls'", "added"},
        {"ongoing damage of no type", "OngoingAmount, OngoingType", "'save ends', 1, 5, ''",
         "added"},
        {"regeneration", "Regeneration", "'until removed', 1, 5", "added"},
        {"what follows a failed save", "Condition, FailedSaveCondition, SaveBonus",
         "'save ends', 3, 'Slowed', 'Immobilized', -2", "added"},
        {"nothing", "", "'until removed', 1", "refused"},
        {"a blank text", "Text", "'until removed', 1, '   '", "refused"},
        {"no such condition", "Condition", "'until removed', 1, 'Sleepy'", "refused"},
        {"no such duration", "Condition", "'until dawn', 1, 'Dazed'", "refused"},
        {"an amount without a type", "OngoingAmount", "'save ends', 1, 5", "refused"},
        {"no amount", "OngoingAmount, OngoingType", "'save ends', 1, 0, 'fire'", "refused"},
        {"a follow-up on what no save ends", "Condition, FailedSaveCondition",
         "'until removed', 1, 'Slowed', 'Immobilized'", "refused"},
        {"a bonus beyond 99", "Condition, SaveBonus", "'save ends', 1, 'Dazed', 100", "refused"},
        {"a text of 256 characters", "Text",
         "'until removed', 1, substr(printf('%0300d', 0), 1, 256)", "refused"},
        {"a turn before the first", "Condition", "'until removed', 0, 'Dazed'", "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(insertEffect(c.columns, c.values), c.result);
    }
}

TEST_F(EncounterSchema, TheOtherTablesCheckTheirRows)
{
    // The cases run in order on the same file, so each one sees the rows and updates that earlier
    // cases added.
    const struct {
        const char* sql;
        bool added;
    } cases[] = {
        {"INSERT INTO Encounter (ID) VALUES (2)", false},
        {"UPDATE Encounter SET Round = 0", false},
        {"UPDATE Encounter SET Round = 3, CurrentID = 2, Turn = 9", true},
        {"INSERT INTO EncounterDelayed (CharacterID, Place) VALUES (1, 1)", true},
        {"INSERT INTO EncounterDelayed (CharacterID, Place) VALUES (1, 2)", false},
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
        // Stays true unless the statement throws, so any error from the store counts as a refusal.
        bool added = true;
        try {
            file.sql(c.sql);
        }
        catch (const std::exception&) {
            added = false;
        }
        EXPECT_EQ(added, c.added);
    }
}

} // namespace
