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

std::size_t NamePlaces::slotOf(std::string_view name, std::uint64_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].place >= 0 && (slots_[i].hash != hash || slots_[i].name != name))
        i = (i + 1) & mask;
    return i;
}

void NamePlaces::assign(const std::vector<std::string>& names)
{
    // At least twice as many slots as names, so that every search meets an empty one.
    slots_.assign(std::bit_ceil(2 * names.size() + 1), Slot{});
    for (std::size_t place = 0; place < names.size(); ++place) {
        const std::uint64_t hash = hashOf(names[place]);
        Slot& slot = slots_[slotOf(names[place], hash)];
        // A name given twice keeps its first place.
        if (slot.place < 0) slot = {hash, static_cast<int>(place), names[place]};
    }
}

std::optional<int> NamePlaces::find(std::string_view name) const
{
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[slotOf(name, hashOf(name))];
    if (slot.place < 0) return std::nullopt;
    return slot.place;
}

} // namespace store
