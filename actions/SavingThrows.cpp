/*
 * Resolves saving throws against effects and player characters' death saving throws. resolveSave
 * applies one die result to an effect: endEffects ends it on a save, and on a failure
 * replaceByFollowUp replaces it when afterFailedSave is set. It also writes the effect's short
 * line. answerSave checks the master's input, then calls resolveSave and adds a log naming the
 * target. answerDeathSave reads and updates the character's entry in Encounter::deathSaves,
 * counting failures, marking death at three and healing by the surge value on a 20.
 */
#include "actions/SavingThrows.h"

#include "actions/EffectWords.h"
#include "actions/Effects.h"
#include "actions/Surges.h"
#include "actions/Wording.h"
#include "store/Error.h"

#include <cstdlib>

namespace actions {

namespace {

// "7 + 2 = 9", "14 - 1 = 13", "12".
std::string sumWords(int die, int bonus)
{
    // With bonus -1 and die 14 this gives "14 - 1 = 13": the sign comes from the bonus and abs
    // keeps it from reading "- -1".
    if (bonus == 0) return std::to_string(die);
    return std::to_string(die) + (bonus < 0 ? " - " : " + ") + std::to_string(std::abs(bonus)) +
           " = " + std::to_string(die + bonus);
}

std::string outcomeWords(const SaveRoll& roll, const Characters& characters)
{
    if (roll.saved) return "ends";
    // becomes is set only after a failed save with a follow-up, and holds the effect as it was
    // after the replacement.
    if (roll.becomes) return effectName(*roll.becomes, characters) + " instead";
    return "stays";
}

} // namespace

bool saves(int die, int bonus)
{
    // A 7 with bonus 2 makes 9 and fails; an 8 with bonus 2 makes 10 and saves.
    return die + bonus >= 10;
}

void checkDieResult(int die)
{
    if (die < 1 || die > 20) throw store::Error("A saving throw is a number from 1 to 20");
}

SaveRoll resolveSave(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                     std::int64_t effectId, int die)
{
    Effect* effect = encounter.effect(effectId);
    if (!effect) throw store::Error("That effect has already ended");
    SaveRoll roll;
    roll.effect = effectId;
    // The name is taken before the effect can end or be replaced, so the line names what was saved
    // against.
    roll.name = effectName(*effect, characters);
    roll.die = die;
    roll.bonus = effect->saveBonus;
    roll.saved = saves(die, effect->saveBonus);
    // Cleared while the pointer still names the effect, before it is ended or replaced.
    effect->saveDue = false;
    if (roll.saved)
        endEffects(encounter, boxes, [&](const Effect& e) { return e.id == effectId; });
    else if (effect->afterFailedSave) {
        replaceByFollowUp(encounter, boxes, *effect);
        roll.becomes = *effect;
    }
    roll.words =
        roll.name + ": save " + sumWords(die, roll.bonus) + ", " + outcomeWords(roll, characters);
    return roll;
}

SaveAnswer answerSave(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                      std::int64_t effectId, int die)
{
    checkDieResult(die);
    const Effect* effect = encounter.effect(effectId);
    if (!effect) throw store::Error("That effect has already ended");
    // resolveSave does not check the duration itself, so this is where only effects a save ends
    // may be answered.
    if (effect->duration != Duration::SaveEnds)
        throw store::Error("No saving throw ends " + effectName(*effect, characters));
    // The target's name is read before resolveSave, which may end the effect.
    const std::string target = characters.nameOf(effect->target);
    SaveAnswer answer;
    answer.roll = resolveSave(encounter, boxes, characters, effectId, die);
    answer.log = wording::possessive(target) + " save against " + answer.roll.name + ": " +
                 sumWords(die, answer.roll.bonus) + ", " + outcomeWords(answer.roll, characters);
    return answer;
}

DeathSave answerDeathSave(Encounter& encounter, const Characters& characters,
                          std::int64_t character, int die)
{
    checkDieResult(die);
    const Character* c = characters.find(character);
    if (!c) throw store::Error("That character is no longer in the roster");
    DeathSave save;
    save.character = character;
    save.die = die;
    save.before = save.after = c->hitPoints;
    const std::string who = characters.nameOf(character);
    const std::string opening =
        wording::possessive(who) + " death saving throw: " + std::to_string(die);

    // operator[] creates an empty entry when there is none; the branches below erase it again when
    // it holds no failure and no death.
    DeathSaves& record = encounter.deathSaves[character];
    record.due = false;
    // Not counted when the character is already dead, is not a player character, or is above 0 hit
    // points; the due flag is still cleared.
    if (record.dead || !c->pc || c->hitPoints.current > 0) {
        save.failures = record.failures;
        save.dead = record.dead;
        save.log =
            opening + ", not counted: " + who + (record.dead ? " is dead" : " is no longer dying");
        // A dead character's record and any failures stay, since failures count until a rest.
        if (!record.dead && record.failures == 0) encounter.deathSaves.erase(character);
        return save;
    }
    save.counted = true;
    if (die < 10) {
        save.failure = true;
        save.failures = ++record.failures;
        // With 2 failures before, a 7 makes 3: dead, and the log reads "failure 3 of 3: … is
        // dead".
        save.dead = record.dead = record.failures >= 3;
        save.log = opening + ", failure " + std::to_string(save.failures) + " of 3" +
                   (save.dead ? ": " + who + " is dead" : "");
        return save;
    }
    save.failures = record.failures;
    // A 10 or more adds no failure; the record is dropped only when it holds none.
    if (record.failures == 0) encounter.deathSaves.erase(character);
    if (die == 20) {
        // The surge rule's value, without a bonus, as the heal of a character who is down.
        save.spendsSurge = true;
        // The surge value with no bonus, applied to after as a heal, while before keeps the hit
        // points as they were.
        save.healing = surgeValueOf(c->hitPoints.total, 0);
        applyHitPointEntry(save.after, HitPointEntry::Heal, save.healing);
        save.log = opening + ", spends a healing surge: " + std::to_string(save.healing) +
                   " hit points (" + wording::hitPointChange(save.before, save.after) + ")";
        return save;
    }
    // A 10 to 19 counts but changes nothing.
    save.log = opening + ", no change";
    return save;
}

} // namespace actions
