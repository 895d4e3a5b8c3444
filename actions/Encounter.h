#pragma once

#include "actions/Effect.h"
#include "actions/EffectsByTarget.h"
#include "actions/TurnOrder.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace actions {

// A player character's death saving throws since its last rest.
struct DeathSaves {
    int failures = 0;  // three make it dead
    bool dead = false; // stays until the master says otherwise, rests and new fights alike
    bool due = false;  // a throw is waiting for the master's answer

    friend bool operator==(const DeathSaves&, const DeathSaves&) = default;
};

// A power of an NPC that comes back on a d6 roll at the start of its turns ("Fire breath,
// recharge 5").
struct RechargePower {
    std::int64_t id = 0;
    std::int64_t owner = 0; // the character's record ID
    std::string name;
    int rechargeOn = 6; // recharged on a d6 of this or more, 1 to 6
    bool used = false;

    friend bool operator==(const RechargePower&, const RechargePower&) = default;
};

// Where the fight stands, as plain data: all that it needs to go on after a close, a crash or
// a week's break. Characters are named by their record IDs.
struct Encounter {
    TurnOrder::Position position; // the round and whose turn it is
    // Numbered monsters of one batch take one turn (TurnOrder::grouping): the places and who
    // has acted in `position` are counted so.
    bool grouping = false;
    // Counts the turns begun, this one included (0 before the first Next Turn): each Next
    // Turn and Act Now begins one. What "next turn" means is counted in these.
    std::int64_t turn = 0;
    std::vector<std::int64_t> delayed;             // out of the order, in the order they delayed
    std::vector<Effect> effects;                   // in the order they were added
    std::map<std::int64_t, DeathSaves> deathSaves; // by character; none: no failure, not dead
    std::vector<RechargePower> rechargePowers;

    const Effect* effect(std::int64_t id) const;
    Effect* effect(std::int64_t id);
    RechargePower* rechargePower(std::int64_t id);
    // The effects on that character, in the order they were added.
    std::vector<const Effect*> effectsOn(std::int64_t target) const;
    // The same for every character bearing one, by ID, in one pass over the effects.
    EffectsByTarget effectsByTarget() const;
    std::int64_t newEffectId() const;        // above every effect's
    std::int64_t newRechargePowerId() const; // above every power's

    bool isDelayed(std::int64_t id) const;
    bool isDead(std::int64_t id) const;
    int deathSaveFailures(std::int64_t id) const;

    friend bool operator==(const Encounter&, const Encounter&) = default;
};

} // namespace actions
