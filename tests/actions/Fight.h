/*
 * Runs a fight the way the program will, over in-memory characters. `Fight` holds the roster, the
 * `Encounter` and the `TurnOrder`. Each step builds a `Characters` view and `ConditionBoxes` from
 * the roster, then calls one `actions::` function. Afterwards it writes turn-start hit points and
 * ticked boxes back into the roster records. Rolls come from `ScriptedDice`, which hands out the
 * values a test queued, in order, and fails on any die it did not expect. The constructor numbers
 * characters from 1 in fighter order, then plays the first Next Turn. After that, tests call the
 * step methods in any order and read the results back by name.
 */
#pragma once

// A fight run by the encounter's rules over plain data, as the program will run it: the roster
// read into characters, each step's condition boxes and hit points written back to them as the
// roster's Edit/Post cycles would, and the turn order following.

#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/Dice.h"
#include "actions/Effects.h"
#include "actions/EncounterRests.h"
#include "actions/EncounterTurns.h"
#include "actions/SavingThrows.h"
#include "store/Decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace actions_testing {

// One character of a fight's roster, in record order.
struct Fighter {
    const char* name;
    // Parsed by `initiativeValue`. The text "NULL" gives an empty value, and any other text must
    // parse as a decimal.
    const char* initiative; // "12", "7.5", "NULL"
    bool pc = true;
    // Current, total and temporary hit points, in that order. They default to 30 of 30 with no
    // temporary points.
    std::int32_t current = 30;
    std::int32_t total = 30;
    std::int32_t temporary = 0;
};

// Dice that roll what a test says, in order; a roll nobody expected fails the test.
class ScriptedDice {
public:
    // Queues one expected roll: the die's number of sides and the value to return.
    void add(int sides, int value) { rolls_->push_back({sides, value}); }
    bool empty() const { return rolls_->empty(); }
    actions::RollDie roller() const
    {
        // The lambda shares `rolls_` by `shared_ptr`. Copies such as `Fight::dice` therefore drain
        // the same queue, and rolls added after `roller()` is called are still seen.
        return [rolls = rolls_](int sides) {
            if (rolls->empty()) {
                ADD_FAILURE() << "an unexpected d" << sides << " roll";
                // On an unexpected roll the test is marked failed and the step goes on with a roll
                // of 1.
                return 1;
            }
            const auto [expected, value] = rolls->front();
            rolls->pop_front();
            // A roll on the wrong die is reported, but the queued value is still returned.
            EXPECT_EQ(sides, expected) << "a roll of the wrong die";
            return value;
        };
    }

private:
    std::shared_ptr<std::deque<std::pair<int, int>>> rolls_ =
        std::make_shared<std::deque<std::pair<int, int>>>();
};

// An effect on the target with this condition and duration, the rest as the dialog leaves it.
inline actions::Effect effectOn(std::int64_t target, actions::Condition condition,
                                actions::Duration duration = actions::Duration::UntilRemoved)
{
    actions::Effect e;
    e.target = target;
    e.condition = condition;
    e.duration = duration;
    return e;
}

// Dereferences the parse result without a check, so any text other than "NULL" must be a valid
// decimal.
inline store::Value initiativeValue(const std::string& text)
{
    if (text == "NULL") return {};
    return store::Value(*store::Decimal::parse(text));
}

class Fight {
private:
    static void applyHealing(actions::Character& c, std::int32_t healing)
    {
        // Dying is cleared only when the rule reports `Cleared`; other outcomes leave the box
        // alone.
        if (actions::applyHitPointEntry(c.hitPoints, actions::HitPointEntry::Heal, healing) ==
            actions::DyingChange::Cleared)
            c.conditions[static_cast<std::size_t>(actions::Condition::Dying)] = false;
    }

    // What the wiring does with a step's result: hit points by the hit point rule (Dying with
    // them), then the boxes.
    template <class Run> auto step(Run run)
    {
        // The view is taken from the roster before the step, so the action sees the records as
        // they were.
        const actions::Characters all = characters();
        actions::ConditionBoxes boxes(all);
        auto result = run(boxes, all);
        // Only `TurnStep` and `ActNow` carry turn starts; the other results skip hit points.
        if constexpr (std::is_same_v<decltype(result), actions::TurnStep>)
            applyStarts(result);
        else if constexpr (std::is_same_v<decltype(result), actions::ActNow>)
            applyStarts(result.step);
        // Box changes are applied after the hit points. If both touch the same condition, such as
        // Dying, the box change wins.
        for (const actions::BoxChange& change : boxes.changes())
            for (actions::Character& c : roster)
                if (c.id == change.character)
                    c.conditions[static_cast<std::size_t>(change.condition)] = change.ticked;
        return result;
    }
    void applyStarts(const actions::TurnStep& step)
    {
        for (const actions::TurnStart& start : step.starts)
            for (actions::Character& c : roster) {
                if (c.id != start.character) continue;
                // A start's damage is applied before its healing. Dying is ticked only when the
                // rule reports `Set`.
                if (start.damage > 0 &&
                    actions::applyHitPointEntry(c.hitPoints, actions::HitPointEntry::Damage,
                                                start.damage) == actions::DyingChange::Set)
                    c.conditions[static_cast<std::size_t>(actions::Condition::Dying)] = true;
                if (start.healing > 0) applyHealing(c, start.healing);
                // Checks that the rule the wiring applied gives the same hit points the action
                // reported.
                EXPECT_EQ(c.hitPoints, start.after) << "the result's hit points are the rule's";
            }
    }

public:
    explicit Fight(const std::vector<Fighter>& fighters, bool grouping = false)
    {
        // IDs run 1, 2, 3… in fighter order, matching record order.
        std::int64_t id = 0;
        for (const Fighter& f : fighters) {
            actions::Character c;
            c.id = ++id;
            c.name = f.name;
            c.initiative = initiativeValue(f.initiative);
            c.pc = f.pc;
            c.hitPoints = {f.current, f.temporary, f.total};
            roster.push_back(c);
        }
        // Grouping is set before `update`, so the first order is built with it.
        order.setGrouping(grouping);
        order.update(actions::combatantsInOrder(characters(), encounter));
        // Copies the order's position into the encounter before the first step reads it.
        encounter.position = order.position();
        // The master begins the fight with its first Next Turn.
        next();
    }

    actions::Characters characters() const { return actions::Characters(roster); }

    // For an unknown name, reports a failure and returns -1, so the test continues.
    std::int64_t id(const std::string& name) const
    {
        for (const actions::Character& c : roster)
            if (c.name == name) return c.id;
        ADD_FAILURE() << "no character " << name;
        return -1;
    }
    // Dereferences the search result without a check, so the name must be in the roster.
    actions::Character& character(const std::string& name)
    {
        return *std::find_if(roster.begin(), roster.end(),
                             [&](const actions::Character& c) { return c.name == name; });
    }
    bool ticked(const std::string& name, actions::Condition condition)
    {
        return character(name).ticked(condition);
    }
    std::int32_t hp(const std::string& name) { return character(name).hitPoints.current; }

    std::string current() const
    {
        const actions::Turn* turn = order.currentTurn();
        // Shows "(none)" when the order has no current turn.
        return turn ? turn->name : "(none)";
    }
    int round() const { return order.round(); }

    // Each runs one step of the master's and writes what it did back to the roster.
    actions::TurnStep next()
    {
        return step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
            return actions::nextTurn(encounter, order, boxes, all, dice);
        });
    }
    actions::TurnStep delay()
    {
        return step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
            return actions::delayTurn(encounter, order, boxes, all, dice);
        });
    }
    actions::ActNow actNow(const std::string& name)
    {
        actions::ActNow result =
            step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
                return actions::actNow(encounter, order, boxes, all, id(name), dice);
            });
        // The step writes back only boxes and hit points, so a new initiative is copied into the
        // record here.
        if (result.initiativeChanged) character(name).initiative = result.initiative;
        return result;
    }
    actions::TurnStep newEncounter()
    {
        return step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
            return actions::newEncounter(encounter, order, boxes, all);
        });
    }
    actions::EffectsChange add(actions::Effect effect)
    {
        return step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
            return actions::addEffect(encounter, boxes, all, std::move(effect));
        });
    }
    actions::EffectsChange remove(std::int64_t effect)
    {
        return step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
            return actions::removeEffect(encounter, boxes, all, effect);
        });
    }
    actions::EffectsChange rest(const std::string& name, actions::Rest kind)
    {
        return step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
            return actions::restInEncounter(encounter, boxes, all, id(name), kind);
        });
    }
    actions::SaveAnswer answerSave(std::int64_t effect, int die)
    {
        return step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
            return actions::answerSave(encounter, boxes, all, effect, die);
        });
    }
    actions::DeathSave answerDeathSave(const std::string& name, int die)
    {
        // This step does not go through `step`, so no boxes change. Only a spent surge heals, and
        // each spent surge is counted.
        const actions::DeathSave save =
            actions::answerDeathSave(encounter, characters(), id(name), die);
        if (save.spendsSurge) {
            applyHealing(character(name), save.healing);
            ++surgesSpent;
        }
        return save;
    }
    // The record is deleted, as "Delete Char" deletes it, after the rules let go of it.
    actions::EffectsChange erase(const std::string& name)
    {
        const std::int64_t gone = id(name);
        actions::EffectsChange change =
            step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
                // The rules remove the character while its record is still in the roster.
                return actions::removeCharacter(encounter, boxes, all, gone);
            });
        // The record is then deleted. `followRoster` runs on the smaller roster, and what it began
        // is kept in `followed`.
        std::erase_if(roster, [&](const actions::Character& c) { return c.id == gone; });
        followed = step([&](actions::ConditionBoxes& boxes, const actions::Characters& all) {
            return actions::followRoster(encounter, order, boxes, all, dice);
        });
        return change;
    }

    // Plays Next Turn until it is that character's turn in that round.
    void playTo(const std::string& name, int toRound)
    {
        // Stops after at most 50 Next Turns, so a target the order never reaches fails the asserts
        // instead of looping forever.
        for (int guard = 0; guard < 50 && !(current() == name && round() == toRound); ++guard)
            next();
        ASSERT_EQ(current(), name);
        ASSERT_EQ(round(), toRound);
    }

    std::vector<actions::Character> roster;
    actions::Encounter encounter;
    actions::TurnOrder order;
    ScriptedDice scripted;
    actions::RollDie dice = scripted.roller();
    int surgesSpent = 0;
    // Empty until `erase` runs, and replaced by each later erase.
    actions::TurnStep followed; // what the roster's last change began
};

} // namespace actions_testing
