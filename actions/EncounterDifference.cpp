/*
 * Compares two encounter states by walking effects, recharge powers and death saves in key order
 * side by side, gathering the characters each differing item belongs to. The walk is only sound
 * when both lists are strictly increasing by ID; otherwise the states are compared whole and no
 * set of characters is given. Fields that belong to no character are compared whole at the end.
 */
#include "actions/EncounterDifference.h"

#include "actions/SortedWalk.h"

#include <algorithm>
#include <vector>

namespace actions {

namespace {

template <typename Item> bool byId(const std::vector<Item>& items)
{
    // Strictly increasing: sorted, and no two neighbours share an ID.
    return std::is_sorted(items.begin(), items.end(),
                          [](const Item& a, const Item& b) { return a.id < b.id; }) &&
           std::adjacent_find(items.begin(), items.end(), [](const Item& a, const Item& b) {
               return a.id == b.id;
           }) == items.end();
}

} // namespace

EncounterDifference differenceOf(const Encounter& before, const Encounter& after)
{
    EncounterDifference difference;
    if (!byId(before.effects) || !byId(after.effects) || !byId(before.rechargePowers) ||
        !byId(after.rechargePowers)) {
        difference.any = before != after;
        return difference;
    }
    std::unordered_set<std::int64_t> characters;
    // Each item found on one side only, or unequal on the two, names whose it is.
    const auto differing = [&characters](const auto* was, const auto* is, auto whose) {
        if (was && is && *was == *is) return;
        if (was) characters.insert(whose(*was));
        if (is) characters.insert(whose(*is));
    };
    const auto id = [](const auto& item) { return item.id; };
    walkSorted(before.effects, after.effects, id, [&](const Effect* was, const Effect* is) {
        differing(was, is, [](const Effect& e) { return e.target; });
    });
    walkSorted(before.rechargePowers, after.rechargePowers, id,
               [&](const RechargePower* was, const RechargePower* is) {
                   differing(was, is, [](const RechargePower& p) { return p.owner; });
               });
    // Death saves are kept by character.
    walkSorted(
        before.deathSaves, after.deathSaves, [](const auto& saves) { return saves.first; },
        [&](const auto* was, const auto* is) {
            // The map's key is the character, so it is both the walk's key and the owner.
            differing(was, is, [](const auto& saves) { return saves.first; });
        });
    difference.any = !characters.empty() || before.position != after.position ||
                     before.grouping != after.grouping || before.turn != after.turn ||
                     before.delayed != after.delayed;
    difference.characters = std::move(characters);
    return difference;
}

} // namespace actions
