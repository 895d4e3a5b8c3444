#pragma once

// What happens at the end of a character's turn, in this order: the effects lasting until the
// end of its next turn end (on every target); a saving throw against each of its effects a save
// ends, rolled by the program for an NPC and asked of the master for a player character; and a
// death saving throw, asked too, for a player character at 0 hit points or below.

#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/Dice.h"
#include "actions/Encounter.h"
#include "actions/SavingThrows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace actions {

struct TurnEnd {
    std::int64_t character = 0;
    std::vector<Effect> ended;          // by their duration, then by an NPC's saves
    std::vector<SaveRoll> saves;        // an NPC's, rolled
    std::vector<std::int64_t> savesDue; // a player character's, by effect ID, to be answered
    bool deathSaveDue = false;          // to be answered too
    // "End of Goblin.2's turn: Dazed ends; Slowed: save 7 + 2 = 9, Immobilized instead";
    // empty when nothing happened.
    std::string log;
};

// The end of the character's turn, the one Encounter::turn counts. Saves asked of the master
// are marked due in the encounter until answered (answerSave, answerDeathSave). A dead
// character's turn only ends what its turns end.
TurnEnd endTurn(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                std::int64_t character, const RollDie& roll);

} // namespace actions
