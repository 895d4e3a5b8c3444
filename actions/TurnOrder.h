#pragma once

#include "actions/Combatant.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace actions {

// One turn of a round: one character, or a batch of numbered monsters taken together.
struct Turn {
    std::vector<std::int64_t> ids; // the records whose turn it is, in order; the first leads
    std::string name;              // "Aria", or for a batch "Orc ×12"
    bool current = false;          // the turn now running
    bool down = false;             // every one of them at 0 hit points or below
    int downCount = 0;             // how many of them are

    friend bool operator==(const Turn&, const Turn&) = default;
};

// Whose turn it is and which round runs, over the roster as it is now.
//
// The order is Initiative descending (a record without one comes last), ties in the roster's
// record order. With grouping on, NPCs of one batch ("Orc.1", "Orc.2", ...: the same name
// before a dot and a number, and the same Initiative) are one turn, in the place of the first
// of them. The current turn is held by its character's record ID, not by its place, so that
// characters added or deleted while the encounter runs take or leave their place at once; when
// the current character itself is deleted, the turn passes to the one that followed it (after
// the last one, to the first of the next round). A character at 0 hit points or below is
// marked and keeps its turns: the master decides.
//
// An empty roster has round 1 and no current turn, and Next and Previous change nothing; the
// first characters to come make the first in order current. A roster emptied while an
// encounter runs keeps its round.
class TurnOrder {
public:
    // Where the encounter stands: what a step puts back.
    struct Position {
        int round = 1;
        std::optional<std::int64_t> current; // the ID of the current character
        std::size_t place = 0;               // the current turn's place, should it be gone
        friend bool operator==(const Position&, const Position&) = default;
    };

    // The roster in its record order; called again whenever the roster changes.
    void update(std::vector<Combatant> roster);
    const std::vector<Combatant>& roster() const { return roster_; }

    void setGrouping(bool on);
    bool grouping() const { return grouping_; }

    int round() const { return round_; }
    const std::vector<Turn>& turns() const { return turns_; }
    // The place of the current turn in turns(); none while the roster is empty.
    std::optional<std::size_t> currentPlace() const;
    const Turn* currentTurn() const;

    // Each returns false, changing nothing, when there is nowhere to go.
    bool next();         // after the last turn, the next round begins at the first
    bool previous();     // back across the round boundary too, never before round 1's first
    bool newEncounter(); // round 1, the first in order

    Position position() const;
    void restore(const Position& position);

private:
    void build();
    void mark(); // sets Turn::current from currentId_
    // After the roster changed: keeps the current character, or passes the turn on.
    void keepCurrent(const std::vector<std::int64_t>& before);

    std::vector<Combatant> roster_;
    std::vector<Turn> turns_;
    bool grouping_ = false;
    int round_ = 1;
    std::optional<std::int64_t> currentId_;
};

} // namespace actions
