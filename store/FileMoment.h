#pragma once

#include "store/FileIdentity.h"

#include <array>
#include <optional>
#include <string>

struct sqlite3;

namespace store {

// The party file as it stands at one moment, as far as the engine's own cache trusts it: the
// first hundred bytes, where the engine raises the change counter and records the size with
// every commit under a rollback journal, and the file's identity and stamp, which a copy put
// in its place changes. Two connections that each hold the file's read lock and find equal
// moments read the same content. Under a write-ahead log the header is not kept up by every
// commit, so such a file has no moment.
struct FileMoment {
    std::array<unsigned char, 100> header{};
    FileIdentity identity;
    FileStamp stamp;

    // The moment of the file the engine's handle has open at the path, read while the handle
    // holds the file's read lock; nothing when it cannot be told.
    static std::optional<FileMoment> of(sqlite3* db, const std::string& path);

    bool operator==(const FileMoment&) const = default;
};

} // namespace store
