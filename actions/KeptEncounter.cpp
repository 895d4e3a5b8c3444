#include "actions/KeptEncounter.h"

#include "store/Connection.h"
#include "store/EncounterSchema.h"
#include "store/Error.h"
#include "store/TablesReadApart.h"

#include <system_error>

namespace actions {

KeptEncounter::KeptEncounter(store::Connection& connection) : connection_(connection) {}

KeptEncounter::~KeptEncounter()
{
    stopAhead_ = true;
    if (ahead_.valid()) ahead_.wait();
}

void KeptEncounter::readAhead()
{
    if (ahead_.valid() || !connection_.connected() || connection_.keepsLog()) return;
    stopAhead_ = false;
    try {
        ahead_ =
            std::async(std::launch::async, &KeptEncounter::readApart, connection_.databasePath(),
                       std::cref(stopAhead_), connection_.timeLimit());
    }
    catch (const std::system_error&) {
        // No thread to be had: read() reads it all itself.
    }
}

std::optional<KeptEncounter::ReadAhead> KeptEncounter::readApart(const std::string& path,
                                                                 const std::atomic<bool>& stop,
                                                                 std::chrono::milliseconds limit)
{
    try {
        ReadAhead ahead;
        const auto moment = store::readTablesApart(path, ahead.tables.all(), stop, limit);
        if (!moment) return std::nullopt;
        ahead.moment = *moment;
        ahead.encounter = encounterOf(ahead.tables);
        return ahead;
    }
    catch (...) {
        // Whatever went wrong here, read() meets again on the program's connection and says.
        return std::nullopt;
    }
}

std::optional<KeptEncounter::ReadAhead> KeptEncounter::takeReadAhead()
{
    if (!ahead_.valid()) return std::nullopt;
    return ahead_.get();
}

const Encounter& KeptEncounter::read()
{
    std::optional<ReadAhead> ahead = takeReadAhead();
    if (ahead && store::standsAt(connection_, ahead->moment)) {
        tables_ = std::move(ahead->tables);
        encounter_ = std::move(ahead->encounter);
        effectsOn_.reset();
        kept_ = true;
        return encounter_;
    }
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
    if (kept_) store::writeRows(connection_, rowWrites(tables_, encounter_, next));
    effectsOn_.reset();
    encounter_ = std::move(next);
}

} // namespace actions
