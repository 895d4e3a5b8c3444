/*
 * Keeps the encounter last read from or written to the party file, with the tables' rows it came
 * from, so that write() can send only the rows that differ. A reading ahead, if one was started,
 * is taken once by the next read() and used only when the file has not moved since it was made;
 * otherwise the tables are read again. Effects by target are gathered lazily and dropped at every
 * change of the encounter.
 */
#include "actions/KeptEncounter.h"

#include "store/Connection.h"
#include "store/EncounterSchema.h"
#include "store/Error.h"
#include "store/TablesReadApart.h"

namespace actions {

KeptEncounter::KeptEncounter(store::Connection& connection) : connection_(connection) {}

KeptEncounter::~KeptEncounter() = default;

void KeptEncounter::readAhead()
{
    // No second reading ahead starts, nor one without an open file or on a file kept under a
    // write-ahead log.
    if (ahead_ || !connection_.connected() || connection_.keepsLog()) return;
    ahead_ =
        std::make_unique<EncounterReading>(connection_.databasePath(), connection_.timeLimit());
}

void KeptEncounter::readAhead(std::unique_ptr<EncounterReading> reading)
{
    if (!ahead_) ahead_ = std::move(reading);
}

std::optional<EncounterReading::Read> KeptEncounter::takeReadAhead()
{
    if (!ahead_) return std::nullopt;
    const std::unique_ptr<EncounterReading> reading = std::move(ahead_);
    return reading->take();
}

const Encounter& KeptEncounter::read()
{
    std::optional<EncounterReading::Read> ahead = takeReadAhead();
    // A reading ahead is used only while the file stands at its moment; otherwise it is dropped
    // and the file is read here.
    if (ahead && store::standsAt(connection_, ahead->moment)) {
        tables_ = std::move(ahead->tables);
        encounter_ = std::move(ahead->encounter);
        effectsOn_.reset();
        kept_ = true;
        return encounter_;
    }
    // Cleared before anything can throw, so a failed read leaves kept() false and a new encounter.
    kept_ = false;
    tables_.clear();
    effectsOn_.reset();
    encounter_ = Encounter();
    switch (store::encounterTablesOf(connection_)) {
    case store::EncounterTables::None:
        return encounter_;
    case store::EncounterTables::Some:
        throw store::Error("The party file holds some of the encounter's tables but not all "
                           "(another program changed them), so the encounter is not kept in it "
                           "and lasts only while Tavrix runs");
    case store::EncounterTables::All:
        break;
    }
    try {
        store::readTables(connection_, tables_.all());
        encounter_ = encounterOf(tables_);
    }
    catch (...) {
        tables_.clear();
        encounter_ = Encounter();
        throw;
    }
    kept_ = true;
    return encounter_;
}

void KeptEncounter::write(Encounter next)
{
    // Without the tables, only the encounter in memory changes.
    if (kept_) store::writeRows(connection_, rowWrites(tables_, encounter_, next));
    effectsOn_.reset();
    encounter_ = std::move(next);
}

} // namespace actions
