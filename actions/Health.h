#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace store {
class Dataset;
class Value;
} // namespace store

namespace actions {

// How a character stands, by its hit points.
enum class Health {
    Healthy,  // above half its maximum
    Bloodied, // at half or below, still above 0
    Down,     // at 0 or below
};

// The game's rule, and the one rule for "down" wherever the encounter shows it (the turn order,
// the player view, the encounter's rules): at 0 hit points or below a character is down,
// whatever its maximum.
bool isDown(std::int32_t current);
// The same for a stored CurHP: without a value it is 0, so down; a value that is no 32-bit whole
// number (another program wrote it) cannot be told, and counts as standing.
bool isDown(const store::Value& current);

// How a character stands in the game: down by the rule above; otherwise healthy above half
// its maximum and bloodied at half or below. The word the player view shows for an NPC.
Health standingOf(std::int32_t current, std::int32_t total);

// The roster's row colours, which test the half first: half is the maximum divided by 2
// truncating toward zero (7 gives 3, -7 gives -3), and the first test wins, so a character with
// a negative maximum shows healthy above that half even at 0 or below.
Health healthOf(std::int32_t current, std::int32_t total);

// The record the roster presents (the current one, or the row being painted), by the row
// colours' rule; CurHP and TotalHP without a value read as 0. Nothing when one of them holds
// what is no 32-bit whole number (another program wrote it): the record's health cannot be
// told, and telling it never fails.
std::optional<Health> healthOf(store::Dataset& roster);

// "Healthy", "Bloodied" or "Down".
std::string_view healthWord(Health health);

} // namespace actions
