#pragma once

// Effects added, removed and ended, with the condition boxes they hold: a condition an effect
// ticked is unticked when the last effect holding it on that character ends, unless its box
// was ticked by hand before the first of them came.

#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/Effect.h"
#include "actions/Encounter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace actions {

// What adding or removing effects did.
struct EffectsChange {
    std::vector<Effect> added;
    std::vector<Effect> ended; // in the order they ended
    std::string log;           // "Goblin.1: Marked by Brynn; Marked by Aria ends"
};

// Adds the effect to its target, as added during the turn now running: it gets a new ID, and
// ticks its condition's box. A mark ends the mark the target bore before. Refuses, changing
// nothing, an effect checkEffect refuses and a target or source not in the roster.
EffectsChange addEffect(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                        Effect effect);

// The master removes an effect. Refuses an ID that names none.
EffectsChange removeEffect(Encounter& encounter, ConditionBoxes& boxes,
                           const Characters& characters, std::int64_t id);

// Before a character's record is deleted: its effects, recharge powers, death saves and delay
// go with it, and every effect it is the source of ends.
EffectsChange removeCharacter(Encounter& encounter, ConditionBoxes& boxes,
                              const Characters& characters, std::int64_t id);

// After records were deleted by another program: what belonged to a record no longer in the
// roster goes, and every effect whose source is gone ends.
EffectsChange forgetMissingCharacters(Encounter& encounter, ConditionBoxes& boxes,
                                      const Characters& characters);

// Ends every effect that `ends` picks, in the order added, and returns them.
std::vector<Effect> endEffects(Encounter& encounter, ConditionBoxes& boxes,
                               const std::function<bool(const Effect&)>& ends);

// The first failed save: the effect becomes what follows it, keeping its ID, target, source,
// ongoing damage, regeneration, duration and save bonus, and nothing follows it any more.
void replaceByFollowUp(Encounter& encounter, ConditionBoxes& boxes, Effect& effect);

} // namespace actions
