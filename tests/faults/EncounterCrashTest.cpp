// The program killed at a chosen write to the disk while it writes a turn of the encounter with
// its damage to the roster, and the party-file tool killed while it adds the encounter's tables
// to an older party: the next start finds each step wholly done or wholly undone.
#include "actions/KeptEncounter.h"
#include "store/ConnectionString.h"
#include "store/EncounterSchema.h"
#include "store/InterruptedStep.h"
#include "tests/faults/FaultParty.h"
#include "tests/faults/KilledAtWrite.h"
#include "tests/support/LongFight.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

constexpr int trials = 24;

// The party as the next start of the program finds it: the roster, and the encounter.
struct Party {
    RosterRows roster;
    actions::Encounter encounter;
    bool operator==(const Party&) const = default;
};

Party partyAt(const std::string& path)
{
    store::Connection connection;
    connection.open(path); // takes back a step a crash left
    actions::KeptEncounter kept(connection);
    Party party{{}, kept.read()};
    connection.close();
    party.roster = rosterRows(path);
    return party;
}

// Keeps the fight in the party file, as the program's last step left it.
void keepFight(const std::string& path, const actions::Encounter& fight)
{
    store::Connection connection;
    connection.open(path);
    actions::KeptEncounter kept(connection);
    kept.read();
    kept.write(fight);
}

// The step run on copies of the original, killed at each of `killAt`; every copy found is the
// party before the step or after it, never between. Says what was found on the `label` line.
void killedAtEachWrite(const std::string& label, const std::string& original,
                       const std::filesystem::path& scratch, const Party& before,
                       const Party& after, const Writes& writes, const std::vector<int>& killAt,
                       const std::function<std::vector<std::string>(const std::string&)>& arguments,
                       const std::string& program)
{
    int killed = 0, undone = 0, done = 0;
    for (const int write : killAt) {
        SCOPED_TRACE("killed at write " + std::to_string(write) + " of " +
                     std::to_string(writes.count));
        const std::filesystem::path folder = scratch / ("trial" + std::to_string(write));
        const std::string path = copyTo(original, folder);
        {
            WorkerProcess worker(arguments(path), killAtWrite(write), program);
            killed += runToTheEnd(worker) != "done";
        }
        ASSERT_EQ(queryScalar(path, "PRAGMA integrity_check"), "ok");
        const Party found = partyAt(path);
        ASSERT_TRUE(found == before || found == after) << "the turn is half written";
        undone += found == before;
        done += found == after;
        std::filesystem::remove_all(folder);
    }
    std::cout << "[ " << label << " ] " << killAt.size() << " kills among " << writes.count
              << " writes (" << writes.intoTheFile.size() << " into the file): " << killed
              << " killed mid-step; " << undone << " found undone, " << done << " done"
              << std::endl;
    EXPECT_EQ(killed, static_cast<int>(killAt.size()));
    EXPECT_GT(undone, 0);
}

TEST(EncounterCrash, ATurnKilledAtAnyWriteIsWhollyDoneOrWhollyUndone)
{
    ScratchFolder scratch;
    const std::string original = (scratch.path() / "Mirel.mdb").string();
    makeParty(original, thousandPlayerCharacters());
    keepFight(original, longFight());
    const Party before = partyAt(original);
    ASSERT_EQ(before.encounter, longFight());

    const std::string whole = copyTo(original, scratch.path() / "whole");
    const Writes writes = writesOfAStep({"turn", whole}, scratch.path() / "writes.log");
    const Party after = partyAt(whole);
    ASSERT_EQ(after.encounter, turnOfTheFight(longFight()));
    ASSERT_NE(after.roster, before.roster);
    ASSERT_GE(writes.intoTheFile.size(), 10u) << "the commit writes the file page by page";

    killedAtEachWrite(
        "turn    ", original, scratch.path(), before, after, writes, killPoints(writes, trials),
        [](const std::string& path) {
            return std::vector<std::string>{"turn", path};
        },
        faultWorkerPath());
}

#ifdef TAVRIX_TURN_WORKER
// The same, with the program's own Next Turn: the main window on the party file takes one turn
// of the long fight (ongoing damage through the hit point rule, effects ending, saves rolled and
// put off) as one step, killed at writes spread over it.
TEST(EncounterCrash, TheProgramsOwnTurnKilledAtAnyWriteIsWhollyDoneOrWhollyUndone)
{
    ScratchFolder scratch;
    const std::string original = (scratch.path() / "Mirel.mdb").string();
    makeParty(original, thousandPlayerCharacters());
    actions::Encounter fight = longFight();
    keepFight(original, fight);
    // Whose turn begins next bears ongoing damage too, so that the turn writes the roster.
    const std::string dry = copyTo(original, scratch.path() / "dry");
    {
        WorkerProcess worker({dry}, {}, TAVRIX_TURN_WORKER);
        ASSERT_EQ(runToTheEnd(worker), "done");
    }
    const std::optional<std::int64_t> next = partyAt(dry).encounter.position.current;
    ASSERT_TRUE(next.has_value());
    actions::Effect burning;
    burning.id = fight.newEffectId();
    burning.target = *next;
    burning.ongoing = actions::OngoingDamage{7, "fire"};
    fight.effects.push_back(burning);
    keepFight(original, fight);
    const Party before = partyAt(original);

    const std::string whole = copyTo(original, scratch.path() / "whole");
    const Writes writes =
        writesOfAStep({whole}, scratch.path() / "writes.log", "done", TAVRIX_TURN_WORKER);
    const Party after = partyAt(whole);
    ASSERT_TRUE(after.encounter != before.encounter);
    ASSERT_TRUE(after.roster != before.roster) << "the turn dealt its ongoing damage";
    ASSERT_GE(writes.intoTheFile.size(), 4u);

    killedAtEachWrite(
        "program ", original, scratch.path(), before, after, writes, killPoints(writes, 20),
        [](const std::string& path) { return std::vector<std::string>{path}; }, TAVRIX_TURN_WORKER);
}
#endif

TEST(EncounterCrash, AddingTheTablesKilledAtAnyWriteLeavesThemWhollyAddedOrNone)
{
    ScratchFolder scratch;
    const std::string original = (scratch.path() / "Mirel.mdb").string();
    makeOlderPartyFile(original);
    runSql(original, thousandPlayerCharacters().sql());
    const RosterRows roster = rosterRows(original);

    const std::string whole = copyTo(original, scratch.path() / "whole");
    const Writes writes =
        writesOfAStep({"--upgrade", whole}, scratch.path() / "writes.log",
                      "Added the encounter's tables to " + whole, partyFileToolPath());
    ASSERT_TRUE(store::keepsEncounter(whole));
    ASSERT_GE(writes.count, 4);

    // Every write the tool makes, one trial each.
    int added = 0, none = 0;
    for (int write = 1; write <= writes.count; ++write) {
        SCOPED_TRACE("killed at write " + std::to_string(write) + " of " +
                     std::to_string(writes.count));
        const fs::path folder = scratch.path() / ("trial" + std::to_string(write));
        const std::string path = copyTo(original, folder);
        {
            WorkerProcess tool({"--upgrade", path}, killAtWrite(write), partyFileToolPath());
            EXPECT_EQ(runToTheEnd(tool), std::nullopt) << "killed before it said anything";
        }
        // The next start takes back what the kill left, and finds every table or none.
        if (store::stepLeftByCrash(path)) store::finishInterruptedStep(path);
        ASSERT_EQ(queryScalar(path, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(rosterRows(path), roster);
        const std::string tables =
            queryScalar(path, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'Encounter%'");
        ASSERT_TRUE(tables == "0" || tables == std::to_string(store::encounterTableNames().size()))
            << tables << " of the tables";
        added += tables != "0";
        none += tables == "0";
        // And the launcher's next start adds them, if they are not there.
        store::addEncounterTables(path);
        EXPECT_TRUE(store::keepsEncounter(path));
        fs::remove_all(folder);
    }
    std::cout << "[ upgrade  ] killed at each of " << writes.count << " writes: " << none
              << " found without the tables, " << added << " with all of them" << std::endl;
    EXPECT_GT(none, 0);
}

} // namespace
