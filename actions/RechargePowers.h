#pragma once

// The recharge powers of NPCs: added by the master, ticked as used, and rolled for at the start
// of their owner's turns.

#include "actions/Characters.h"
#include "actions/Dice.h"
#include "actions/Encounter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace actions {

// One roll for a used power.
struct RechargeRoll {
    std::int64_t power = 0;
    std::string name;
    int rechargeOn = 6;
    int roll = 0;
    bool recharged = false;

    friend bool operator==(const RechargeRoll&, const RechargeRoll&) = default;
};

// Refuses, with the message the master reads, an empty name, a name over 255 characters, and a
// recharge number outside 1 to 6.
void checkRechargePower(std::string_view name, int rechargeOn);

// Adds a power, not yet used, to a character of the roster and returns it. Refuses what
// checkRechargePower refuses.
RechargePower addRechargePower(Encounter& encounter, const Characters& characters,
                               std::int64_t owner, const std::string& name, int rechargeOn);

// Ticks or unticks a power as used; removes one. Each refuses an ID that names none.
void setRechargePowerUsed(Encounter& encounter, std::int64_t id, bool used);
void removeRechargePower(Encounter& encounter, std::int64_t id);

// Every used power of the owner is rolled for, d6, and recharged on its number or more.
std::vector<RechargeRoll> rollRecharges(Encounter& encounter, std::int64_t owner,
                                        const RollDie& roll);

// The powers of every character, or of one, are ready again (a new fight, a rest).
void rechargeAll(Encounter& encounter);
void rechargeAllOf(Encounter& encounter, std::int64_t owner);

// "Fire breath recharges (d6: 5)", "Fire breath does not recharge (d6: 3)".
std::string rechargeRollWords(const RechargeRoll& roll);

} // namespace actions
