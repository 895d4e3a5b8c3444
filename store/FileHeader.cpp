/*
 * Tells from a file's first 20 bytes whether it is a database written through a rollback journal
 * or through a write-ahead log.
 */
#include "store/FileHeader.h"

#include <cstring>
#include <fstream>

namespace store {

JournalKind journalKindOf(const unsigned char* header)
{
    static const char database[] = "SQLite format 3";
    // sizeof counts the ending null, so all 16 bytes of the engine's mark are compared.
    if (std::memcmp(header, database, sizeof database) != 0) return JournalKind::Unknown;
    if (header[18] == 1 && header[19] == 1) return JournalKind::RollbackJournal;
    if (header[18] == 2 && header[19] == 2) return JournalKind::WriteAheadLog;
    return JournalKind::Unknown;
}

JournalKind journalKindAt(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header)) return JournalKind::Unknown;
    return journalKindOf(reinterpret_cast<const unsigned char*>(header));
}

} // namespace store
