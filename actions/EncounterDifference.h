#pragma once

#include "actions/Encounter.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace actions {

// What differs between two states of the encounter, found in one pass over them: whether
// anything does, and which characters bear what differs (an effect on them added, ended or
// changed, their death saves, their recharge powers). Those who delay or where the turn stands
// are not a character's: they count only as something that differs.
struct EncounterDifference {
    bool any = false;
    // None when it could not be told in one pass (effects or powers out of the order of their
    // IDs, as no step leaves them): then any character may bear a difference.
    std::optional<std::unordered_set<std::int64_t>> characters;
};

EncounterDifference differenceOf(const Encounter& before, const Encounter& after);

} // namespace actions
