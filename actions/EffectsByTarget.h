#pragma once

#include "actions/Effect.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace actions {

// The encounter's effects by the character they are on, pointing into the encounter's own,
// each character's in the order they were added. Made again after every step of a fight, over
// thousands of effects: in one list, with a place and a count per character, rather than a list
// of its own for each.
class EffectsByTarget {
public:
    EffectsByTarget() = default;
    explicit EffectsByTarget(const std::vector<Effect>& effects);

    // The effects on that character: none for one that bears none.
    std::span<const Effect* const> on(std::int64_t target) const;

private:
    std::unordered_map<std::int64_t, std::pair<std::size_t, std::size_t>> places_; // first, count
    std::vector<const Effect*> effects_;
};

} // namespace actions
