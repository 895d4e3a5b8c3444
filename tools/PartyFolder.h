#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace launcher {

// What the master chose for a folder that holds no party file yet.
enum class FirstStart { EmptyParty, SampleParty, Cancel };

// The name of the link to the installed program that a party folder holds. The program takes
// the folder of the path it was started by as its own, so started through this link it reads
// the party file beside the link.
inline constexpr const char* programLinkName = "Tavrix";

// The folder a start without a folder uses: $XDG_DATA_HOME/tavrix/party, which is
// ~/.local/share/tavrix/party unless the user's data folder is set elsewhere.
std::filesystem::path defaultPartyFolder();

// The installed program: Tavrix in the launcher's own folder, wherever the launcher was
// started from (a link to it included). Raises an error when it is missing.
std::filesystem::path installedProgram(const std::filesystem::path& launcherFile);

// How the program is started on a party folder: the file run, and the path it is started by
// (its first argument), whose folder is the party's. Normally both are the folder's link; in a
// folder that cannot be written and holds no good link, the installed program itself, started
// by the link's path all the same.
struct Start {
    std::filesystem::path program;
    std::filesystem::path startedBy;
};

// What the launcher asks and tells the master on the way.
struct Conversation {
    std::function<FirstStart(const std::filesystem::path& folder)> askFirstStart;
    // A notice the master reads before the program starts (a party that cannot be changed
    // here, a step left by a crash being finished).
    std::function<void(const std::string& text)> tell;
    // A line for the terminal the launcher was started from, if any: what the launcher did
    // that needs no answer (the encounter's tables added to an older party).
    std::function<void(const std::string& text)> note;
};

// Makes `folder` ready for the program and gives how to start it, or nothing when the master
// cancelled: creates the folder, creates a party file there on the first start (asking the
// master which; a party another launch made meanwhile is taken as it is), takes back a step a
// crash left in the party (saying so first), adds the encounter's tables to a party made by an
// older version (noting it; a party that cannot be changed is left without them, and the note
// says that the encounter then lasts for the run), and makes the folder's link point at `program`,
// mending a link left by an older or another installation. A party in a folder or file that
// cannot be written is opened as it is, read-only, after telling the master. Raises an error,
// with the text the master reads, for a folder that cannot be made, or cannot be written for a
// new party.
std::optional<Start> preparePartyFolder(const std::filesystem::path& folder,
                                        const std::filesystem::path& program,
                                        const Conversation& conversation);

// The folder as the master gave it, made absolute and cleaned of "." and ".." as the file
// system resolves them, without a trailing separator.
std::filesystem::path normalFolder(const std::filesystem::path& folder);

} // namespace launcher
