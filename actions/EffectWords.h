#pragma once

// Effects in words, as the master's turn order, the player view and the log write them.

#include "actions/Characters.h"
#include "actions/Effect.h"
#include "actions/Encounter.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace actions {

// What the effect is, without what ends it: "Dazed", "Marked by Brynn", "Ongoing 5 fire",
// "Slowed and -2 to attack rolls".
std::string effectName(const Effect& effect, const Characters& characters);

// The effect with what ends it, for the master: "Dazed, until the end of Brynn's next turn",
// "Slowed (save ends, +2; first failed save: Immobilized)", "Marked by Brynn",
// "Ongoing 5 fire (save ends)", and ", save due" while a player's save waits for its answer.
std::string turnOrderWords(const Effect& effect, const Characters& characters);

// The effect as the players see it: an NPC's shows no number ("Ongoing fire (save ends)"), and
// neither shows what follows a failed save nor a save waiting.
std::string playerViewWords(const Effect& effect, const Characters& characters);

// "Fire breath, recharge 5", with " (used)" while used.
std::string rechargeWords(const RechargePower& power);

// A character's death saves in words: "dead", or "2 death save failures" and "death save due";
// nothing for none.
std::vector<std::string> deathSaveNotes(const Encounter& encounter, std::int64_t character);

// Everything the master's turn order shows for one character besides its numbers: "dead", or
// its death saves ("2 death save failures", "death save due"), then each effect on it, then its
// recharge powers.
std::vector<std::string> turnOrderNotes(const Encounter& encounter, std::int64_t character,
                                        const Characters& characters);

// What the player view shows for one character: "dead" alone for a dead one, nothing for an
// NPC at 0 hit points or below (the view shows it "Down"), its effects otherwise.
std::vector<std::string> playerViewNotes(const Encounter& encounter, std::int64_t character,
                                         const Characters& characters);
// The same from the effects on it, in the encounter's order, as the caller gathered them.
std::vector<std::string> playerViewNotes(const Encounter& encounter, std::int64_t character,
                                         std::span<const Effect* const> on,
                                         const Characters& characters);

// "Dazed ends" for an effect on the character whose turn it is, "Dazed on Goblin.1 ends" for
// one on another.
std::string endedWords(const Effect& effect, std::int64_t whoseTurn, const Characters& characters);

} // namespace actions
