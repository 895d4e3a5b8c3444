#pragma once

#include "store/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace store {
class Dataset;
}

namespace actions {

// One character of the roster as the turn order sees it.
struct Combatant {
    std::int64_t id = 0; // the record's ID: it stays with the character while the record lives
    std::string name;
    store::Value initiative; // as stored; a field without a value sorts after every number
    bool npc = false;        // PC false or without a value
    bool down = false;       // down by the game's rule (Health.h); no hit points count as 0

    friend bool operator==(const Combatant&, const Combatant&) = default;
};

// The roster's stored records in its current record order (a record being inserted, which is
// no character yet, is left out).
std::vector<Combatant> readCombatants(store::Dataset& roster);

// The record the roster presents now (the current one, its pending change included).
Combatant readCombatant(store::Dataset& roster);

} // namespace actions
