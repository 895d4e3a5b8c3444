#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace store {
class Dataset;
}

namespace actions {

// How a character stands, by its hit points: the one rule behind the roster's row colours and
// the word the player view shows for an NPC instead of its numbers.
enum class Health {
    Healthy,  // above half its maximum
    Bloodied, // at half or below, still above 0
    Down,     // at 0 or below
};

// Half is the maximum divided by 2 truncating toward zero (7 gives 3, -7 gives -3); the first
// test wins, so a character with a negative maximum is healthy above that half.
Health healthOf(std::int32_t current, std::int32_t total);

// The record the roster presents (the current one, or the row being painted); CurHP and
// TotalHP without a value read as 0. Nothing when one of them holds what is no 32-bit whole
// number (another program wrote it): the record's health cannot be told, and telling it
// never fails.
std::optional<Health> healthOf(store::Dataset& roster);

// "Healthy", "Bloodied" or "Down".
std::string_view healthWord(Health health);

} // namespace actions
