/*
 * Keeps the characters in record order with a hash map from record ID to place, built once in the
 * constructor. find, placeOf and nameOf all look up that map.
 */
#include "actions/Characters.h"

namespace actions {

Characters::Characters(std::vector<Character> characters) : characters_(std::move(characters))
{
    places_.reserve(characters_.size());
    for (std::size_t i = 0; i < characters_.size(); ++i)
        places_.emplace(characters_[i].id, i);
}

const Character* Characters::find(std::int64_t id) const
{
    const auto at = places_.find(id);
    return at == places_.end() ? nullptr : &characters_[at->second];
}

int Characters::placeOf(std::int64_t id) const
{
    const auto at = places_.find(id);
    return at == places_.end() ? -1 : static_cast<int>(at->second);
}

void Characters::replace(std::size_t place, Character character)
{
    // at() throws std::out_of_range for a place beyond the roster. The kept ID means places_ needs
    // no update.
    character.id = characters_.at(place).id;
    characters_[place] = std::move(character);
}

std::string Characters::nameOf(std::int64_t id) const
{
    const Character* c = find(id);
    if (!c) return "a deleted character";
    return c->name.empty() ? "Unnamed" : c->name;
}

} // namespace actions
