#pragma once

#include "tests/support/PartyBuilder.h"

#include "store/PartyStore.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A folder for party files that other processes work on, in memory when the machine has a
// memory file system (so that a thousand committed records take a moment), removed with the
// object whatever permissions a test left on it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A thousand player characters, each with something every cycle of the rest changes: used
// encounter powers, conditions and the second wind for the short rest; damage, temporary hit
// points, spent surges, used dailies, action points and milestones for the rest of it. Some
// are dying, which no rest clears.
PartyBuilder thousandPlayerCharacters();

// A fresh party file at `path`, made by the program's own code, holding `party`.
void makeParty(const std::string& path, const PartyBuilder& party);

// A copy of the party file `from` as Mirel.mdb in `folder`, made for it; gives the copy's path.
std::string copyTo(const std::string& from, const std::filesystem::path& folder);

// Runs SQL on the file through a connection of its own, as another program would.
void runSql(const std::string& path, const std::string& statements);
// The rows of a query, each column as text ("NULL" for no value).
std::vector<std::vector<std::string>> queryRows(const std::string& path, const std::string& query);
std::string queryScalar(const std::string& path, const std::string& query);

// Every roster record by its ID, each with all its columns as text.
using RosterRows = std::map<int, std::vector<std::string>>;
RosterRows rosterRows(const std::string& path);

// Connects the store to the file as the program does and opens the four datasets.
void openStore(store::PartyStore& party, const std::string& path);

} // namespace testing_support
