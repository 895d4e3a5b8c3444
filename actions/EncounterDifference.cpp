#include "actions/EncounterDifference.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace actions {

namespace {

template <typename Item> bool byId(const std::vector<Item>& items)
{
    return std::is_sorted(items.begin(), items.end(),
                          [](const Item& a, const Item& b) { return a.id < b.id; }) &&
           std::adjacent_find(items.begin(), items.end(), [](const Item& a, const Item& b) {
               return a.id == b.id;
           }) == items.end();
}

// Walks two lists ordered by ID side by side, telling `differs` of each item found in one only
// or unequal in the two.
template <typename Item>
void compareById(const std::vector<Item>& before, const std::vector<Item>& after,
                 const std::function<void(const Item&)>& differs)
{
    auto b = before.begin();
    auto a = after.begin();
    while (b != before.end() || a != after.end()) {
        if (a == after.end() || (b != before.end() && b->id < a->id)) {
            differs(*b++);
        }
        else if (b == before.end() || a->id < b->id) {
            differs(*a++);
        }
        else {
            if (!(*b == *a)) {
                differs(*b);
                differs(*a);
            }
            ++b, ++a;
        }
    }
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
    compareById<Effect>(before.effects, after.effects,
                        [&](const Effect& e) { characters.insert(e.target); });
    compareById<RechargePower>(before.rechargePowers, after.rechargePowers,
                               [&](const RechargePower& p) { characters.insert(p.owner); });
    // Death saves are kept by character: both maps in its order.
    auto b = before.deathSaves.begin();
    auto a = after.deathSaves.begin();
    while (b != before.deathSaves.end() || a != after.deathSaves.end()) {
        if (a == after.deathSaves.end() || (b != before.deathSaves.end() && b->first < a->first)) {
            characters.insert((b++)->first);
        }
        else if (b == before.deathSaves.end() || a->first < b->first) {
            characters.insert((a++)->first);
        }
        else {
            if (!(b->second == a->second)) characters.insert(b->first);
            ++b, ++a;
        }
    }
    difference.any = !characters.empty() || before.position != after.position ||
                     before.grouping != after.grouping || before.turn != after.turn ||
                     before.delayed != after.delayed;
    difference.characters = std::move(characters);
    return difference;
}

} // namespace actions
