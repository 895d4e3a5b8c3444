#pragma once

#include "store/FileMoment.h"
#include "store/KeyedTable.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace store {

class Connection;

// Reads every row of the tables, in place of those they keep, from the file at the path on a
// read-only connection of its own (closed again before it returns), all at one moment, and
// gives that moment. It is made to run on a thread of its own while the program's connection
// does other work, so that a long fight is read while the window is built: the caller then
// takes the rows as its own only while that connection finds the file at the same moment
// (standsAt). Gives nothing, the tables left as they were, where the rows cannot be read so (a
// table or column missing, the engine's refusal, a file under a write-ahead log), once `stop`
// is set, or once the reading has taken `limit`: the caller then reads the tables on its
// connection, which meets the reason again and says it in the master's words.
std::optional<FileMoment> readTablesApart(const std::string& path,
                                          const std::vector<KeyedTable*>& tables,
                                          const std::atomic<bool>& stop,
                                          std::chrono::milliseconds limit);

// Whether a reader of its own may read the file at the path now, before a connection of the
// program opens it, without holding that opening up: the file is a database kept under a
// rollback journal, with neither a write-ahead log nor a journal beside it. The opening needs
// the file to itself to leave a log (the program keeps a rollback journal) or to take back a
// step a crash left half-written in a journal.
bool readsApartBeforeOpen(const std::string& path);

// Whether the connection's file stands at the moment now, outside a transaction of its own (in
// one, what it reads may be what it has not committed).
bool standsAt(Connection& connection, const FileMoment& moment);

} // namespace store
