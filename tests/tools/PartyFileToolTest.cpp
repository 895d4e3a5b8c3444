// The party-file tool as the master runs it from a terminal: a new party keeps the encounter,
// and --upgrade adds the encounter's tables to an older party once, saying what it did.
#include "store/EncounterSchema.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::fileBytes;
using testing_support::TempFolder;

// exitCode stays -1 when the tool could not be spawned at all.
struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs the built tool with these arguments, its output and errors kept apart.
ToolRun runTool(const std::vector<std::string>& arguments, const fs::path& scratch)
{
    // Standard output and standard error go to separate files in the scratch folder, so each can
    // be compared exactly. O_TRUNC empties both on every run, so a second run in the same folder
    // never sees the first run's text.
    const fs::path out = scratch / "tool.out", err = scratch / "tool.err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words = {TAVRIX_PARTY_FILE_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into words, so words must stay alive until posix_spawn has returned.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    if (posix_spawn(&pid, words[0].c_str(), &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A tool killed by a signal is reported as 128 plus the signal number, as a shell does;
        // SIGKILL (9), for example, gives 137. That keeps such a run apart from the tool's own
        // exit codes 0, 1 and 2.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&files);
    // The files are read only after waitpid, so all output is there. If the spawn failed, they may
    // be missing or left from an earlier run.
    run.out = fileBytes(out);
    run.err = fileBytes(err);
    return run;
}

TEST(PartyFileTool, ANewPartyEmptyOrSampleKeepsTheEncounter)
{
    TempFolder folder;
    // Both kinds of party go in one folder under different names, so the empty party's file is not
    // reused by the sample run.
    for (const bool sample : {false, true}) {
        SCOPED_TRACE(sample ? "sample" : "empty");
        const fs::path party = folder.path() / (sample ? "sample.mdb" : "empty.mdb");
        std::vector<std::string> arguments = {party.string()};
        if (sample) arguments.push_back("--sample");
        const ToolRun run = runTool(arguments, folder.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(store::keepsEncounter(party.string()));
        // A new party, empty or sample, holds its encounter at round 1, turn 0.
        EXPECT_EQ(testing_support::scalarOf(party, "SELECT Round || ',' || Turn FROM Encounter"),
                  "1,0");
    }
}

TEST(PartyFileTool, UpgradeAddsTheTablesOnceAndSaysWhatItDid)
{
    TempFolder folder;
    const fs::path party = folder.path() / "Mirel.mdb";
    testing_support::makeOlderPartyFile(party.string(), true);
    // The count is kept as text, as scalarOf returns it, so that after the upgrade it can be
    // compared unchanged.
    const std::string roster = testing_support::scalarOf(party, "SELECT count(*) FROM Table1");

    ToolRun run = runTool({"--upgrade", party.string()}, folder.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Added the encounter's tables to " + party.string() + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(store::keepsEncounter(party.string()));
    EXPECT_EQ(testing_support::scalarOf(party, "SELECT count(*) FROM Table1"), roster);

    // The bytes are taken before the second --upgrade, to show that a party which already keeps
    // the encounter is not touched: exit code 1, an error line, and nothing on standard output.
    const std::string bytes = fileBytes(party);
    run = runTool({"--upgrade", party.string()}, folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tavrix-newdb: '" + party.string() +
                           "' keeps the encounter already, so nothing was changed\n");
    EXPECT_EQ(fileBytes(party), bytes);
}

TEST(PartyFileTool, UpgradeRefusesWhatIsNoPartyFileAndWrongArguments)
{
    TempFolder folder;
    const fs::path notes = folder.path() / "notes.txt";
    {
        std::FILE* f = std::fopen(notes.c_str(), "w");
        std::fputs("The goblins fled north.\n", f);
        std::fclose(f);
    }
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"--upgrade", notes.string()},
         1,
         "tavrix-newdb: '" + notes.string() +
             "' is no party file (it is not a database), so the encounter's tables were not "
             "added\n"},
        {{"--upgrade"}, 2, "usage: tavrix-newdb PATH [--sample]\n"},
        {{"--upgrade", notes.string(), "more"}, 2, "usage: tavrix-newdb PATH [--sample]\n"},
        {{"--upgrade", "--sample", notes.string()}, 2, "usage: tavrix-newdb PATH [--sample]\n"},
        {{"--upgrade", "--backup", notes.string(), "copy"},
         2,
         "usage: tavrix-newdb PATH [--sample]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        const ToolRun run = runTool(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only the expected text's length is compared, so whatever the tool writes after that
        // message does not fail the case.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(fileBytes(notes), "The goblins fled north.\n");
    // Neither --backup nor its argument "copy" may lead to a file being made, since every run here
    // ends in refusal.
    EXPECT_FALSE(fs::exists(folder.path() / "copy"));
}

} // namespace
