/*
 * Ends a fight or a character's rest: effects leave through endEffects so their boxes are
 * released, death saves and recharge powers are reset, and a log line is made only when effects
 * ended.
 */
#include "actions/EncounterRests.h"

#include "actions/EffectWords.h"
#include "actions/RechargePowers.h"
#include "actions/Wording.h"

namespace actions {

namespace {

std::string endedLog(const std::string& opening, const std::vector<Effect>& ended,
                     std::optional<std::int64_t> whose, const Characters& characters)
{
    // No effect ended: no log, not even the opening words.
    if (ended.empty()) return {};
    std::vector<std::string> words;
    for (const Effect& e : ended)
        words.push_back(endedWords(e, whose.value_or(0), characters));
    return opening + wording::joined(words, "; ");
}

} // namespace

EffectsChange endEncounter(Encounter& encounter, ConditionBoxes& boxes,
                           const Characters& characters)
{
    EffectsChange change;
    change.ended = endEffects(
        encounter, boxes, [](const Effect& e) { return e.duration == Duration::EndOfEncounter; });
    change.log = endedLog("End of the encounter: ", change.ended, std::nullopt, characters);
    encounter.delayed.clear();
    rechargeAll(encounter);
    return change;
}

EffectsChange restInEncounter(Encounter& encounter, ConditionBoxes& boxes,
                              const Characters& characters, std::int64_t character, Rest rest)
{
    const auto saves = encounter.deathSaves.find(character);
    if (saves != encounter.deathSaves.end()) {
        // The dead keep their entry, and with it their death; the living lose theirs, which reads
        // as no failures.
        if (saves->second.dead) {
            saves->second.failures = 0;
            saves->second.due = false;
        }
        else
            encounter.deathSaves.erase(saves);
    }
    rechargeAllOf(encounter, character);
    EffectsChange change;
    // A short rest ends no effects, so its change is empty.
    if (rest == Rest::Extended) {
        change.ended = endEffects(encounter, boxes, [&](const Effect& e) {
            return e.target == character && e.duration == Duration::EndOfEncounter;
        });
        change.log = endedLog(
            wording::possessive(characters.nameOf(character)) + " extended rest: ", change.ended,
            character, characters);
    }
    return change;
}

} // namespace actions
