/*
 * Works out what the start of a character's turn does and puts it into one log line. startTurn
 * first ends the effects that last until the start of this character's next turn. Then, for a
 * character found in the roster and not dead, it takes the per-type ongoing damage from
 * ongoingDamageOn, adds regeneration from highestRegeneration, and rolls recharges. Hit points
 * change only on the copy in start.after. The encounter and the boxes are the only things changed.
 */
#include "actions/TurnStart.h"

#include "actions/EffectWords.h"
#include "actions/Effects.h"
#include "actions/Wording.h"

#include <algorithm>
#include <limits>

namespace actions {

namespace {

// An entry with a blank type is called "untyped" only when other types stand beside it. A lone one
// shows just the number, as {5, ""} gives "5 damage" and {5, "fire"}, {3, ""} gives "5 fire and 3
// untyped damage". joined drops the empty name, so no stray space is left.
std::string damageWords(const std::vector<OngoingDamage>& byType)
{
    std::vector<std::string> parts;
    for (const OngoingDamage& d : byType) {
        const std::string_view type = wording::trimmed(d.type);
        const std::string named =
            type.empty() ? (byType.size() > 1 ? "untyped" : "") : std::string(type);
        parts.push_back(wording::joined({std::to_string(d.amount), named}, " "));
    }
    return wording::listed(parts) + " damage";
}

// Starts at 0, so an effect with a negative or zero regeneration never wins, and a target with
// none gives 0.
std::int32_t highestRegeneration(const Encounter& encounter, std::int64_t target)
{
    std::int32_t highest = 0;
    for (const Effect& e : encounter.effects)
        if (e.target == target) highest = std::max(highest, e.regeneration);
    return highest;
}

} // namespace

std::vector<OngoingDamage> ongoingDamageOn(const Encounter& encounter, std::int64_t target)
{
    std::vector<OngoingDamage> byType;
    for (const Effect& e : encounter.effects) {
        if (e.target != target || !e.ongoing) continue;
        // Types are matched with sameDamageType and the first trimmed spelling is kept. Matching
        // amounts take the larger, not the sum, so fire 5 and fire 3 give 5 fire.
        const auto same = std::find_if(byType.begin(), byType.end(), [&](const OngoingDamage& d) {
            return sameDamageType(d.type, e.ongoing->type);
        });
        if (same == byType.end())
            byType.push_back({e.ongoing->amount, std::string(wording::trimmed(e.ongoing->type))});
        else
            same->amount = std::max(same->amount, e.ongoing->amount);
    }
    return byType;
}

TurnStart startTurn(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                    std::int64_t character, const RollDie& roll)
{
    TurnStart start;
    start.character = character;
    // Runs before anything else and regardless of whether the character is known or dead, so a
    // dead character's turn still ends what its turns end.
    start.ended = endEffects(encounter, boxes, [&](const Effect& e) {
        return e.duration == Duration::StartOfNextTurn && e.timer() == character;
    });

    std::vector<std::string> log;
    const Character* c = characters.find(character);
    // before and after start equal, so with no damage or healing the caller sees no change. An
    // unknown character leaves both default.
    if (c) start.before = start.after = c->hitPoints;
    if (c && !encounter.isDead(character)) {
        start.damageByType = ongoingDamageOn(encounter, character);
        // Summed in 64 bits and clamped to the int32 maximum, so many large types cannot overflow
        // damage.
        std::int64_t total = 0;
        for (const OngoingDamage& d : start.damageByType)
            total += d.amount;
        start.damage = static_cast<std::int32_t>(
            std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
        if (start.damage > 0) {
            applyHitPointEntry(start.after, HitPointEntry::Damage, start.damage);
            log.push_back(damageWords(start.damageByType) + " (" +
                          wording::hitPointChange(start.before, start.after) + ")");
        }
        const std::int32_t regeneration = highestRegeneration(encounter, character);
        // Checked against the hit points after the damage, so damage that drops the character to 0
        // or below stops the regeneration.
        if (regeneration > 0 && start.after.current > 0) {
            // Snapshot after damage: the regeneration line shows only its own change, and it is
            // logged only when it changed something. start.healing is set even when it changes
            // nothing.
            const HitPoints hurt = start.after;
            start.healing = regeneration;
            applyHitPointEntry(start.after, HitPointEntry::Heal, regeneration);
            if (start.after != hurt)
                log.push_back("regeneration " + std::to_string(regeneration) + " (" +
                              wording::hitPointChange(hurt, start.after) + ")");
        }
        start.recharges = rollRecharges(encounter, character, roll);
    }
    for (const Effect& e : start.ended)
        log.push_back(endedWords(e, character, characters));
    for (const RechargeRoll& r : start.recharges)
        log.push_back(rechargeRollWords(r));
    // Stays empty when no damage, healing, ending or recharge produced a line.
    if (!log.empty())
        start.log = "Start of " + wording::possessive(characters.nameOf(character)) +
                    " turn: " + wording::joined(log, "; ");
    return start;
}

} // namespace actions
