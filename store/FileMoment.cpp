/*
 * Captures the header, identity and stamp of a party file written through a rollback journal; a
 * file whose bytes cannot be read, or one using a write-ahead log, gives no moment.
 */
#include "store/FileMoment.h"

#include "store/FileHeader.h"

namespace store {

std::optional<FileMoment> FileMoment::of(sqlite3* db, const std::string& path)
{
    FileMoment moment;
    if (!readFileBytes(db, moment.header.data(), static_cast<int>(moment.header.size()), 0))
        return std::nullopt;
    if (journalKindOf(moment.header.data()) != JournalKind::RollbackJournal) return std::nullopt;
    const auto identity = FileIdentity::of(path);
    const auto stamp = FileStamp::of(path);
    if (!identity || !stamp) return std::nullopt;
    moment.identity = *identity;
    moment.stamp = *stamp;
    return moment;
}

} // namespace store
