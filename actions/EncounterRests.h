#pragma once

// What ends with a fight and what a rest takes away from one.

#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/Effects.h"
#include "actions/Encounter.h"

#include <cstdint>

namespace actions {

// The end of a fight (New Encounter): effects lasting until the end of the encounter end, the
// delaying characters return to the order, and every recharge power is ready again. Death save
// failures last until a rest; the dead stay dead.
EffectsChange endEncounter(Encounter& encounter, ConditionBoxes& boxes,
                           const Characters& characters);

enum class Rest { Short, Extended };

// A character's rest: its death save failures and any death save waiting end (the dead stay
// dead), its recharge powers are ready again, and an extended rest also ends its effects that
// last until the end of the encounter.
EffectsChange restInEncounter(Encounter& encounter, ConditionBoxes& boxes,
                              const Characters& characters, std::int64_t character, Rest rest);

} // namespace actions
