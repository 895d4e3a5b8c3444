/*
 * Reads what the file system and the engine's own file handle say of the party file: its identity,
 * its size and time of last write, raw header bytes, the change counter, and whether it may be
 * written.
 */
#include "store/FileIdentity.h"

#include <sqlite3.h>
#include <sys/stat.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace store {

std::optional<FileIdentity> FileIdentity::of(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileStamp> FileStamp::of(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
#ifndef _WIN32
    // Nanoseconds since the epoch: 2 seconds and 5 nanoseconds give 2000000005; on Windows only
    // whole seconds are kept.
    const std::int64_t modified =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
#else
    const std::int64_t modified = static_cast<std::int64_t>(info.st_mtime) * 1'000'000'000;
#endif
    return FileStamp{static_cast<std::uint64_t>(info.st_size), modified};
}

bool readFileBytes(sqlite3* db, unsigned char* bytes, int size, std::int64_t offset)
{
    sqlite3_file* file = nullptr;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
           file && file->pMethods && file->pMethods->xRead(file, bytes, size, offset) == SQLITE_OK;
}

std::optional<std::uint32_t> changeCounterOf(sqlite3* db)
{
    unsigned char bytes[4];
    if (!readFileBytes(db, bytes, sizeof bytes, 24)) return std::nullopt;
    // The counter is stored big-endian at offset 24, so the bytes 00 00 01 02 read as 258.
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

// Only EACCES, EROFS and EPERM count as refusal; any other failure, such as a missing path, gives
// false.
bool cannotWrite(const std::string& path)
{
#ifndef _WIN32
    // The effective permission of whoever runs the program, as the file system gives it now.
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EROFS || errno == EPERM);
#else
    // Elsewhere only the engine's own read-only state is consulted.
    (void)path;
    return false;
#endif
}

} // namespace store
