#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace store {

// The engine's handle of a party file opened by the party-file tool or the launcher for one
// piece of work on the file itself (a new party, a backup, the encounter's tables added),
// closed with the object. The program's own work goes through Connection.
struct DatabaseCloser {
    void operator()(sqlite3* db) const;
};
using DatabaseFile = std::unique_ptr<sqlite3, DatabaseCloser>;

// Whether something stands at the path that is neither a file nor a folder: a pipe, a socket,
// a device. Opening one could wait without end.
bool isPipeOrDevice(const std::string& path);

// Opens the file with the engine's flags; raises "Could not open '<path>': <why>", or the
// failure given, filled with `shown` (the path by default) and why.
DatabaseFile openDatabaseFile(const std::string& path, int flags,
                              std::string_view failure = "Could not open '%s': %s",
                              std::string_view shown = {});

// Runs SQL statements; raises the engine's message.
void runStatements(sqlite3* db, std::string_view sql);

} // namespace store
