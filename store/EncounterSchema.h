#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace store {

class Connection;

namespace text {
extern const std::string_view encounterSchema; // the tables that keep the encounter
} // namespace text

// The tables the encounter is kept in, beside the party's own.
const std::vector<std::string>& encounterTableNames();

// Which of them a party file holds.
enum class EncounterTables { None, Some, All };

// Of the file the connection has open, as it stands now. A file made before the encounter was
// kept holds none: the encounter then lasts for the run.
EncounterTables encounterTablesOf(Connection& connection);

// What adding the tables did.
enum class EncounterUpgrade { Added, AlreadyThere };

// Adds the encounter's tables to the party file at `path`, made by an older version, in one
// transaction that changes nothing else of the file; gives AlreadyThere, changing nothing, for
// a file that holds them already (another program may have added them a moment before).
// Refuses, with the message the master reads and nothing changed, a path that is no party file
// (no file, not a database, no roster), a file that holds only some of the tables, and a file
// that cannot be written. A step a crash left in the file is taken back first, as by the
// program's next start.
EncounterUpgrade addEncounterTables(const std::string& path);

// Whether the party file at `path` holds all of them, looked at without writing anything (a
// file that cannot be read holds none).
bool keepsEncounter(const std::string& path);

} // namespace store
