/*
 * Adds, removes and ends the encounter's effects while keeping the condition boxes in step with
 * them. An effect with a condition ticks its target's box as it is added, and its keepsBox records
 * whether the box was ticked by hand before any effect held it, copied from another holder when
 * there is one. endEffects is how effects leave the list together with their boxes: a box is
 * unticked only when no remaining effect holds it and the ended ones did not keep it. Each public
 * function returns an EffectsChange with a log line built from the effects' words.
 */
#include "actions/Effects.h"

#include "actions/EffectWords.h"
#include "actions/Wording.h"
#include "store/Error.h"

#include <algorithm>
#include <set>
#include <utility>

namespace actions {

namespace {

// An effect with no condition never matches: an empty optional compares unequal to any condition.
bool holds(const Effect& effect, std::int64_t target, Condition condition)
{
    return effect.target == target && effect.condition == condition;
}

// The effect takes hold of its condition's box: it remembers whether the box was the
// master's own before any effect held it, and the box is ticked.
void hold(const Encounter& encounter, ConditionBoxes& boxes, Effect& effect)
{
    if (!effect.condition) return;
    // A box already held by effects is ticked whatever the master did, so its earlier state is
    // taken from another holder. Example: the master ticked Marked on character 7 by hand; the
    // first mark on 7 finds the box ticked and keeps it, a later one copies that, and neither
    // ending unticks it.
    const auto other =
        std::find_if(encounter.effects.begin(), encounter.effects.end(), [&](const Effect& e) {
            // The ID check leaves out the effect itself when it is already in the list, as when a
            // follow-up replaces its condition.
            return e.id != effect.id && holds(e, effect.target, *effect.condition);
        });
    effect.keepsBox = other != encounter.effects.end()
                          ? other->keepsBox
                          : boxes.ticked(effect.target, *effect.condition);
    boxes.set(effect.target, *effect.condition, true);
}

// An effect let go of the condition on that target: the last one to let go unticks the box,
// unless it was the master's own.
void release(const Encounter& encounter, ConditionBoxes& boxes, std::int64_t target,
             std::optional<Condition> condition, bool keepsBox)
{
    // The box was the master's own before any effect came, so it stays ticked.
    if (!condition || keepsBox) return;
    // The effect letting go has already changed or left, so it does not count among the holders.
    const bool held = std::any_of(encounter.effects.begin(), encounter.effects.end(),
                                  [&](const Effect& e) { return holds(e, target, *condition); });
    if (!held) boxes.set(target, *condition, false);
}

void requireCharacter(const Characters& characters, std::int64_t id, const char* role)
{
    if (!characters.find(id))
        throw store::Error(std::string("The effect's ") + role + " is not in the roster");
}

std::string endedList(const std::vector<Effect>& ended, const Characters& characters)
{
    std::vector<std::string> words;
    for (const Effect& e : ended)
        words.push_back(effectName(e, characters) + " on " + characters.nameOf(e.target) + " ends");
    return wording::joined(words, "; ");
}

// Everything of the characters `gone` picks leaves without a trace, and the effects whose
// source it picks end.
EffectsChange forget(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                     const std::function<bool(std::int64_t)>& gone)
{
    // Erased outright rather than through endEffects: their boxes are left as they are and they
    // are not in the log.
    std::erase_if(encounter.effects, [&](const Effect& e) { return gone(e.target); });
    std::erase_if(encounter.rechargePowers, [&](const RechargePower& p) { return gone(p.owner); });
    std::erase_if(encounter.delayed, gone);
    std::erase_if(encounter.deathSaves, [&](const auto& saves) { return gone(saves.first); });
    EffectsChange change;
    // Runs after the erasures, so an effect both on and from a gone character is not reported as
    // ended.
    change.ended =
        endEffects(encounter, boxes, [&](const Effect& e) { return e.source && gone(*e.source); });
    change.log = endedList(change.ended, characters);
    return change;
}

} // namespace

std::vector<Effect> endEffects(Encounter& encounter, ConditionBoxes& boxes,
                               const std::function<bool(const Effect&)>& ends)
{
    // In place, in their order: most turns of a long fight end none of its thousands of effects.
    std::vector<Effect> ended;
    // kept marks where the next surviving effect goes; the loop never adds to the list, so moving
    // within it while walking it holds.
    auto kept = encounter.effects.begin();
    for (Effect& effect : encounter.effects) {
        if (ends(effect)) {
            ended.push_back(std::move(effect));
            continue;
        }
        // Until the first effect ends, kept and effect are the same element, and moving it onto
        // itself is skipped.
        if (&*kept != &effect) *kept = std::move(effect);
        ++kept;
    }
    encounter.effects.erase(kept, encounter.effects.end());
    // The boxes the ended effects ticked, and of those the ones another effect still holds.
    std::set<std::pair<std::int64_t, Condition>> released, held;
    for (const Effect& effect : ended)
        if (effect.condition && !effect.keepsBox)
            released.emplace(effect.target, *effect.condition);
    // No ended effect had a box of its own to release, so the pass over the remaining effects is
    // skipped.
    if (released.empty()) return ended;
    for (const Effect& effect : encounter.effects)
        if (effect.condition && released.count({effect.target, *effect.condition}))
            held.emplace(effect.target, *effect.condition);
    // Example: two effects give character 7 one condition and one ends: the pair is held and the
    // box stays; both end: it is released and not held, so it is unticked.
    for (const Effect& effect : ended)
        if (effect.condition && !effect.keepsBox && !held.count({effect.target, *effect.condition}))
            boxes.set(effect.target, *effect.condition, false);
    return ended;
}

void replaceByFollowUp(Encounter& encounter, ConditionBoxes& boxes, Effect& effect)
{
    if (!effect.afterFailedSave) return;
    // Copied, since the reset below destroys the follow-up.
    const FollowUp followUp = *effect.afterFailedSave;
    const std::optional<Condition> before = effect.condition;
    // Kept aside because hold overwrites keepsBox for the new condition.
    const bool keptBefore = effect.keepsBox;
    effect.condition = followUp.condition;
    effect.text = followUp.text;
    effect.afterFailedSave.reset();
    // Same condition: the box and keepsBox stay as they are.
    if (before == effect.condition) return;
    hold(encounter, boxes, effect);
    release(encounter, boxes, effect.target, before, keptBefore);
}

EffectsChange addEffect(Encounter& encounter, ConditionBoxes& boxes, const Characters& characters,
                        Effect effect)
{
    checkEffect(effect);
    requireCharacter(characters, effect.target, "target");
    if (effect.source) requireCharacter(characters, *effect.source, "source");
    // One above the highest ID, so the list, appended to, stays in increasing ID order.
    effect.id = encounter.newEffectId();
    effect.addedInTurn = encounter.turn;
    effect.saveDue = false;
    effect.keepsBox = false;
    // A new mark copies keepsBox from the old one here, so a hand-ticked Marked box stays ticked
    // after the old mark ends below.
    hold(encounter, boxes, effect);
    encounter.effects.push_back(effect);

    EffectsChange change;
    change.added.push_back(effect);
    std::vector<std::string> log = {characters.nameOf(effect.target) + ": " +
                                    turnOrderWords(effect, characters)};
    if (effect.condition == Condition::Marked) {
        // One mark at a time: the new one holds the box before the old one lets go of it.
        change.ended = endEffects(encounter, boxes, [&](const Effect& e) {
            // Every older mark on the target, not the new one.
            return e.id != effect.id && holds(e, effect.target, Condition::Marked);
        });
        for (const Effect& e : change.ended)
            log.push_back(endedWords(e, effect.target, characters));
    }
    change.log = wording::joined(log, "; ");
    return change;
}

EffectsChange removeEffect(Encounter& encounter, ConditionBoxes& boxes,
                           const Characters& characters, std::int64_t id)
{
    const Effect* effect = encounter.effect(id);
    // Checked first, so the list ended below holds at least this effect and front() is there.
    if (!effect) throw store::Error("That effect has already ended");
    EffectsChange change;
    change.ended = endEffects(encounter, boxes, [&](const Effect& e) { return e.id == id; });
    const Effect& removed = change.ended.front();
    change.log =
        characters.nameOf(removed.target) + ": " + effectName(removed, characters) + " removed";
    return change;
}

EffectsChange removeCharacter(Encounter& encounter, ConditionBoxes& boxes,
                              const Characters& characters, std::int64_t id)
{
    EffectsChange change =
        forget(encounter, boxes, characters, [id](std::int64_t other) { return other == id; });
    // A character that was the source of no effect leaves an empty log.
    if (!change.log.empty()) change.log = characters.nameOf(id) + " deleted: " + change.log;
    return change;
}

EffectsChange forgetMissingCharacters(Encounter& encounter, ConditionBoxes& boxes,
                                      const Characters& characters)
{
    // A character the roster no longer finds counts as gone.
    return forget(encounter, boxes, characters,
                  [&](std::int64_t id) { return characters.find(id) == nullptr; });
}

} // namespace actions
