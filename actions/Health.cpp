/*
 * Classifies a character by hit points: isDown keeps the rule of 0, healthOf gives the row colours
 * by testing the half first, and standingOf puts down ahead of both.
 */
#include "actions/Health.h"

#include "actions/StoredValues.h"
#include "store/Dataset.h"
#include "store/Error.h"

namespace actions {

bool isDown(std::int32_t current)
{
    return current <= 0;
}

bool isDown(const store::Value& current)
{
    const std::optional<std::int32_t> hitPoints = integerOf(current);
    // A value integerOf cannot give counts as standing.
    return hitPoints && isDown(*hitPoints);
}

Health standingOf(std::int32_t current, std::int32_t total)
{
    // Down is tested first, so current 0 with total -7 gives Down where healthOf gives Healthy.
    return isDown(current) ? Health::Down : healthOf(current, total);
}

Health healthOf(std::int32_t current, std::int32_t total)
{
    const std::int32_t half = total / 2; // truncates toward zero
    if (current > half) return Health::Healthy;
    if (current > 0) return Health::Bloodied;
    return Health::Down;
}

std::optional<Health> healthOf(store::Dataset& roster)
{
    const store::Field current = roster.fieldByName("CurHP");
    const store::Field total = roster.fieldByName("TotalHP");
    try {
        return healthOf(current.asInteger(), total.asInteger());
    }
    catch (const store::Error&) {
        // Only a store::Error from reading either field becomes nothing; other exceptions pass on.
        return std::nullopt;
    }
}

std::string_view healthWord(Health health)
{
    switch (health) {
    case Health::Healthy:
        return "Healthy";
    case Health::Bloodied:
        return "Bloodied";
    case Health::Down:
        break;
    }
    // Returned after the switch, so a value outside the enum also gives "Down".
    return "Down";
}

} // namespace actions
