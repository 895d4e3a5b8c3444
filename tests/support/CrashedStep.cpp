#include "tests/support/CrashedStep.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

void run(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error("crashed step: " + std::string(sqlite3_errmsg(db)));
}

} // namespace

void leaveStepInterrupted(const std::string& path, const std::string& step)
{
    const std::string journal = path + "-journal";
    const fs::path keep = fs::path(path).parent_path() / ".crashed";
    fs::create_directory(keep);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("crashed step: cannot open " + path);
    // A cache of a few pages makes the engine write the step's pages into the file early.
    run(db, "PRAGMA cache_size=10; PRAGMA synchronous=FULL; BEGIN IMMEDIATE");
    run(db, step);
    int spilled = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_SPILL, &spilled, &highest, 0);
    // A step too small to spill is written whole, as a kill in the commit's last write finds.
    if (!fs::exists(journal) || (spilled == 0 && sqlite3_db_cacheflush(db) != SQLITE_OK)) {
        sqlite3_close(db);
        throw std::runtime_error("crashed step: the step wrote nothing into the file yet");
    }
    // The files as they are at this moment are what a kill now leaves.
    fs::copy_file(path, keep / "file", fs::copy_options::overwrite_existing);
    fs::copy_file(journal, keep / "journal", fs::copy_options::overwrite_existing);
    run(db, "ROLLBACK");
    sqlite3_close(db);
    fs::copy_file(keep / "file", path, fs::copy_options::overwrite_existing);
    fs::copy_file(keep / "journal", journal, fs::copy_options::overwrite_existing);
    fs::remove_all(keep);
}

} // namespace testing_support
