#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace actions {

// The fifteen conditions of the roster's check boxes, in the order of their fields.
enum class Condition {
    Blinded,
    Dazed,
    Dominated,
    Dying,
    Helpless,
    Immobilized,
    Marked,
    Petrified,
    Prone,
    Restrained,
    Slowed,
    Stunned,
    Surprised,
    Unconscious,
    Weakened,
};

inline constexpr std::size_t conditionCount = 15;

// Whether each condition's box is ticked, by the condition's place in the order above.
using ConditionTicks = std::array<bool, conditionCount>;

// The condition's name, which is also the name of its field ("Dazed").
std::string_view conditionName(Condition condition);

// The condition of that name, in any letter case; none for any other text.
std::optional<Condition> conditionNamed(std::string_view name);

} // namespace actions
