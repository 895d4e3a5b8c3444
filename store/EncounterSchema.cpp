/*
 * Tells how many of the encounter's tables a party file holds, and adds them to a file that holds
 * none. Counts come from queries on sqlite_master and are reduced by ofCount to None, Some or All.
 * addEncounterTables first checks the path on the file system, then checks without writing whether
 * the tables are there. Only then does it take the write lock, count again, and run the schema and
 * the commit as one transaction, rolled back on any refusal or failure.
 */
#include "store/EncounterSchema.h"

#include "store/Connection.h"
#include "store/DatabaseFile.h"
#include "store/EngineMessage.h"
#include "store/Error.h"
#include "store/FileIdentity.h"
#include "store/Query.h"

#include <sqlite3.h>

#include <filesystem>

namespace store {

namespace {

// The tables of the party's own, which an older party file holds and the encounter's join.
const char* const partyTablesQuery = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                     "name COLLATE NOCASE IN ('Table1', 'Inventory')";

// How many of the encounter's tables a file holds, their names as the engine compares them.
const std::string& encounterTablesQuery()
{
    // Built once, on the first call: for the six names it yields IN ('Encounter',
    // 'EncounterActed', ...), the first name opened by a bare quote and each later one by a comma
    // and a quote.
    static const std::string query = [] {
        std::string names;
        for (const std::string& name : encounterTableNames())
            names += (names.empty() ? "'" : ", '") + name + "'";
        return "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name COLLATE NOCASE "
               "IN (" +
               names + ")";
    }();
    return query;
}

// Anything short of the full list gives Some: with six names, 0 gives None, 6 gives All, and 3 or
// the -1 of a refused query gives Some.
EncounterTables ofCount(std::int64_t count)
{
    if (count == 0) return EncounterTables::None;
    return count == static_cast<std::int64_t>(encounterTableNames().size()) ? EncounterTables::All
                                                                            : EncounterTables::Some;
}

// The one number a query gives; -1 when the engine refuses it.
std::int64_t countOf(sqlite3* db, const std::string& query)
{
    sqlite3_stmt* stmt = nullptr;
    std::int64_t count = -1;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

// A bare name such as party.db has an empty parent; it becomes "." so that write permission is
// still asked of the current folder.
std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

[[noreturn]] void refuse(const std::string& path, const std::string& why)
{
    throw Error(formatMessage("'%s' %s, so the encounter's tables were not added", {path, why}));
}

[[noreturn]] void failOn(sqlite3* db, const std::string& path)
{
    // The low byte of the extended code is the primary code, so every kind of NOTADB is refused as
    // no party file rather than worded as an engine failure.
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_NOTADB) refuse(path, "is no party file (it is not a database)");
    throw Error(formatMessage("Could not add the encounter's tables to '%s': %s",
                              {path, engineMessage(code, sqlite3_system_errno(db),
                                                   sqlite3_errmsg(db), path, Attempt::Writing)}),
                code);
}

} // namespace

const std::vector<std::string>& encounterTableNames()
{
    static const std::vector<std::string> names = {"Encounter",          "EncounterActed",
                                                   "EncounterDelayed",   "EncounterEffect",
                                                   "EncounterDeathSave", "EncounterRecharge"};
    return names;
}

EncounterTables encounterTablesOf(Connection& connection)
{
    Query query(connection, encounterTablesQuery());
    return ofCount(query.step() ? query.integer(0) : 0);
}

bool keepsEncounter(const std::string& path)
{
    try {
        // Any Error from opening, such as a missing or unreadable file, counts as not holding the
        // tables; a query the engine refuses gives -1, which ofCount makes Some, so that gives
        // false as well.
        const DatabaseFile db = openDatabaseFile(path, SQLITE_OPEN_READONLY);
        return ofCount(countOf(db.get(), encounterTablesQuery())) == EncounterTables::All;
    }
    catch (const Error&) {
        return false;
    }
}

EncounterUpgrade addEncounterTables(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        throw Error(formatMessage("Could not find file '%s'.", {path}));
    if (!std::filesystem::is_regular_file(status)) refuse(path, "is no party file");
    // An empty file would pass for an empty database, and be made one.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) refuse(path, "is empty, no party file");
    // Checked before write permission, so a file that already holds all the tables answers
    // AlreadyThere even where it cannot be written.
    if (keepsEncounter(path)) return EncounterUpgrade::AlreadyThere;
    // The folder must be writable too, since the engine writes its rollback journal beside the
    // file.
    if (cannotWrite(path) || cannotWrite(folderOf(path)))
        refuse(path, "cannot be written here (the file is read-only, or its folder cannot be "
                     "written)");

    const DatabaseFile db = openDatabaseFile(path, SQLITE_OPEN_READWRITE);
    // Lets BEGIN IMMEDIATE wait for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db.get(), Connection::busyTimeoutMs);
    // Every commit flushed to the disk, as the program's are; the file's journal stays as it is.
    sqlite3_exec(db.get(), "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    // The write lock first: another program adding them at the same moment is waited for, and
    // found to have done so.
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        failOn(db.get(), path);
    try {
        // Table names are unique regardless of case, so the count is at most 2, and only a file
        // holding both Table1 and Inventory passes.
        const std::int64_t partyTables = countOf(db.get(), partyTablesQuery);
        if (partyTables < 0) failOn(db.get(), path);
        if (partyTables != 2) refuse(path, "is no party file (it holds no roster and items)");
        // Counted again under the write lock, since another program may have added the tables
        // after keepsEncounter looked.
        const std::int64_t count = countOf(db.get(), encounterTablesQuery());
        if (count < 0) failOn(db.get(), path);
        switch (ofCount(count)) {
        case EncounterTables::All:
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return EncounterUpgrade::AlreadyThere;
        case EncounterTables::Some:
            refuse(path, "holds some of the encounter's tables but not all (another program "
                         "changed them)");
        case EncounterTables::None:
            break;
        }
        if (sqlite3_exec(db.get(), std::string(text::encounterSchema).c_str(), nullptr, nullptr,
                         nullptr) != SQLITE_OK ||
            sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            failOn(db.get(), path);
    }
    catch (...) {
        // Every refusal and failure inside the try arrives here as an exception, so the
        // transaction is rolled back before the exception goes on.
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return EncounterUpgrade::Added;
}

} // namespace store
