#pragma once

// Saving throws: against an effect a save ends (10 or more on a d20 plus the effect's save
// bonus ends it; the first failed one turns it into what follows, when something does), and a
// player character's death saving throws (under 10 a failure, the third before a rest makes it
// dead; 20 spends a healing surge and ends dying).

#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/Encounter.h"
#include "actions/HitPoints.h"

#include <cstdint>
#include <optional>
#include <string>

namespace actions {

// One saving throw against one effect.
struct SaveRoll {
    std::int64_t effect = 0;
    std::string name; // the effect's name before the throw
    int die = 0;
    int bonus = 0;
    bool saved = false;
    std::optional<Effect> becomes; // after the first failed save, what the effect became
    std::string words;             // "Slowed: save 7 + 2 = 9, Immobilized instead"
};

// Whether a die result with that bonus saves.
bool saves(int die, int bonus);

// Refuses a die result outside 1 to 20 with the message the master reads.
void checkDieResult(int die);

// Rolls the effect's saving throw with this die result and applies it: a save ends the effect,
// a first failed save turns it into its follow-up. The effect's save is no longer due.
SaveRoll resolveSave(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                     std::int64_t effectId, int die);

// The master's answer to a player character's saving throw: as resolveSave, for an effect a
// save ends. `log` is "Brynn's save against Slowed: 14 + 2 = 16, ends".
struct SaveAnswer {
    SaveRoll roll;
    std::string log;
};
SaveAnswer answerSave(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                      std::int64_t effectId, int die);

// The master's answer to a player character's death saving throw.
struct DeathSave {
    std::int64_t character = 0;
    int die = 0;
    bool counted = false;     // false when it no longer mattered: healed, or dead already
    bool failure = false;     // under 10
    int failures = 0;         // since the last rest, this one included
    bool dead = false;        // this was the third
    bool spendsSurge = false; // a 20: heal by the surge value and count one surge
    std::int32_t healing = 0;
    HitPoints before;
    HitPoints after;
    std::string log; // "Brynn's death saving throw: 7, failure 2 of 3"
};
DeathSave answerDeathSave(Encounter& encounter, const Characters& characters,
                          std::int64_t character, int die);

} // namespace actions
