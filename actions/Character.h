#pragma once

#include "actions/Combatant.h"
#include "actions/Condition.h"
#include "actions/HitPoints.h"
#include "store/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace store {
class Dataset;
}

namespace actions {

// One roster character as the encounter's rules read it: who it is, where it stands in the
// order, its hit points and its condition boxes.
struct Character {
    std::int64_t id = 0; // the record's ID
    std::string name;
    store::Value initiative; // as stored
    bool pc = false;         // PC true; false or without a value is an NPC
    HitPoints hitPoints;     // each without a value read as 0, as Apply reads them
    ConditionTicks conditions{};
    // False when a hit point value, PC or a condition holds what is no number or truth (another
    // program wrote it): what the character's numbers say cannot be told.
    bool readable = true;
    bool down = false; // by the one rule of Health.h, read from the stored CurHP

    bool ticked(Condition condition) const
    {
        return conditions[static_cast<std::size_t>(condition)];
    }
    // The character as the turn order sees it.
    Combatant combatant() const;

    friend bool operator==(const Character&, const Character&) = default;
};

// The roster's stored records in its current record order (a record being inserted is left
// out); nothing when the roster is not open.
std::vector<Character> readCharacters(store::Dataset& roster);

// The record the roster presents now, its pending change included.
Character readCharacter(store::Dataset& roster);

// The characters as the turn order sees them.
std::vector<Combatant> combatantsOf(const std::vector<Character>& characters);

} // namespace actions
