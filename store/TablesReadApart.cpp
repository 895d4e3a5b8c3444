#include "store/TablesReadApart.h"

#include "store/Connection.h"
#include "store/DatabaseFile.h"
#include "store/Error.h"
#include "store/FileHeader.h"
#include "store/Query.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace store {

namespace {

// What the engine looks at while it works: whether to give up.
struct Watch {
    const std::atomic<bool>& stop;
    std::chrono::steady_clock::time_point deadline;
};

int givesUp(void* watch)
{
    const auto* w = static_cast<const Watch*>(watch);
    return w->stop.load(std::memory_order_relaxed) || std::chrono::steady_clock::now() > w->deadline
               ? 1
               : 0;
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using OwnStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

bool runs(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

std::optional<FileMoment> readTablesApart(const std::string& path,
                                          const std::vector<KeyedTable*>& tables,
                                          const std::atomic<bool>& stop,
                                          std::chrono::milliseconds limit)
{
    std::vector<KeyedTable::Rows> read(tables.size());
    std::optional<FileMoment> moment;
    try {
        const DatabaseFile db = openDatabaseFile(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
        // A column another program dropped is no column: not its own name as a text.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        Watch watch{stop, std::chrono::steady_clock::now() + limit};
        sqlite3_progress_handler(db.get(), 1000, &givesUp, &watch);
        // One read transaction: its first read takes the file's read lock, under which no other
        // connection commits, so the moment read then is the moment of every row.
        if (!runs(db.get(), "BEGIN")) return std::nullopt;
        if (runs(db.get(), "PRAGMA schema_version")) moment = FileMoment::of(db.get(), path);
        bool whole = moment.has_value();
        for (std::size_t t = 0; t < tables.size() && whole; ++t) {
            sqlite3_stmt* prepared = nullptr;
            whole = sqlite3_prepare_v2(db.get(), tables[t]->select_.c_str(), -1, &prepared,
                                       nullptr) == SQLITE_OK;
            const OwnStatement statement(prepared);
            int stepped = SQLITE_DONE;
            while (whole && (stepped = sqlite3_step(statement.get())) == SQLITE_ROW)
                tables[t]->addRow(read[t], statement.get());
            whole = whole && stepped == SQLITE_DONE;
        }
        runs(db.get(), "COMMIT");
        if (!whole) return std::nullopt;
    }
    catch (const Error&) {
        return std::nullopt;
    }
    for (std::size_t t = 0; t < tables.size(); ++t)
        tables[t]->rows_ = std::move(read[t]);
    return moment;
}

bool readsApartBeforeOpen(const std::string& path)
{
    // Anything but a plain file (a pipe would hold the program until something writes into
    // it) is left to the opening, which says what it is.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    if (journalKindAt(path) != JournalKind::RollbackJournal) return false;
    for (const char* beside : {"-wal", "-journal"})
        if (std::filesystem::exists(path + beside, ec) || ec) return false;
    return true;
}

bool standsAt(Connection& connection, const FileMoment& moment)
{
    if (!connection.connected() || connection.inTransaction()) return false;
    // The statement holds the file's read lock while it stands on its row.
    static const std::string readLock = "PRAGMA schema_version";
    Query lock(connection, readLock);
    if (!lock.step()) return false;
    return FileMoment::of(connection.handle(), connection.databasePath()) == moment &&
           connection.opensFileAtPath();
}

} // namespace store
