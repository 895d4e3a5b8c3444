#include "tools/PartyFolder.h"

#include "store/ConnectionString.h"
#include "store/EncounterSchema.h"
#include "store/Error.h"
#include "store/FileIdentity.h"
#include "store/InterruptedStep.h"
#include "store/PartySchema.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace launcher {

namespace {

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

[[noreturn]] void fail(const std::string& what, const std::error_code& error)
{
    throw store::Error(what + ": " + error.message() + ".");
}

fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    throw store::Error("Cannot find your home folder (HOME is not set).");
}

// Points the folder's link at the program. A link that already does is left alone, so that
// a start writes nothing; any other link is replaced in one step (made under another name,
// then renamed over it), so that a second start at the same moment never sees the folder
// without one. A file of that name that is no link is the master's, and stays.
void linkProgram(const fs::path& folder, const fs::path& program)
{
    const fs::path link = folder / programLinkName;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::exists(status)) {
        if (!fs::is_symlink(status))
            throw store::Error(quoted(link) +
                               " is not a link to the installed Tavrix. Move it out of the "
                               "folder and start again.");
        if (fs::read_symlink(link, error) == program && !error) return;
    }
    const fs::path fresh =
        folder / ("." + std::string(programLinkName) + ".link-" + std::to_string(getpid()));
    fs::remove(fresh, error);
    // A folder on a file system without symbolic links (a memory stick's) refuses here.
    fs::create_symlink(program, fresh, error);
    if (!error) fs::rename(fresh, link, error);
    if (error) {
        std::error_code ignored;
        fs::remove(fresh, ignored);
        fail("Cannot make the link " + quoted(link) + " to the program", error);
    }
}

} // namespace

fs::path defaultPartyFolder()
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the desktop's rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    const fs::path base = data && *data && fs::path(data).is_absolute()
                              ? fs::path(data)
                              : homeFolder() / ".local" / "share";
    return base / "tavrix" / "party";
}

fs::path installedProgram(const fs::path& launcherFile)
{
    const fs::path program = launcherFile.parent_path() / programLinkName;
    std::error_code error;
    if (!fs::is_regular_file(program, error))
        throw store::Error("The program Tavrix is not installed beside the launcher (" +
                           quoted(program) + " is missing).");
    return program;
}

fs::path normalFolder(const fs::path& folder)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    if (error) fail("Cannot find the party folder " + quoted(folder), error);
    // The part that exists as the file system resolves it ("a/link/.." is where the link
    // leads), the rest as written.
    fs::path normal = fs::weakly_canonical(absolute, error);
    if (error) normal = absolute.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

namespace {

// The folder itself, or the nearest folder above it that exists: where a new party's folder
// and file are made.
fs::path nearestExisting(fs::path folder)
{
    std::error_code error;
    while (!fs::exists(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    return folder;
}

// Makes a new party in the folder, as the master chooses; false when he cancelled.
bool startNewParty(const fs::path& folder, const fs::path& party, const Conversation& conversation)
{
    // Refused before the question: an answer that cannot be carried out is not asked for.
    const fs::path made = nearestExisting(folder);
    if (store::cannotWrite(made.string()))
        throw store::Error("Cannot start a new party in " + quoted(folder) + ": " + quoted(made) +
                           " cannot be written.");
    const FirstStart choice = conversation.askFirstStart(folder);
    if (choice == FirstStart::Cancel) return false;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) fail("Cannot create the party folder " + quoted(folder), error);
    try {
        store::createPartyFile(party.string(), choice == FirstStart::SampleParty);
    }
    catch (const store::Error&) {
        // Another launch on the same new folder made its party first: that one is opened.
        if (!fs::exists(party, error)) throw;
    }
    return true;
}

// A party made by an older version keeps the encounter from now on: its tables are added, in
// one step that changes nothing else of it. One that cannot be changed here goes without.
void keepEncounter(const fs::path& folder, const fs::path& party, bool writable,
                   const Conversation& conversation)
{
    const auto note = [&](const std::string& text) {
        if (conversation.note) conversation.note(text);
    };
    if (!writable) {
        if (!store::keepsEncounter(party.string()))
            note("The party in " + quoted(folder) +
                 " has no tables to keep the encounter in and cannot be changed here, so a "
                 "fight's round, turns and effects last only while Tavrix runs.");
        return;
    }
    try {
        if (store::addEncounterTables(party.string()) == store::EncounterUpgrade::Added)
            note("Added the encounter's tables to the party in " + quoted(folder) +
                 ", so that a fight's round, turns and effects are kept in it; nothing else of "
                 "the party changed.");
    }
    catch (const store::Error& e) {
        conversation.tell("The encounter's tables could not be added to the party in " +
                          quoted(folder) + ": " + e.what() +
                          ". Tavrix starts all the same, and a fight's round, turns and effects "
                          "last only while it runs.");
    }
}

} // namespace

std::optional<Start> preparePartyFolder(const fs::path& folder, const fs::path& program,
                                        const Conversation& conversation)
{
    const fs::path absolute = normalFolder(folder);
    std::error_code error;
    if (fs::exists(absolute, error) && !fs::is_directory(absolute, error))
        throw store::Error(quoted(absolute) + " is not a folder.");

    // Nothing is made before the master has answered: Cancel leaves no trace.
    const fs::path party = absolute / store::partyFileName;
    if (!fs::exists(fs::symlink_status(party, error)) &&
        !startNewParty(absolute, party, conversation))
        return std::nullopt;

    const bool folderWritable = !store::cannotWrite(absolute.string());
    const bool writable = folderWritable && !store::cannotWrite(party.string());
    if (store::stepLeftByCrash(party.string())) {
        if (!writable)
            throw store::Error("The party in " + quoted(absolute) +
                               " holds a step that a crash interrupted, which can be taken back "
                               "only where its folder can be written. Copy the folder, with " +
                               quoted(fs::path(party.filename().string() + "-journal")) +
                               ", where you can write and start Tavrix there.");
        conversation.tell("Tavrix was stopped in the middle of a step on the party in " +
                          quoted(absolute) +
                          " (a crash or a power cut). It is finishing that step now: what of it "
                          "was written is taken back, so the party is as it was before it.");
        store::finishInterruptedStep(party.string());
    }
    keepEncounter(absolute, party, writable, conversation);
    if (!writable)
        conversation.tell(
            "The party in " + quoted(absolute) + " can be looked at but not changed here: " +
            (folderWritable ? "the party file is read-only" : "its folder cannot be written") +
            ". To change it, copy the folder where you can write and start Tavrix "
            "there.");

    const fs::path link = absolute / programLinkName;
    if (folderWritable) {
        linkProgram(absolute, program);
        return Start{link, link};
    }
    // The program takes its folder from the path it is started by, so a folder that cannot
    // take a link is the program's all the same; a good link there is used as ever.
    const bool goodLink = fs::is_symlink(fs::symlink_status(link, error)) &&
                          fs::read_symlink(link, error) == program && !error;
    return Start{goodLink ? link : program, link};
}

} // namespace launcher
