#pragma once

// The master's turn actions with the rules they run: the end of the turn that ends, the order
// moving on, and the start of the turn that begins, each as one result for one step.
//
// The turn order given is the one the windows show; each action first brings it up to the
// roster given (without the delaying characters), moves it, and copies where it stands into
// the encounter. Grouped NPCs of one batch end and start their turn together, in order.

#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/Dice.h"
#include "actions/Effects.h"
#include "actions/Encounter.h"
#include "actions/TurnEnd.h"
#include "actions/TurnOrder.h"
#include "actions/TurnStart.h"
#include "store/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace actions {

struct TurnStep {
    EffectsChange encounterEnd; // New Encounter only
    std::vector<TurnEnd> ends;
    std::vector<TurnStart> starts;
    // The log's lines, in the order things happened; what changed nothing has none.
    std::vector<std::string> log() const;
};

// The characters that take turns: the roster's in record order, without the delaying ones.
std::vector<Combatant> combatantsInOrder(const Characters& characters, const Encounter& encounter);

// Next Turn: the current turn ends, the next begins (after the last, the next round's first;
// before any, round 1's first).
// Nothing happens on an empty order.
TurnStep nextTurn(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
                  const Characters& characters, const RollDie& roll);

// The current characters delay: their turn ends now, they leave the order, and the turn that
// followed begins. Refuses, changing nothing, when nobody else is left in the order.
TurnStep delayTurn(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
                   const Characters& characters, const RollDie& roll);

// Act Now: the current turn ends, the delaying character comes back right after it (its
// Initiative, to be written to its record, is `initiative`; see initiativeToActAfter) and its
// turn begins. Refuses, changing nothing, a character that is not delaying and a place no
// Initiative can give.
struct ActNow {
    TurnStep step;
    bool initiativeChanged = false; // false when the order was empty: it keeps its own
    store::Value initiative;
};
ActNow actNow(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
              const Characters& characters, std::int64_t character, const RollDie& roll);

// After the roster changed (a record added, deleted, an Initiative written): the order follows
// it, and when the character whose turn it was is gone, the turn passed on to the one that
// followed it, whose turn begins as any other. Nothing happens otherwise.
TurnStep followRoster(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
                      const Characters& characters, const RollDie& roll);

// New Encounter: the fight ends (endEncounter), and the order goes back to round 1 with no
// turn taken; the first Next Turn begins the new fight's first turn as any other.
TurnStep newEncounter(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
                      const Characters& characters);

} // namespace actions
