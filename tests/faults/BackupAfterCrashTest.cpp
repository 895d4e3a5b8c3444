// The program killed in the middle of a step, at a chosen write to the disk (the system call
// made to fail by killing the program instead): right then, the party file alone may hold part
// of the step, and only its journal beside it tells the next start what to take back. A backup
// made with the party-file tool then is always whole, and the party the restarted program
// shows.
#include "store/InterruptedStep.h"
#include "store/PartyStore.h"
#include "tests/faults/FaultParty.h"
#include "tests/faults/KilledAtWrite.h"
#include "tests/faults/WorkerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <stdexcept>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

constexpr int trialsEach = 20;

// What a copy of the party file alone holds, opened in a folder of its own.
enum class Alone { Before, After, Mixed, Malformed };

struct StepCase {
    const char* label;
    PartyBuilder setup;
    std::vector<std::string> step; // the worker's arguments, the file's path left out
};

RosterRows rowsOrNothing(const std::string& path)
{
    try {
        if (queryScalar(path, "PRAGMA integrity_check") != "ok") return {};
        return rosterRows(path);
    }
    catch (const std::runtime_error&) {
        return {};
    }
}

TEST(BackupAfterCrash, ABackupAfterAKillMidStepIsWholeAndThePartyTheRestartShows)
{
    const StepCase cases[] = {
        {"group extended rest over 1,000 characters",
         thousandPlayerCharacters(),
         {"rest", "extended"}},
        {"NPC batch of 1,000", PartyBuilder{}.pc("Aldric"), {"batch", "1000"}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder scratch;
        const std::string original = (scratch.path() / "Mirel.mdb").string();
        makeParty(original, c.setup);
        const auto stepOn = [&](const std::string& path) {
            std::vector<std::string> arguments = {c.step[0], path};
            arguments.insert(arguments.end(), c.step.begin() + 1, c.step.end());
            return arguments;
        };
        // The step run to its end once: its writes, and the party after it.
        const std::string whole = copyTo(original, scratch.path() / "whole");
        const Writes writes = writesOfAStep(stepOn(whole), scratch.path() / "writes.log");
        const RosterRows before = rosterRows(original), after = rosterRows(whole);
        ASSERT_NE(before, after);
        ASSERT_GE(writes.intoTheFile.size(), 10u) << "the commit writes the file page by page";

        // Kills at writes spread over the whole step, and as many inside the commit's writes
        // into the file, where the file alone is half-written.
        const std::vector<int> killAt = killPoints(writes, trialsEach);
        const std::size_t intoTheFile = writes.intoTheFile.size();

        int killed = 0, alonePartial = 0, backupsBefore = 0, backupsAfter = 0;
        for (std::size_t trial = 0; trial < killAt.size(); ++trial) {
            SCOPED_TRACE("killed at write " + std::to_string(killAt[trial]) + " of " +
                         std::to_string(writes.count));
            const fs::path folder = scratch.path() / ("trial" + std::to_string(trial));
            const std::string path = copyTo(original, folder);
            {
                WorkerProcess worker(stepOn(path), killAtWrite(killAt[trial]));
                const auto last = runToTheEnd(worker);
                killed += last != "done";
            }
            // What the file alone holds right after the kill, and the crashed folder as the
            // next start of the program finds it.
            const std::string alone = copyTo(path, folder / "alone");
            const fs::path restarted = folder / "restarted";
            fs::create_directory(restarted);
            for (const char* name : {"Mirel.mdb", "Mirel.mdb-journal"})
                if (fs::exists(folder / name)) fs::copy_file(folder / name, restarted / name);

            const std::string backup = (folder / "backup.mdb").string();
            {
                WorkerProcess tool({"--backup", path, backup}, {}, partyFileToolPath());
                EXPECT_EQ(tool.readLine(), "Backed up " + path + " to " + backup);
                EXPECT_EQ(tool.wait(), 0);
            }
            ASSERT_EQ(queryScalar(backup, "PRAGMA integrity_check"), "ok");
            EXPECT_FALSE(fs::exists(backup + "-journal"));
            const RosterRows backedUp = rosterRows(backup);
            ASSERT_TRUE(backedUp == before || backedUp == after) << "the backup holds a mix";
            backupsBefore += backedUp == before;
            backupsAfter += backedUp == after;

            // The program started again on the crashed folder shows exactly the backup.
            store::PartyStore party;
            openStore(party, (restarted / "Mirel.mdb").string());
            party.connection.close();
            // A journal left from before its first flush holds nothing and may stay.
            EXPECT_FALSE(store::stepLeftByCrash((restarted / "Mirel.mdb").string()));
            EXPECT_TRUE(rosterRows((restarted / "Mirel.mdb").string()) == backedUp);

            const RosterRows aloneRows = rowsOrNothing(alone);
            alonePartial += aloneRows != backedUp;
            fs::remove_all(folder);
        }
        std::cout << "[ backup   ] " << c.label << ": " << killAt.size() << " kills among "
                  << writes.count << " writes (" << intoTheFile << " into the file): " << killed
                  << " killed mid-step; the file alone differed from the restart's party "
                  << alonePartial << " times; every backup whole (" << backupsBefore
                  << " before the step, " << backupsAfter << " after it)" << std::endl;
        // Every kill landed in the step, and those inside the commit left the file alone
        // half-written: the backups were taken where a copy of the file would not do.
        EXPECT_EQ(killed, static_cast<int>(killAt.size()));
        EXPECT_GE(alonePartial, trialsEach / 4);
    }
}

} // namespace
