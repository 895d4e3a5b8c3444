/*
 * Keeps an encounter's recharge powers in Encounter::rechargePowers and works on them by owner or
 * by power ID. Adding a power checks the owner and the name, then stores a trimmed copy, not yet
 * used. Changing or removing a power finds it through powerWithId, which throws a store::Error the
 * master reads when the ID names no power. rollRecharges rolls a d6 for each used power of one
 * owner and reports every roll. rechargeAll and rechargeAllOf clear the used flag without rolling.
 */
#include "actions/RechargePowers.h"

#include "actions/Effect.h"
#include "actions/Wording.h"
#include "store/Error.h"

#include <algorithm>

namespace actions {

namespace {

// Setting and removing both look up through this, so both fail the same way on an ID that names no
// power.
RechargePower& powerWithId(Encounter& encounter, std::int64_t id)
{
    RechargePower* power = encounter.rechargePower(id);
    if (!power) throw store::Error("That recharge power is no longer there");
    return *power;
}

} // namespace

void checkRechargePower(std::string_view name, int rechargeOn)
{
    const std::string_view trimmed = wording::trimmed(name);
    if (trimmed.empty()) throw store::Error("A recharge power needs a name");
    // The limit is checked on the trimmed name, so spaces around it neither count nor let a blank
    // name pass.
    if (wording::characterCount(trimmed) > effectTextLimit)
        throw store::Error("A recharge power's name may be at most 255 characters long");
    if (rechargeOn < 1 || rechargeOn > 6)
        throw store::Error("A power recharges on a number from 1 to 6");
}

RechargePower addRechargePower(Encounter& encounter, const Characters& characters,
                               std::int64_t owner, const std::string& name, int rechargeOn)
{
    if (!characters.find(owner)) throw store::Error("The power's owner is not in the roster");
    checkRechargePower(name, rechargeOn);
    // Trimmed again because checkRechargePower keeps its trimmed view to itself, so " Fire breath
    // " is stored as "Fire breath".
    const std::string_view trimmed = wording::trimmed(name);
    RechargePower power{encounter.newRechargePowerId(), owner, std::string(trimmed), rechargeOn,
                        false};
    encounter.rechargePowers.push_back(power);
    return power;
}

void setRechargePowerUsed(Encounter& encounter, std::int64_t id, bool used)
{
    powerWithId(encounter, id).used = used;
}

void removeRechargePower(Encounter& encounter, std::int64_t id)
{
    // Called only for its throw: erase_if alone would do nothing on an unknown ID.
    powerWithId(encounter, id);
    std::erase_if(encounter.rechargePowers, [id](const RechargePower& p) { return p.id == id; });
}

std::vector<RechargeRoll> rollRecharges(Encounter& encounter, std::int64_t owner,
                                        const RollDie& roll)
{
    std::vector<RechargeRoll> rolls;
    for (RechargePower& power : encounter.rechargePowers) {
        // Powers of other owners and unused powers get no die, so the result lists only powers
        // that were rolled for.
        if (power.owner != owner || !power.used) continue;
        const int die = roll(6);
        // With rechargeOn 5, a 5 or 6 recharges and a 4 does not; with rechargeOn 1 every roll
        // recharges.
        const bool recharged = die >= power.rechargeOn;
        if (recharged) power.used = false;
        rolls.push_back({power.id, power.name, power.rechargeOn, die, recharged});
    }
    return rolls;
}

void rechargeAll(Encounter& encounter)
{
    for (RechargePower& power : encounter.rechargePowers)
        power.used = false;
}

void rechargeAllOf(Encounter& encounter, std::int64_t owner)
{
    for (RechargePower& power : encounter.rechargePowers)
        if (power.owner == owner) power.used = false;
}

std::string rechargeRollWords(const RechargeRoll& roll)
{
    return roll.name + (roll.recharged ? " recharges" : " does not recharge") +
           " (d6: " + std::to_string(roll.roll) + ")";
}

} // namespace actions
