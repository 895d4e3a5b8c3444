#pragma once

#include <cstdint>
#include <functional>

namespace actions {

// Rolls one die of that many sides: a number from 1 to sides. The rules roll what the program
// rolls (an NPC's saving throws, recharges) through one of these, so that the program hands
// them its one generator and a test a seeded one.
using RollDie = std::function<int(int sides)>;

// A generator of its own, seeded with a fixed number: the same seed gives the same rolls.
RollDie seededDice(std::uint32_t seed);

} // namespace actions
