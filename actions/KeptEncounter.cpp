#include "actions/KeptEncounter.h"

#include "store/EncounterSchema.h"
#include "store/Error.h"

namespace actions {

KeptEncounter::KeptEncounter(store::Connection& connection) : connection_(connection) {}

const Encounter& KeptEncounter::read()
{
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

void KeptEncounter::write(const Encounter& next)
{
    if (kept_) store::writeRows(connection_, rowWrites(tables_, encounter_, next));
    effectsOn_.reset();
    encounter_ = next;
}

} // namespace actions
