#include "store/NamePlaces.h"

#include <bit>
#include <cstring>

namespace store {

std::uint64_t NamePlaces::hashOf(std::string_view name)
{
    // The first and the last eight letters and the length, mixed by one multiplication: a hash
    // that walks every letter costs as much again as the rest of a lookup.
    std::uint64_t head = 0, tail = 0;
    if (name.size() >= 8) {
        std::memcpy(&head, name.data(), 8);
        std::memcpy(&tail, name.data() + name.size() - 8, 8);
    }
    else {
        for (const char c : name)
            head = head << 8 | static_cast<unsigned char>(c);
    }
    const std::uint64_t mixed = (head ^ std::rotl(tail, 29) ^ name.size()) * 0x9e3779b97f4a7c15u;
    return mixed ^ mixed >> 29;
}

void NamePlaces::assign(const std::vector<std::string>& names)
{
    // At least twice as many slots as names, so that every search meets an empty one.
    slots_.assign(std::bit_ceil(2 * names.size() + 1), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t place = 0; place < names.size(); ++place) {
        const std::uint64_t hash = hashOf(names[place]);
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.place >= 0 && (slot.hash != hash || slot.name != names[place])) continue;
            if (slot.place < 0) slot = {hash, static_cast<int>(place), names[place]};
            break;
        }
    }
}

std::optional<int> NamePlaces::find(std::string_view name) const
{
    if (slots_.empty()) return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t hash = hashOf(name);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.place < 0) return std::nullopt;
        if (slot.hash == hash && slot.name == name) return slot.place;
    }
}

} // namespace store
