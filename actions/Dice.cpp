/*
 * The engine sits behind a shared_ptr, so every copy of the returned function continues one
 * sequence.
 */
#include "actions/Dice.h"

#include <memory>
#include <random>

namespace actions {

RollDie seededDice(std::uint32_t seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int sides) {
        // A die of 1 or fewer sides always gives 1.
        if (sides <= 1) return 1;
        return std::uniform_int_distribution<int>(1, sides)(*engine);
    };
}

} // namespace actions
