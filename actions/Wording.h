#pragma once

// The small pieces of English the encounter's log lines and effect words are made of.

#include "actions/HitPoints.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace actions::wording {

// "Brynn's".
std::string possessive(std::string_view name);

// "+2", "-1", "+0".
std::string signedNumber(std::int64_t number);

// "a", "a and b", "a, b and c"; empty for none.
std::string listed(const std::vector<std::string>& parts);

// The parts with the separator between them, the empty ones left out.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// What a change did to the hit points: "29 → 24", and ", temporary 3 → 0" when those changed.
std::string hitPointChange(const HitPoints& before, const HitPoints& after);

// The text without blanks around it.
std::string_view trimmed(std::string_view text);

// How many characters a UTF-8 text holds.
std::size_t characterCount(std::string_view utf8);

// Equal but for the letter case of ASCII letters.
bool sameIgnoringCase(std::string_view a, std::string_view b);

} // namespace actions::wording
