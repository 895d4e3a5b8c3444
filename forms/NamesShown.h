#pragma once

#include "actions/Characters.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace forms {

// The characters' names a window's words were last made with: the words of an effect name its
// source and whose turns time it, so when any name changes, every such word is made again.
class NamesShown {
public:
    // Whether the roster's names differ from those remembered; remembers them when they do.
    bool changed(const actions::Characters& characters);

private:
    std::vector<std::pair<std::int64_t, std::string>> names_; // by ID, in the roster's order
};

} // namespace forms
