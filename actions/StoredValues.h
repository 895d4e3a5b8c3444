#pragma once

#include "store/Value.h"

#include <cstdint>
#include <optional>

namespace actions {

// A stored value read as a number or a truth, or the given one when it cannot be (a text
// another program stored): what reads the roster for the turn order and the encounter's rules
// never fails on what a record holds. A value of nothing reads as 0 or false.
std::int32_t integerOr(const store::Value& value, std::int32_t otherwise);
bool booleanOr(const store::Value& value, bool otherwise);
// The same, nothing when the value cannot be read so.
std::optional<std::int32_t> integerOf(const store::Value& value);
std::optional<bool> booleanOf(const store::Value& value);

} // namespace actions
