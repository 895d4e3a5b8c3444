/*
 * Finds items in the encounter's lists by a linear search and gives new IDs as one above the
 * highest present; death-save questions read the map by character.
 */
#include "actions/Encounter.h"

#include <algorithm>

namespace actions {

namespace {

template <class Items> auto* withId(Items& items, std::int64_t id)
{
    const auto at = std::find_if(items.begin(), items.end(), [&](auto& i) { return i.id == id; });
    // Null when no item has the ID; the pointer is const exactly when the list is.
    return at == items.end() ? nullptr : &*at;
}

template <class Items> std::int64_t idAbove(const Items& items)
{
    // Starting at 0 makes the first ID 1; IDs 3 and 5 give 6, and after 5 is removed the next is
    // 4.
    std::int64_t highest = 0;
    for (const auto& item : items)
        highest = std::max(highest, item.id);
    return highest + 1;
}

} // namespace

const Effect* Encounter::effect(std::int64_t id) const
{
    return withId(effects, id);
}

Effect* Encounter::effect(std::int64_t id)
{
    return withId(effects, id);
}

std::vector<const Effect*> Encounter::effectsOn(std::int64_t target) const
{
    std::vector<const Effect*> on;
    for (const Effect& e : effects)
        if (e.target == target) on.push_back(&e);
    return on;
}

EffectsByTarget Encounter::effectsByTarget() const
{
    return EffectsByTarget(effects);
}

RechargePower* Encounter::rechargePower(std::int64_t id)
{
    return withId(rechargePowers, id);
}

std::int64_t Encounter::newEffectId() const
{
    return idAbove(effects);
}

std::int64_t Encounter::newRechargePowerId() const
{
    return idAbove(rechargePowers);
}

bool Encounter::isDelayed(std::int64_t id) const
{
    return std::find(delayed.begin(), delayed.end(), id) != delayed.end();
}

bool Encounter::isDead(std::int64_t id) const
{
    const auto at = deathSaves.find(id);
    return at != deathSaves.end() && at->second.dead;
}

int Encounter::deathSaveFailures(std::int64_t id) const
{
    const auto at = deathSaves.find(id);
    return at == deathSaves.end() ? 0 : at->second.failures;
}

} // namespace actions
