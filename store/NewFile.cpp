#include "store/NewFile.h"

#include "store/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

void flush(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

NewFile::NewFile(std::string path, std::string kind)
    : path_(std::move(path)), kind_(std::move(kind))
{
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) refuse();
    const std::filesystem::path target(path_);
    making_ = (target.parent_path() /
               ("." + target.filename().string() + ".new-" + std::to_string(::getpid())))
                  .string();
    std::filesystem::remove(making_, ec); // left by a run of the same number that was killed
}

NewFile::~NewFile()
{
    if (placed_) return;
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(making_ + suffix, ec);
}

void NewFile::refuse() const
{
    throw Error(formatMessage("'%s' already exists; %s is never overwritten", {path_, kind_}));
}

void NewFile::place()
{
    flush(making_, O_RDONLY);
    // A link made to the new file fails when the path exists: no file is ever replaced.
    if (::link(making_.c_str(), path_.c_str()) != 0) {
        if (errno == EEXIST) refuse();
        // A file system without hard links takes a rename, checked just before.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) refuse();
        if (std::rename(making_.c_str(), path_.c_str()) != 0)
            throw Error(formatMessage("Could not create '%s': %s", {path_, std::strerror(errno)}));
    }
    placed_ = true;
    std::error_code ec;
    std::filesystem::remove(making_, ec);
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    flush(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
}

} // namespace store
