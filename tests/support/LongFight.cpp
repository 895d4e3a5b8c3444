/*
 * Builds one large encounter that comes out the same on every call, with each effect derived from
 * its id alone. longFight fills the position, the delays, 5,000 effects, death saves and recharge
 * powers. turnOfTheFight takes a copy of such a fight and changes much of it in one step.
 */
#include "tests/support/LongFight.h"

namespace testing_support {

using actions::Condition;
using actions::Duration;
using actions::Effect;

namespace {

constexpr std::int64_t characters = 1000;

// id % 5 picks one of five kinds of effect. For example, id 7 gives 7 % 5 = 2, so ongoing damage
// of 1 + 7 % 10 = 8 with "fire" (7 is odd), target 1 + 7 % 1000 = 8, added in turn 7.
Effect effectNumber(std::int64_t id)
{
    Effect e;
    e.id = id;
    e.target = 1 + id % characters;
    e.addedInTurn = id % 40;
    switch (id % 5) {
    case 0:
        e.condition = static_cast<Condition>(id % 15);
        e.duration = Duration::EndOfNextTurn;
        e.source = 1 + (id * 7) % characters;
        break;
    case 1:
        e.condition = Condition::Slowed;
        e.duration = Duration::SaveEnds;
        e.saveBonus = static_cast<std::int32_t>(id % 5) - 2;
        e.afterFailedSave = actions::FollowUp{Condition::Immobilized, ""};
        break;
    case 2:
        e.ongoing =
            actions::OngoingDamage{static_cast<std::int32_t>(1 + id % 10), id % 2 ? "fire" : ""};
        e.duration = Duration::SaveEnds;
        break;
    case 3:
        e.text = "-2 to attack rolls against " + std::to_string(id % 97);
        e.duration = Duration::StartOfNextTurn;
        break;
    default:
        e.regeneration = static_cast<std::int32_t>(1 + id % 5);
        e.duration = Duration::EndOfEncounter;
    }
    return e;
}

} // namespace

actions::Encounter longFight()
{
    actions::Encounter fight;
    fight.position.round = 4;
    fight.position.begun = true;
    fight.position.current = 500;
    fight.position.place = 499;
    for (std::int64_t id = 1; id <= 500; ++id)
        fight.position.acted.push_back(id);
    fight.turn = 3500;
    fight.delayed = {700, 12, 903};
    for (std::int64_t id = 1; id <= 5 * characters; ++id)
        fight.effects.push_back(effectNumber(id));
    // This gives a hundred records, for ids 10, 20 and so on up to 1,000.
    for (std::int64_t id = 10; id <= characters; id += 10)
        fight.deathSaves[id] = actions::DeathSaves{static_cast<int>(id % 3), false, id % 20 == 0};
    // Precedence reads this as 1 + (id * 5 % characters), so id 200 gives 1 + 1000 % 1000 = 1.
    for (std::int64_t id = 1; id <= 200; ++id)
        fight.rechargePowers.push_back({id, 1 + id * 5 % characters, "Breath " + std::to_string(id),
                                        static_cast<int>(1 + id % 6), id % 2 == 0});
    return fight;
}

actions::Encounter turnOfTheFight(actions::Encounter fight)
{
    // This drops one in five of the effects: 1,000 of longFight's 5,000.
    std::erase_if(fight.effects, [](const Effect& e) { return e.id % 5 == 0; });
    for (Effect& e : fight.effects)
        if (e.id % 5 == 1) e.saveDue = true;
    // The new ids count up from whatever newEffectId returns for the effects that remain.
    const std::int64_t first = fight.newEffectId();
    for (std::int64_t id = first; id < first + 500; ++id)
        fight.effects.push_back(effectNumber(id));
    fight.position.current = 501;
    fight.position.place = 500;
    fight.position.acted.push_back(501);
    ++fight.turn;
    for (auto& [id, saves] : fight.deathSaves) {
        // Failures stop at 3, and dead turns true exactly when that cap is reached, so a second
        // turn leaves a dead record unchanged.
        saves.failures = std::min(saves.failures + 1, 3);
        saves.dead = saves.failures == 3;
    }
    // This needs at least one delayed id; longFight gives three, and this removes 700.
    fight.delayed.erase(fight.delayed.begin());
    for (actions::RechargePower& power : fight.rechargePowers)
        power.used = !power.used;
    return fight;
}

} // namespace testing_support
