#include "forms/NamesShown.h"

#include <algorithm>

namespace forms {

bool NamesShown::changed(const actions::Characters& characters)
{
    // Compared where they stand: a turn of a thousand characters changes no name.
    const auto& all = characters.all();
    if (std::equal(all.begin(), all.end(), names_.begin(), names_.end(),
                   [](const actions::Character& c, const auto& shown) {
                       return c.id == shown.first && c.name == shown.second;
                   }))
        return false;
    names_.clear();
    names_.reserve(all.size());
    for (const actions::Character& c : all)
        names_.emplace_back(c.id, c.name);
    return true;
}

} // namespace forms
