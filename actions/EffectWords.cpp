/*
 * Writes effects, recharge powers and death saves as text. parts() gathers the condition, the
 * master's text, ongoing damage and regeneration, and name() joins them with wording::listed.
 * untilWords() then adds what ends the effect. The master's words always carry numbers, follow-ups
 * and a waiting save. The player's words hide numbers for an NPC target or a target that is gone.
 * The notes functions build each character's list from the Encounter.
 */
#include "actions/EffectWords.h"

#include "actions/Wording.h"

namespace actions {

namespace {

using wording::possessive;

// The effect's parts, each with or without its numbers.
std::vector<std::string> parts(const Effect& effect, const Characters& characters, bool numbers)
{
    std::vector<std::string> out;
    if (effect.condition) {
        std::string condition(conditionName(*effect.condition));
        // "Marked by" appears only with a source. A source whose record is gone reads "a deleted
        // character".
        if (effect.condition == Condition::Marked && effect.source)
            condition += " by " + characters.nameOf(*effect.source);
        out.push_back(std::move(condition));
    }
    const std::string_view text = wording::trimmed(effect.text);
    if (!text.empty()) out.emplace_back(text);
    // "Ongoing" and "Regeneration" begin the name with a capital, as a condition does.
    const auto word = [&](const char* lower, const char* capital) {
        // Capitalised only when nothing comes before it: an effect of ongoing damage alone starts
        // "Ongoing".
        return std::string(out.empty() ? capital : lower);
    };
    if (effect.ongoing) {
        const std::string_view type = wording::trimmed(effect.ongoing->type);
        std::vector<std::string> ongoing = {word("ongoing", "Ongoing")};
        if (numbers) ongoing.push_back(std::to_string(effect.ongoing->amount));
        // Without numbers and without a type, this writes "damage" so the word "ongoing" does not
        // stand alone.
        ongoing.emplace_back(type.empty() && !numbers ? "damage" : type);
        out.push_back(wording::joined(ongoing, " "));
    }
    // A regeneration of 0 or less writes nothing.
    if (effect.regeneration > 0) {
        std::string regeneration = word("regeneration", "Regeneration");
        if (numbers) regeneration += " " + std::to_string(effect.regeneration);
        out.push_back(std::move(regeneration));
    }
    return out;
}

std::string name(const Effect& effect, const Characters& characters, bool numbers)
{
    return wording::listed(parts(effect, characters, numbers));
}

std::string followUpName(const FollowUp& followUp)
{
    std::vector<std::string> out;
    if (followUp.condition) out.emplace_back(conditionName(*followUp.condition));
    const std::string_view text = wording::trimmed(followUp.text);
    if (!text.empty()) out.emplace_back(text);
    return wording::listed(out);
}

std::string untilWords(const Effect& effect, const Characters& characters, bool forMaster,
                       bool numbers)
{
    // Names the source, or the target when there is no source.
    const std::string timer = characters.nameOf(effect.timer());
    switch (effect.duration) {
    case Duration::StartOfNextTurn:
        return ", until the start of " + possessive(timer) + " next turn";
    case Duration::EndOfNextTurn:
        return ", until the end of " + possessive(timer) + " next turn";
    case Duration::SaveEnds: {
        std::string words = " (save ends";
        // The bonus appears only with numbers shown and when it is not 0: +2 reads ", +2".
        if (numbers && effect.saveBonus != 0)
            words += ", " + wording::signedNumber(effect.saveBonus);
        // The follow-up is for the master only.
        if (forMaster && effect.afterFailedSave)
            words += "; first failed save: " + followUpName(*effect.afterFailedSave);
        words += ")";
        if (forMaster && effect.saveDue) words += ", save due";
        return words;
    }
    case Duration::EndOfEncounter:
        return ", until the end of the encounter";
    case Duration::UntilRemoved:
        return {};
    }
    // Reached only for a value outside the Duration enumerators.
    return {};
}

// Whether the player view shows the character's effects: not for a dead one ("dead" alone), nor
// for an NPC at 0 hit points or below, which it shows "Down" and nothing more.
bool playersSeeEffectsOf(const Encounter& encounter, std::int64_t character,
                         const Characters& characters)
{
    const Character* c = characters.find(character);
    // A character that is gone shows nothing.
    return c && !encounter.isDead(character) && (c->pc || c->hitPoints.current > 0);
}

bool targetIsNpc(const Effect& effect, const Characters& characters)
{
    const Character* target = characters.find(effect.target);
    // A target that is gone counts as an NPC, so its numbers are hidden.
    return !target || !target->pc;
}

} // namespace

std::string effectName(const Effect& effect, const Characters& characters)
{
    return name(effect, characters, true);
}

std::string turnOrderWords(const Effect& effect, const Characters& characters)
{
    return name(effect, characters, true) + untilWords(effect, characters, true, true);
}

std::string playerViewWords(const Effect& effect, const Characters& characters)
{
    const bool numbers = !targetIsNpc(effect, characters);
    return name(effect, characters, numbers) + untilWords(effect, characters, false, numbers);
}

std::string rechargeWords(const RechargePower& power)
{
    return power.name + ", recharge " + std::to_string(power.rechargeOn) +
           (power.used ? " (used)" : "");
}

std::vector<std::string> deathSaveNotes(const Encounter& encounter, std::int64_t character)
{
    std::vector<std::string> notes;
    const auto saves = encounter.deathSaves.find(character);
    if (saves == encounter.deathSaves.end()) return notes;
    // Dead replaces every other death save note.
    if (saves->second.dead) return {"dead"};
    if (saves->second.failures > 0)
        notes.push_back(std::to_string(saves->second.failures) + " death save failure" +
                        (saves->second.failures == 1 ? "" : "s"));
    if (saves->second.due) notes.emplace_back("death save due");
    return notes;
}

std::vector<std::string> turnOrderNotes(const Encounter& encounter, std::int64_t character,
                                        const Characters& characters)
{
    // Death saves come first, then effects in the encounter's order, then recharge powers.
    std::vector<std::string> notes = deathSaveNotes(encounter, character);
    for (const Effect& effect : encounter.effects)
        if (effect.target == character) notes.push_back(turnOrderWords(effect, characters));
    for (const RechargePower& power : encounter.rechargePowers)
        if (power.owner == character) notes.push_back(rechargeWords(power));
    return notes;
}

std::vector<std::string> playerViewNotes(const Encounter& encounter, std::int64_t character,
                                         const Characters& characters)
{
    // Gathers the effects on the character through Encounter::effectsOn.
    return playerViewNotes(encounter, character, encounter.effectsOn(character), characters);
}

std::vector<std::string> playerViewNotes(const Encounter& encounter, std::int64_t character,
                                         std::span<const Effect* const> on,
                                         const Characters& characters)
{
    // Checked before visibility, because playersSeeEffectsOf is false for the dead and would
    // otherwise return nothing.
    if (encounter.isDead(character)) return {"dead"};
    if (!playersSeeEffectsOf(encounter, character, characters)) return {};
    std::vector<std::string> notes;
    notes.reserve(on.size());
    for (const Effect* effect : on)
        notes.push_back(playerViewWords(*effect, characters));
    return notes;
}

std::string endedWords(const Effect& effect, std::int64_t whoseTurn, const Characters& characters)
{
    std::string words = effectName(effect, characters);
    // An effect on someone else names its target: "Dazed on Goblin.1 ends".
    if (effect.target != whoseTurn) words += " on " + characters.nameOf(effect.target);
    return words + " ends";
}

} // namespace actions
