#pragma once

#include <string>

namespace store {

// How the party file's header says its changes are written: through a rollback journal beside
// it, or through a write-ahead log (an earlier version's files may still be). Bytes 18 and 19,
// the versions the engine writes and reads the file with, are 1 for the first and 2 for the
// second.
enum class JournalKind { RollbackJournal, WriteAheadLog, Unknown };

// Read from the first 20 bytes of a file: Unknown for anything that does not begin with the
// engine's mark of a database.
JournalKind journalKindOf(const unsigned char* header);
// Read from the file at the path: Unknown as well for a file shorter than that or none at all.
JournalKind journalKindAt(const std::string& path);

} // namespace store
