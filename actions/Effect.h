#pragma once

#include "actions/Condition.h"

#include <cstdint>
#include <optional>
#include <string>

namespace actions {

// What ends an effect.
enum class Duration {
    StartOfNextTurn, // the start of the next turn of its source (of its target when it has none)
    EndOfNextTurn,   // the end of that turn
    SaveEnds,        // a saving throw at the end of each of the target's turns
    EndOfEncounter,  // New Encounter, or an extended rest of the target
    UntilRemoved,    // only the master
};

// Damage an effect deals at the start of each of its target's turns.
struct OngoingDamage {
    std::int32_t amount = 0;
    std::string type; // "fire"; empty for damage of no type, which is a type of its own

    friend bool operator==(const OngoingDamage&, const OngoingDamage&) = default;
};

// What an effect becomes at the first failed saving throw against it.
struct FollowUp {
    std::optional<Condition> condition;
    std::string text;

    friend bool operator==(const FollowUp&, const FollowUp&) = default;
};

// One effect on one roster character: a condition and/or a text of the master's, with what
// ends it. Characters are named by their record IDs.
struct Effect {
    std::int64_t id = 0;
    std::int64_t target = 0;
    std::optional<Condition> condition;
    std::string text; // "-2 to attack rolls"
    std::optional<std::int64_t> source;
    std::optional<OngoingDamage> ongoing;
    std::int32_t regeneration = 0; // healed at the start of the target's turns; 0 for none
    Duration duration = Duration::UntilRemoved;
    std::int32_t saveBonus = 0;
    std::optional<FollowUp> afterFailedSave; // only on an effect a save ends

    // The turn during which it was added (see Encounter::turn): the turns of the character
    // that times it count from the first one that begins after this.
    std::int64_t addedInTurn = 0;
    // Its condition's box was already ticked by hand when the first effect holding that
    // condition on the target came, so that the box stays ticked when the last one ends.
    bool keepsBox = false;
    // A player character's saving throw against it is waiting for the master's answer.
    bool saveDue = false;

    // The character whose turns "next turn" counts: the source, or the target without one.
    std::int64_t timer() const { return source.value_or(target); }

    friend bool operator==(const Effect&, const Effect&) = default;
};

// The longest text an effect, its follow-up or a damage type may hold, in characters.
inline constexpr std::size_t effectTextLimit = 255;

// Refuses, with the message the master reads, an effect that is nothing (no condition, text,
// ongoing damage or regeneration), a text too long, an amount not above 0, a save bonus beyond
// ±99, or a follow-up on an effect no save ends or a follow-up that is nothing.
void checkEffect(const Effect& effect);

// Two damage types are one when they differ only in letter case or surrounding blanks.
bool sameDamageType(std::string_view a, std::string_view b);

} // namespace actions
