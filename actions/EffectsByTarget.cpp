/*
 * Builds a counting sort of the effects by target: one pass counts each target's effects, the next
 * turns the counts into starting places in one flat list, and a third fills it in the effects' own
 * order.
 */
#include "actions/EffectsByTarget.h"

namespace actions {

EffectsByTarget::EffectsByTarget(const std::vector<Effect>& effects)
{
    for (const Effect& e : effects)
        ++places_[e.target].second;
    std::size_t first = 0;
    for (auto& [target, place] : places_) {
        place.first = first;
        first += std::exchange(place.second, 0);
    }
    // Each character's effects in their order, counted again as they are placed.
    effects_.resize(effects.size());
    for (const Effect& e : effects) {
        auto& [at, count] = places_[e.target];
        effects_[at + count++] = &e;
    }
}

std::span<const Effect* const> EffectsByTarget::on(std::int64_t target) const
{
    const auto place = places_.find(target);
    if (place == places_.end()) return {};
    return {effects_.data() + place->second.first, place->second.second};
}

} // namespace actions
