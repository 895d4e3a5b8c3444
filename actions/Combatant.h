#pragma once

#include "store/Value.h"

#include <cstdint>
#include <string>

namespace actions {

// One character of the roster as the turn order sees it.
struct Combatant {
    std::int64_t id = 0; // the record's ID: it stays with the character while the record lives
    std::string name;
    store::Value initiative; // as stored; a field without a value sorts after every number
    bool npc = false;        // PC false or without a value
    bool down = false;       // down by the one rule of Health.h

    friend bool operator==(const Combatant&, const Combatant&) = default;
};

} // namespace actions
