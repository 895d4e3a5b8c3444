/*
 * Opens party files with the SQLite engine as owning handles and runs SQL on them. Engine failures
 * become Error carrying the engine's message and result code. openDatabaseFile rejects pipes and
 * devices before opening, and the handle it returns closes the connection when destroyed.
 */
#include "store/DatabaseFile.h"

#include "store/Error.h"

#include <sqlite3.h>

#include <filesystem>

namespace store {

void DatabaseCloser::operator()(sqlite3* db) const
{
    // sqlite3_close_v2 accepts null and defers the close until the handle's outstanding statements
    // are finalized.
    sqlite3_close_v2(db);
}

bool isPipeOrDevice(const std::string& path)
{
    std::error_code ec;
    // The error_code overload does not throw; a failed status or a missing path gives false and
    // the open goes ahead.
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

DatabaseFile openDatabaseFile(const std::string& path, int flags, std::string_view failure,
                              std::string_view shown)
{
    // The engine would wait on a pipe for something to write into it, and the program with it.
    if (isPipeOrDevice(path))
        throw Error(formatMessage(failure, {shown.empty() ? std::string_view(path) : shown,
                                            "it is a pipe or a device, not a party file"}));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // The engine can hand back a handle even when opening fails; owning it first closes it when
    // the throw below unwinds.
    DatabaseFile held(db);
    if (rc != SQLITE_OK)
        throw Error(formatMessage(failure, {shown.empty() ? std::string_view(path) : shown,
                                            db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)}),
                    rc);
    // Extended result codes make later errors, such as those runStatements raises, carry the finer
    // codes.
    sqlite3_extended_result_codes(db, 1);
    return held;
}

void runStatements(sqlite3* db, std::string_view sql)
{
    char* message = nullptr;
    // sqlite3_exec runs the statements of the text in turn and stops at the first failure. The
    // copy supplies the terminating NUL, and the engine-allocated message is freed after being
    // copied.
    if (sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw Error(text, sqlite3_extended_errcode(db));
    }
}

} // namespace store
