#pragma once

// One character as the players see it on the player view: a player character with its hit
// points, an NPC with a word for how it stands and no numbers at all, and for both the
// conditions in force and the encounter's effects with what ends them, in words. An NPC at 0 hit
// points or below is "Down" and nothing more; a dead player character is "dead". A batch of
// numbered monsters that takes one turn is one entry too: "Orc ×40", how many of them are down
// or bloodied, and their conditions and effects counted.

#include "actions/Character.h"
#include "actions/Health.h"
#include "forms/PlayerNotes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace forms {

struct PlayerEntry {
    std::int64_t id = 0; // the record's ID, which the turn order names its characters by
    QString name;
    bool pc = false;          // a player character; PC false or without a value is an NPC
    bool readable = true;     // false when a stored hit point value could not be read
    std::int32_t current = 0; // hit points; without a value 0
    std::int32_t total = 0;
    std::int32_t temporary = 0;
    actions::Health health = actions::Health::Down;
    // The ticked conditions no effect names, in the roster's order of its fields: an effect's
    // words name its condition with what ends it. None for the dead and for an NPC that is down.
    QStringList conditions;
    // The effects in words, in the order they came ("Dazed, until the end of Brynn's next
    // turn"); "dead" alone for a dead character.
    QStringList effects;
    bool currentTurn = false;
    // A batch taken as one turn: how many monsters it holds, and how many of them stand how.
    int members = 1;
    int downMembers = 0;
    int bloodiedMembers = 0;

    // A player character's "17/40"; empty for an NPC.
    QString hitPointsText() const;
    // A player character's "+5 temp" while it has temporary hit points; otherwise empty.
    QString temporaryText() const;
    // An NPC's "Healthy", "Bloodied" or "Down", a batch's "3 down, 5 bloodied"; empty for a
    // player character.
    QString statusText() const;
    // "Dazed, Prone"; empty when no condition is in force.
    QString conditionsText() const;
    // What is shown below the name: the conditions, then each effect, as clauses of their own
    // ("Prone; Dazed, until the end of Brynn's next turn; Ongoing fire (save ends)").
    QString notesText() const;
    // How much of the bar a player character's hit points fill, 0 to 1.
    double fill() const;
    // The whole entry in one sentence, as assistive technology reads it.
    QString spokenText() const;

    friend bool operator==(const PlayerEntry&, const PlayerEntry&) = default;
};

// A record of the roster model, with what the encounter adds to it.
PlayerEntry playerEntryOf(const actions::Character& character, const PlayerNotes& notes = {});

// One entry for the monsters of a batch taken as one turn, named as the turn is ("Orc ×40"),
// from their own entries; it bears the ID of the first of them.
PlayerEntry batchEntry(const std::string& name, const std::vector<PlayerEntry>& members);

} // namespace forms
