#include "store/PartyBackup.h"

#include "store/Connection.h"
#include "store/DatabaseFile.h"
#include "store/EngineMessage.h"
#include "store/Error.h"
#include "store/FileIdentity.h"
#include "store/NewFile.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace store {

namespace {

// How long a backup waits for other programs' steps before it gives up.
constexpr std::chrono::seconds lockPatience{30};

[[noreturn]] void failOn(sqlite3* db, const std::string& path, Attempt attempt)
{
    const int code = sqlite3_extended_errcode(db);
    throw Error(formatMessage("Could not back up '%s': %s",
                              {path, engineMessage(code, sqlite3_system_errno(db),
                                                   sqlite3_errmsg(db), path, attempt)}),
                code);
}

} // namespace

void backUpPartyFile(const std::string& party, const std::string& copy)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(party, ec))
        throw Error(formatMessage("Could not find file '%s'.", {party}));
    NewFile file(copy, "a backup");

    // Read-write where it can be, so that the engine can take back a step a crash left.
    const std::string folder = std::filesystem::path(party).parent_path().string();
    const bool writable = !cannotWrite(party) && !cannotWrite(folder.empty() ? "." : folder);
    const DatabaseFile source =
        openDatabaseFile(party, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    sqlite3_busy_timeout(source.get(), Connection::busyTimeoutMs);
    {
        const DatabaseFile target =
            openDatabaseFile(file.makingPath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
        if (!backup) failOn(target.get(), copy, Attempt::Writing);
        // One pass holds the party still for the whole copy; a step under way is waited for.
        const auto giveUp = std::chrono::steady_clock::now() + lockPatience;
        int rc;
        while ((rc = sqlite3_backup_step(backup, -1)) != SQLITE_DONE) {
            const bool locked = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
            if (!locked || std::chrono::steady_clock::now() > giveUp) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            // The engine keeps the failure on the side that failed.
            if (sqlite3_errcode(source.get()) != SQLITE_OK)
                failOn(source.get(), party, Attempt::Reading);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                throw Error(formatMessage("Could not back up '%s': another program kept it "
                                          "locked; try again once it lets go",
                                          {party}),
                            rc);
            failOn(target.get(), copy, Attempt::Writing);
        }
        // A file of an older version keeps a log; the copy is the one file, as the program's.
        if (sqlite3_exec(target.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            failOn(target.get(), copy, Attempt::Writing);
    }
    file.place();
}

} // namespace store
