#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace store {

// Which file a path names at a moment: its device and its number on that device. A backup
// moved over the party file, or the file deleted and another copied in its place, gives the
// path another identity while the program still holds the old file open.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    // The identity of the file the path names now; nothing when there is none.
    static std::optional<FileIdentity> of(const std::string& path);

    bool operator==(const FileIdentity&) const = default;
};

// What a file's bytes last were, as the system keeps track of them: its size and the moment
// it was last written. A backup copied over the party file in place keeps its identity, and
// may even keep its change counter, but not these.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;

    // The stamp of the file the path names now; nothing when there is none.
    static std::optional<FileStamp> of(const std::string& path);

    bool operator==(const FileStamp&) const = default;
};

// Reads bytes of the open file from the disk through the engine's own handle on it, never
// another descriptor: closing one would drop the locks the engine holds (the system ties them
// to the process), so it can be read inside a transaction too. False when it cannot be read.
bool readFileBytes(sqlite3* db, unsigned char* bytes, int size, std::int64_t offset);

// The party file's change counter, which the engine raises with every commit made under a
// rollback journal and never lowers: a file whose counter went down is an older copy put in
// its place (a backup restored with cp onto the file itself). Read by readFileBytes; nothing
// when it cannot be read.
std::optional<std::uint32_t> changeCounterOf(sqlite3* db);

// True when whoever runs the program may not write the file or folder now, as the file system
// says (false where the system cannot tell).
bool cannotWrite(const std::string& path);

} // namespace store
