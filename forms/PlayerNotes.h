#pragma once

// What the encounter adds to a character's place on the player view: its effects in words with
// what ends them, as the players may read them, and which conditions those effects name, so
// that a ticked box an effect holds is read once, with what ends it, and not also bare.

#include "actions/Characters.h"
#include "actions/Condition.h"
#include "actions/Encounter.h"

#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

namespace forms {

struct PlayerNotes {
    // "Dazed, until the end of Brynn's next turn", "Ongoing fire (save ends)" (an NPC's without
    // numbers); "dead" alone for a dead character; nothing for an NPC at 0 hit points or below.
    QStringList words;
    actions::ConditionTicks named{}; // the conditions of the effects on it
    bool dead = false;
};

// One character's.
PlayerNotes playerNotesOf(const actions::Encounter& encounter, std::int64_t character,
                          const actions::Characters& characters);
// The same from the effects on it, in the encounter's order, as the caller gathered them.
PlayerNotes playerNotesOf(const actions::Encounter& encounter, std::int64_t character,
                          std::span<const actions::Effect* const> on,
                          const actions::Characters& characters);

} // namespace forms
