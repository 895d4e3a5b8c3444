#pragma once

// The encounter as rows of its tables in the party file, and the rows as an encounter.

#include "actions/Encounter.h"
#include "store/KeyedTable.h"

#include <vector>

namespace actions {

// The encounter's tables, each with its columns in the order of a row's cells, holding what
// the program last read from the file or wrote to it.
struct EncounterTables {
    store::KeyedTable state;
    store::KeyedTable acted;
    store::KeyedTable delayed;
    store::KeyedTable effects;
    store::KeyedTable deathSaves;
    store::KeyedTable rechargePowers;

    EncounterTables();
    std::vector<store::KeyedTable*> all();
    void clear();
};

// The encounter the tables hold. Raises an error naming the row for a row the program cannot
// take as it stands (another program's, written past the tables' checks).
Encounter encounterOf(const EncounterTables& tables);

// The rows to write for the encounter to go from `before` (which the tables hold) to `after`:
// only those that differ, each with all its cells; a row to delete has none.
std::vector<store::RowWrite> rowWrites(EncounterTables& tables, const Encounter& before,
                                       const Encounter& after);

} // namespace actions
