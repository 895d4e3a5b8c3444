#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The place of each name in a list, found by the name exactly as the list gives it (the first
// place where a name comes twice). One flat table, its size a power of two: the actions look
// fields up by name on every record of a group walk, and a node-based map spent more on a
// lookup, in division and in reading scattered nodes, than the record's update cost the engine.
class NamePlaces {
public:
    void assign(const std::vector<std::string>& names);
    std::optional<int> find(std::string_view name) const;

private:
    struct Slot {
        std::uint64_t hash = 0;
        int place = -1; // none: an empty slot, which ends a search
        std::string name;
    };
    static std::uint64_t hashOf(std::string_view name);
    // The slot holding the name, or the empty one where a search for it ends.
    std::size_t slotOf(std::string_view name, std::uint64_t hash) const;

    std::vector<Slot> slots_;
};

} // namespace store
