#include "store/Journal.h"

#include "store/Connection.h"
#include "store/Error.h"
#include "store/Names.h"
#include "store/Query.h"

#include <sqlite3.h>

#include <string>

namespace store {

Journal::Journal(Connection& connection, int busyTimeoutMs) : db_(connection.handle())
{
    // Reading the mode reads the file's header: a file that is no database fails here.
    const auto mode = [&connection](const std::string& pragma) {
        Query query = Query::once(connection, pragma);
        return query.step() ? query.text(0) : std::string();
    };
    if (sameName(mode("PRAGMA journal_mode"), "wal")) {
        // Leaving the log needs the file to itself. Another program holding it open answers
        // "locked" at once: no waiting, the program keeps the log and copies it after commits.
        sqlite3_busy_timeout(db_, 0);
        std::string left;
        try {
            left = mode("PRAGMA journal_mode=DELETE");
        }
        catch (const Error&) {
        }
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        keepsLog_ = sameName(left, "wal") || left.empty();
    }
    // Every commit must survive a power cut; a rollback journal needs the stronger setting.
    Query::once(connection, keepsLog_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=EXTRA")
        .run();
}

bool Journal::copyLog()
{
    if (!keepsLog_) return true;
    // The copy never fails a commit already made: what it could not copy stays in the log.
    int logged = 0, copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    return rc == SQLITE_OK && copied >= logged;
}

} // namespace store
