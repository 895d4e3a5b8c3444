#pragma once

#include "actions/Character.h"
#include "actions/Characters.h"
#include "actions/Effect.h"
#include "actions/Encounter.h"
#include "forms/NamesShown.h"
#include "forms/PlayerEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace forms {

// The player view's entry of each of the roster's characters, kept from one reading to the
// next: a turn changes what a few of a thousand characters show, and the entries of the others
// are taken again, not made again. An entry is made anew whenever its record, its death saves,
// an effect on it or a name its effects' words may hold changed.
class PlayerEntries {
public:
    // The turn tracker's changes told (TurnTracker::changesTold) when the entries are read, and
    // the characters the last of them touched, given where the entries have seen the one before
    // it (TurnTracker::touchedSince(seenChanges())): the other characters' entries stand, once
    // their records are found unchanged.
    struct Changes {
        std::uint64_t told = 0;
        const std::unordered_set<std::int64_t>* touched = nullptr;
    };

    // playerEntryOf each record with what the encounter adds to it, in the records' order;
    // `characters` name the effects' sources.
    std::vector<PlayerEntry> of(const std::vector<actions::Character>& records,
                                const actions::Encounter& encounter,
                                const actions::EffectsByTarget& effectsOn,
                                const actions::Characters& characters, const Changes& changes);
    std::uint64_t seenChanges() const { return seen_; }

private:
    struct Kept {
        actions::Character character;
        std::optional<actions::DeathSaves> saves;
        std::vector<actions::Effect> effects;
        std::vector<std::string> names; // each effect's timer and source
        PlayerEntry entry;
        std::uint64_t reading = 0; // the last reading that found the character
    };
    std::unordered_map<std::int64_t, Kept> kept_; // by record ID
    std::uint64_t reading_ = 0;
    std::uint64_t seen_ = 0;
    NamesShown names_; // by the last reading
};

} // namespace forms
