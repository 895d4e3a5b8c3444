#include "store/InterruptedStep.h"

#include "store/Connection.h"
#include "store/EngineMessage.h"
#include "store/Error.h"

#include <sqlite3.h>

#include <fstream>

namespace store {

bool stepLeftByCrash(const std::string& partyFile)
{
    // A journal whose first byte is 0 holds nothing to take back, as the engine reads it.
    std::ifstream journal(partyFile + "-journal", std::ios::binary);
    char first = 0;
    if (!journal.get(first) || first == 0) return false;
    // A program writing the file holds its reserved lock; one stopped mid-way holds nothing.
    sqlite3* db = nullptr;
    bool writing = false;
    if (sqlite3_open_v2(partyFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_file* file = nullptr;
        int reserved = 0;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
            file && file->pMethods &&
            file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK)
            writing = reserved != 0;
    }
    sqlite3_close(db);
    return !writing;
}

void finishInterruptedStep(const std::string& partyFile)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(partyFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, Connection::busyTimeoutMs);
        // The first read of the file takes the step back.
        rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    const std::string message = rc == SQLITE_OK
                                    ? std::string()
                                    : engineMessage(db ? sqlite3_extended_errcode(db) : rc,
                                                    db ? sqlite3_system_errno(db) : 0,
                                                    db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
                                                    partyFile, Attempt::Reading);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw Error(formatMessage("Could not open '%s': %s", {partyFile, message}), rc);
}

} // namespace store
