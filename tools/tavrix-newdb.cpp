// tavrix-newdb PATH [--sample]: creates a new, empty party file at PATH (refusing an existing
// one); with --sample it holds a small party to try the program with.
// tavrix-newdb --upgrade PARTY_FILE: adds the encounter's tables to a party file made by an
// older version, changing nothing else of it.
// tavrix-newdb --backup PARTY_FILE COPY: copies a party file to a new file COPY, whole, even
// while Tavrix writes it or after a crash.
#include "store/EncounterSchema.h"
#include "store/Error.h"
#include "store/PartyBackup.h"
#include "store/PartySchema.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {
const char* const usage =
    "usage: tavrix-newdb PATH [--sample]\n"
    "       tavrix-newdb --upgrade PARTY_FILE\n"
    "       tavrix-newdb --backup PARTY_FILE COPY\n"
    "Creates a new party file at PATH; --sample adds a small party to try Tavrix with.\n"
    "--upgrade adds to PARTY_FILE, made by an older version, the tables that keep the\n"
    "encounter (the round, the turns, the effects), changing nothing else of it.\n"
    "--backup copies the party file PARTY_FILE to the new file COPY, whole, even while\n"
    "Tavrix runs or after a crash.\n";

int backUp(const std::vector<std::string>& paths)
{
    if (paths.size() != 2) {
        std::cerr << usage;
        return 2;
    }
    try {
        store::backUpPartyFile(paths[0], paths[1]);
    }
    catch (const store::Error& e) {
        std::cerr << "tavrix-newdb: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Backed up " << paths[0] << " to " << paths[1] << "\n";
    return 0;
}

int upgrade(const std::vector<std::string>& paths)
{
    if (paths.size() != 1) {
        std::cerr << usage;
        return 2;
    }
    try {
        if (store::addEncounterTables(paths[0]) == store::EncounterUpgrade::AlreadyThere) {
            std::cerr << "tavrix-newdb: '" << paths[0]
                      << "' keeps the encounter already, so nothing was changed\n";
            return 1;
        }
    }
    catch (const store::Error& e) {
        std::cerr << "tavrix-newdb: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Added the encounter's tables to " << paths[0] << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    bool sample = false;
    bool backup = false;
    bool upgradeFile = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sample") == 0)
            sample = true;
        else if (std::strcmp(argv[i], "--backup") == 0)
            backup = true;
        else if (std::strcmp(argv[i], "--upgrade") == 0)
            upgradeFile = true;
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << usage;
            return 0;
        }
        else
            paths.push_back(argv[i]);
    }
    if (backup || upgradeFile) {
        if (sample || (backup && upgradeFile)) {
            std::cerr << usage;
            return 2;
        }
        return backup ? backUp(paths) : upgrade(paths);
    }
    if (paths.size() > 1) {
        std::cerr << "tavrix-newdb: one party file at a time (got '" << paths[1] << "' too)\n";
        return 2;
    }
    if (paths.empty()) {
        std::cerr << usage;
        return 2;
    }
    path = paths[0];
    try {
        store::createPartyFile(path, sample);
    }
    catch (const store::Error& e) {
        std::cerr << "tavrix-newdb: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Created " << path << (sample ? " with a sample party" : "") << "\n";
    return 0;
}
