#pragma once

#include "actions/Character.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace actions {

// The roster as one step of the rules reads it: every character in the roster's record order,
// found by its record ID.
class Characters {
public:
    Characters() = default;
    explicit Characters(std::vector<Character> characters);

    const std::vector<Character>& all() const { return characters_; }
    // The character of that ID; none when the roster holds no such record.
    const Character* find(std::int64_t id) const;
    // Its place in all(), or -1 when the roster holds no such record.
    int placeOf(std::int64_t id) const;
    // The character at that place read again: its ID stays.
    void replace(std::size_t place, Character character);
    // Its name as the log and the turn order write it: "Unnamed" for an empty name, "a deleted
    // character" for a record that is gone.
    std::string nameOf(std::int64_t id) const;

private:
    std::vector<Character> characters_;
    std::unordered_map<std::int64_t, std::size_t> places_;
};

} // namespace actions
