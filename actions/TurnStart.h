#pragma once

// What happens at the start of a character's turn, in this order: the effects lasting until the
// start of its next turn end (on every target); its ongoing damage, the highest amount of each
// damage type, the types added up; its highest regeneration, while its hit points are above 0;
// and a roll for each of its used recharge powers.

#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/Dice.h"
#include "actions/Encounter.h"
#include "actions/HitPoints.h"
#include "actions/RechargePowers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace actions {

struct TurnStart {
    std::int64_t character = 0;
    std::vector<Effect> ended;
    // The highest amount of each damage type among its effects, in the order the types came.
    std::vector<OngoingDamage> damageByType;
    std::int32_t damage = 0;  // their sum: the number for the Damage edit's rule
    std::int32_t healing = 0; // regeneration: the number for the Heal edit's rule
    HitPoints before;         // the character's hit points before and after both
    HitPoints after;
    std::vector<RechargeRoll> recharges;
    // "Start of Goblin.2's turn: 5 fire damage (29 → 24); Dazed ends"; empty when nothing
    // happened.
    std::string log;
};

// The ongoing damage the target takes at the start of its turn, by damage type.
std::vector<OngoingDamage> ongoingDamageOn(const Encounter& encounter, std::int64_t target);

// The start of the character's turn, once Encounter::turn counts that turn. The encounter and
// the boxes change here; the hit points are the caller's to apply, damage then healing, by the
// hit point rule and its Edit/Post cycle. A dead character's turn only ends what its turns end.
TurnStart startTurn(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                    std::int64_t character, const RollDie& roll);

} // namespace actions
