#pragma once

// What the rows of the master's turn order show, as plain values: a row per turn (a character,
// or a batch of numbered monsters with a row per member), under each character its notes ("dead",
// death saves, each effect with what ends it, each recharge power), and below the order the
// characters set apart: those delaying and the dead. The window compares these with what it
// shows and writes only the rows that differ, so that one change rewrites a few rows, not a
// thousand.

#include "actions/Characters.h"
#include "actions/Encounter.h"
#include "actions/TurnOrder.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace forms {

class TurnTracker;

struct TurnOrderRow {
    enum class Kind {
        Character, // one character: its initiative is typed in place
        Batch,     // numbered monsters taking one turn; a Character row per member below it
        Section,   // "Delaying", "Dead": the characters set apart, below it
        Note,      // "dead", death saves: what no key acts on
        Effect,    // Del removes it
        Power,     // a recharge power: Space marks it used or ready, Del removes it
    };
    Kind kind = Kind::Character;
    std::int64_t id = 0; // the character's, effect's or power's; 0 for the others
    QString name;        // for a note, an effect or a power: its words
    QString initiative;
    QString hitPoints; // "30/40"
    QString temporary; // "5", or empty for none
    QString spoken;    // what assistive technology reads for the row
    bool current = false;
    bool down = false;
    bool saveDue = false;
    std::vector<TurnOrderRow> children;

    friend bool operator==(const TurnOrderRow&, const TurnOrderRow&) = default;
};

// What the row of a turn is built from, besides the names of the characters its effects name:
// equal inputs build equal rows, and comparing them costs far less than building the words.
struct TurnOrderInputs {
    actions::Turn turn;
    std::vector<std::optional<actions::Character>> characters; // the turn's, in its order
    std::vector<std::optional<actions::DeathSaves>> deathSaves;
    std::vector<actions::Effect> effects;
    std::vector<actions::RechargePower> powers;

    friend bool operator==(const TurnOrderInputs&, const TurnOrderInputs&) = default;
};

// Reads the roster's characters and the encounter once, and builds rows from them.
class TurnOrderRows {
public:
    explicit TurnOrderRows(const TurnTracker& tracker);

    // Whether the turn is shown below the order rather than in it: all of its characters
    // delaying or dead.
    bool setApart(const actions::Turn& turn) const;
    // The row of a turn in the order.
    TurnOrderRow turn(const actions::Turn& turn) const;
    // The section of those delaying, in the order they delayed, and of the dead, in the roster's
    // order; a section without anyone in it has no children.
    TurnOrderRow delaying() const;
    TurnOrderRow dead() const;
    TurnOrderInputs inputsOf(const actions::Turn& turn) const;
    // Whether inputsOf(turn) would equal `inputs`, found without copying them.
    bool sameInputs(const TurnOrderInputs& inputs, const actions::Turn& turn) const;

private:
    TurnOrderRow character(std::int64_t id, bool current) const;
    std::vector<TurnOrderRow> notesOf(std::int64_t id) const;

    const actions::Encounter& encounter_;
    const actions::Characters& characters_;
    std::int64_t currentId_ = 0; // the current turn's leader; 0 before the first turn
    // The encounter's effects and powers by the character they are on, read once for all.
    const actions::EffectsByTarget& effectsOn_;
    std::unordered_map<std::int64_t, std::vector<const actions::RechargePower*>> powersOf_;
};

} // namespace forms
