#include "store/PartySchema.h"

#include "store/DatabaseFile.h"
#include "store/EncounterSchema.h"
#include "store/Error.h"
#include "store/NewFile.h"

#include <sqlite3.h>

namespace store {

void createPartyFile(const std::string& path, bool withSample)
{
    // Made whole under a name of its own, then put in place: a launcher racing another on the
    // same new folder finds no file or a whole party, never a half-made one, and an existing
    // file is never touched.
    NewFile file(path, "a party file");
    {
        DatabaseFile db =
            openDatabaseFile(file.makingPath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             "Could not create '%s': %s", path);
        // A rollback journal: the file alone holds every committed change.
        runStatements(db.get(), "PRAGMA journal_mode=DELETE");
        runStatements(db.get(), "PRAGMA synchronous=EXTRA");
        runStatements(db.get(), "BEGIN");
        runStatements(db.get(), text::partySchema);
        runStatements(db.get(), text::encounterSchema);
        if (withSample) runStatements(db.get(), text::partySample);
        runStatements(db.get(), "COMMIT");
        // Closed here, so that what the engine holds is in the file before it takes its place.
        if (sqlite3_close(db.get()) != SQLITE_OK) throw Error(sqlite3_errmsg(db.get()));
        db.release();
    }
    file.place();
}

} // namespace store
