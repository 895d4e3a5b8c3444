/*
 * Runs one character's end of turn against the encounter. It first ends the EndOfNextTurn effects
 * this character times, whatever their target. Then, when the character is in the roster and not
 * dead, it handles its SaveEnds effects: a player character's are marked due, and an NPC's are
 * rolled through resolveSave. A player character at 0 hit points or below also gets a death save
 * marked due. Each step adds to a log, which is joined into one line only when something happened.
 */
#include "actions/TurnEnd.h"

#include "actions/EffectWords.h"
#include "actions/Effects.h"
#include "actions/Wording.h"

namespace actions {

TurnEnd endTurn(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                std::int64_t character, const RollDie& roll)
{
    TurnEnd end;
    end.character = character;
    // Only a turn that began after the effect came is its "next" turn.
    end.ended = endEffects(encounter, boxes, [&](const Effect& e) {
        // An effect added in turn 7 is kept when turn 7 ends and ends at the end of its timer's
        // next turn.
        return e.duration == Duration::EndOfNextTurn && e.timer() == character &&
               e.addedInTurn < encounter.turn;
    });
    std::vector<std::string> log;
    for (const Effect& e : end.ended)
        log.push_back(endedWords(e, character, characters));

    const Character* c = characters.find(character);
    if (c && !encounter.isDead(character)) {
        // IDs are gathered first, so ending or replacing effects during the saves does not disturb
        // the walk over encounter.effects.
        std::vector<std::int64_t> due;
        for (const Effect& e : encounter.effects)
            if (e.target == character && e.duration == Duration::SaveEnds) due.push_back(e.id);
        std::vector<std::string> dueNames;
        for (const std::int64_t id : due) {
            if (c->pc) {
                Effect* effect = encounter.effect(id);
                effect->saveDue = true;
                dueNames.push_back(effectName(*effect, characters));
                end.savesDue.push_back(id);
                continue;
            }
            // Copied before the save because a save ends the effect and ended must keep what it
            // was.
            const Effect before = *encounter.effect(id);
            // One d20 per effect, through the die the caller supplies.
            SaveRoll save = resolveSave(encounter, boxes, characters, id, roll(20));
            if (save.saved) end.ended.push_back(before);
            log.push_back(save.words);
            end.saves.push_back(std::move(save));
        }
        if (!dueNames.empty()) log.push_back("saves due: " + wording::listed(dueNames));
        if (c->pc && c->hitPoints.current <= 0) {
            encounter.deathSaves[character].due = true;
            end.deathSaveDue = true;
            log.push_back("death save due");
        }
    }
    if (!log.empty())
        end.log = "End of " + wording::possessive(characters.nameOf(character)) +
                  " turn: " + wording::joined(log, "; ");
    return end;
}

} // namespace actions
