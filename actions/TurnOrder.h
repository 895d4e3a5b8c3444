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
    bool down = false;             // every one of them down (Health.h)
    int downCount = 0;             // how many of them are

    friend bool operator==(const Turn&, const Turn&) = default;
};

// Whose turn it is and which round runs, over the roster as it is now.
//
// The order is Initiative descending (a record without one comes last), ties in the roster's
// record order. With grouping on, NPCs of one batch ("Orc.1", "Orc.2", ...: the same name
// before a dot and a number, and the same Initiative) are one turn, in the place of the first
// of them. A character down keeps its turns: the master decides.
//
// An encounter begins with no turn taken: the first Next makes the first in order current, so
// that nothing moves before the master begins. The current turn is held by its character's
// record ID, and each round remembers who has had a turn in it, so that the order may change
// under a running round without anyone losing or gaining a turn: a character whose initiative
// changes keeps its place in the round (those who had not acted still act in it), one added
// after the current turn acts in this round and one added before it in the next. When the
// current character itself is deleted, the turn passes to the next in the round (after the
// last, to the first of the next round), and a character that comes back (its delete undone)
// while the turn it passed on is still running takes it back.
//
// An empty roster has no current turn, and Next and Previous change nothing there. A roster
// emptied while an encounter runs keeps its round, and the first characters to come then make
// the first in order current.
class TurnOrder {
public:
    // A turn passed on because its character was deleted, and how the round stood before.
    struct Passed {
        std::int64_t from = 0;
        std::int64_t to = 0;
        int round = 1;
        std::vector<std::int64_t> acted;
        friend bool operator==(const Passed&, const Passed&) = default;
    };
    // Where the encounter stands: what a step puts back.
    struct Position {
        int round = 1;
        bool begun = false;                  // a turn has been taken
        std::optional<std::int64_t> current; // the ID of the current character
        std::size_t place = 0;               // the current turn's place, should it be gone
        std::vector<std::int64_t> acted;     // who has had a turn in this round, sorted
        std::optional<Passed> passed;
        friend bool operator==(const Position&, const Position&) = default;
    };

    // The roster in its record order; called again whenever the roster changes.
    void update(std::vector<Combatant> roster);
    const std::vector<Combatant>& roster() const { return roster_; }

    void setGrouping(bool on);
    bool grouping() const { return grouping_; }

    int round() const { return round_; }
    // False until the first Next of the encounter.
    bool begun() const { return begun_; }
    const std::vector<Turn>& turns() const { return turns_; }
    // The place of the current turn in turns(); none before a turn is taken and while the
    // roster is empty.
    std::optional<std::size_t> currentPlace() const;
    const Turn* currentTurn() const;

    // Each returns false, changing nothing, when there is nowhere to go.
    bool next();         // the next in the round not yet acted, or the next round's first
    bool previous();     // back across the round boundary too, never before round 1's first
    bool newEncounter(); // round 1, no turn taken

    Position position() const;
    void restore(const Position& position);

private:
    void build();
    void mark(); // sets Turn::current from currentId_
    void take(const Turn& turn);
    bool nextInRound(); // the first turn in order whose characters have not all acted
    void nextRound();
    bool hasActed(std::int64_t id) const;
    // Whether a change of the roster would find nothing to hand on: no turn taken yet, or the
    // current character present and no turn passed on by one who is back.
    bool settled() const;
    // After the roster changed: the round's newcomers, a character come back, a current one gone.
    void followChange(const std::vector<std::int64_t>& before,
                      const std::vector<std::int64_t>& currentTurnBefore);

    std::vector<Combatant> roster_;
    std::vector<Turn> turns_;
    bool grouping_ = false;
    int round_ = 1;
    bool begun_ = false;
    std::optional<std::int64_t> currentId_;
    std::vector<std::int64_t> acted_; // sorted
    std::optional<Passed> passed_;
};

} // namespace actions
