#include "store/PartySchema.h"

#include "store/Error.h"
#include "store/NewFile.h"

#include <sqlite3.h>

namespace store {

namespace {

void run(sqlite3* db, std::string_view sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw Error(text);
    }
}

} // namespace

void createPartyFile(const std::string& path, bool withSample)
{
    // Made whole under a name of its own, then put in place: a launcher racing another on the
    // same new folder finds no file or a whole party, never a half-made one, and an existing
    // file is never touched.
    NewFile file(path, "a party file");
    sqlite3* db = nullptr;
    try {
        if (sqlite3_open_v2(file.makingPath().c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw Error(formatMessage("Could not create '%s': %s",
                                      {path, db ? sqlite3_errmsg(db) : "out of memory"}));
        // A rollback journal: the file alone holds every committed change.
        run(db, "PRAGMA journal_mode=DELETE");
        run(db, "PRAGMA synchronous=EXTRA");
        run(db, "BEGIN");
        run(db, text::partySchema);
        if (withSample) run(db, text::partySample);
        run(db, "COMMIT");
        if (sqlite3_close(db) != SQLITE_OK) throw Error(sqlite3_errmsg(db));
        db = nullptr;
    }
    catch (...) {
        if (db) sqlite3_close_v2(db);
        throw;
    }
    file.place();
}

} // namespace store
