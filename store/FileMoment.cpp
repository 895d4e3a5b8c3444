#include "store/FileMoment.h"

namespace store {

namespace {

// Bytes 18 and 19 of the header: 1 for a rollback journal, 2 for a write-ahead log.
constexpr std::size_t writeVersion = 18, readVersion = 19;

} // namespace

std::optional<FileMoment> FileMoment::of(sqlite3* db, const std::string& path)
{
    FileMoment moment;
    if (!readFileBytes(db, moment.header.data(), static_cast<int>(moment.header.size()), 0))
        return std::nullopt;
    if (moment.header[writeVersion] != 1 || moment.header[readVersion] != 1) return std::nullopt;
    const auto identity = FileIdentity::of(path);
    const auto stamp = FileStamp::of(path);
    if (!identity || !stamp) return std::nullopt;
    moment.identity = *identity;
    moment.stamp = *stamp;
    return moment;
}

} // namespace store
