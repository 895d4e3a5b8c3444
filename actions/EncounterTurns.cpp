/*
 * Runs the master's turn actions in one pattern: bring the order up to the roster without the
 * delaying characters, end the current turn for each of its ids, move the order, then copy its
 * standing into the encounter and start the turn it made current. endTurns and beginTurn gather
 * each TurnEnd and TurnStart into the step, and the step's log gives them after the encounter's
 * end. actNow departs from this pattern: it places the returning character with a new Initiative
 * and restores a position that makes that character current.
 */
#include "actions/EncounterTurns.h"

#include "actions/ActNowInitiative.h"
#include "actions/EncounterRests.h"
#include "store/Error.h"

#include <algorithm>

namespace actions {

namespace {

// Empty when the order gives no current turn, so the callers end and start nothing.
std::vector<std::int64_t> currentIds(const TurnOrder& order)
{
    const Turn* turn = order.currentTurn();
    return turn ? turn->ids : std::vector<std::int64_t>{};
}

// Where the order stands, as the encounter keeps it.
void noteStanding(Encounter& encounter, const TurnOrder& order)
{
    // Called after the order moves, so the encounter holds the same position and grouping as the
    // order.
    encounter.position = order.position();
    encounter.grouping = order.grouping();
}

// One TurnEnd for each id, in the order given; a grouped batch ends one member after another.
void endTurns(TurnStep& step, Encounter& encounter, const std::vector<std::int64_t>& ids,
              ConditionBoxes& boxes, const Characters& characters, const RollDie& roll)
{
    for (const std::int64_t id : ids)
        step.ends.push_back(endTurn(encounter, boxes, characters, id, roll));
}

// The order has moved on: a turn begins for whoever it made current.
void beginTurn(TurnStep& step, Encounter& encounter, const TurnOrder& order, ConditionBoxes& boxes,
               const Characters& characters, const RollDie& roll)
{
    // The standing is noted even when no turn is current, so the encounter follows the order in
    // that case too.
    noteStanding(encounter, order);
    const std::vector<std::int64_t> ids = currentIds(order);
    if (ids.empty()) return;
    // Raised once for each begun turn: a batch of three grouped NPCs counts one turn, not three.
    ++encounter.turn;
    for (const std::int64_t id : ids)
        step.starts.push_back(startTurn(encounter, boxes, characters, id, roll));
}

} // namespace

std::vector<std::string> TurnStep::log() const
{
    // The encounter's end comes first, then the ends, then the starts; an entry with an empty log
    // adds no line.
    std::vector<std::string> lines;
    if (!encounterEnd.log.empty()) lines.push_back(encounterEnd.log);
    for (const TurnEnd& end : ends)
        if (!end.log.empty()) lines.push_back(end.log);
    for (const TurnStart& start : starts)
        if (!start.log.empty()) lines.push_back(start.log);
    return lines;
}

std::vector<Combatant> combatantsInOrder(const Characters& characters, const Encounter& encounter)
{
    std::vector<Combatant> out;
    // Reserved for the whole roster; the delaying characters are dropped, so the result may be
    // shorter.
    out.reserve(characters.all().size());
    for (const Character& c : characters.all())
        if (!encounter.isDelayed(c.id)) out.push_back(c.combatant());
    return out;
}

TurnStep nextTurn(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
                  const Characters& characters, const RollDie& roll)
{
    // Brought up to the roster first, so records added or deleted since the last step are in the
    // order before it moves.
    order.update(combatantsInOrder(characters, encounter));
    TurnStep step;
    // An empty order returns an empty step, and the encounter is left untouched.
    if (order.turns().empty()) return step;
    // Before the first Next Turn no turn runs, so none ends.
    endTurns(step, encounter, currentIds(order), boxes, characters, roll);
    // With A current, A's turn ends, the order moves to B, B's turn starts and the turn count
    // rises by one.
    order.next();
    beginTurn(step, encounter, order, boxes, characters, roll);
    return step;
}

TurnStep delayTurn(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
                   const Characters& characters, const RollDie& roll)
{
    order.update(combatantsInOrder(characters, encounter));
    TurnStep step;
    const Turn* current = order.currentTurn();
    if (!current) return step;
    // Thrown before any turn ends, so the encounter is left unchanged.
    if (order.turns().size() == 1)
        throw store::Error("Nobody else is left to act: " + current->name + " cannot delay");
    // Every id of the current turn delays, so a grouped batch leaves the order together.
    const std::vector<std::int64_t> delaying = current->ids;
    endTurns(step, encounter, delaying, boxes, characters, roll);
    encounter.delayed.insert(encounter.delayed.end(), delaying.begin(), delaying.end());
    // Leaving the order passes the turn to the one that followed, as a deleted record does.
    order.update(combatantsInOrder(characters, encounter));
    beginTurn(step, encounter, order, boxes, characters, roll);
    return step;
}

ActNow actNow(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
              const Characters& characters, std::int64_t character, const RollDie& roll)
{
    if (!encounter.isDelayed(character))
        throw store::Error(characters.nameOf(character) + " is not delaying");
    if (!characters.find(character))
        throw store::Error("That character is no longer in the roster");
    order.update(combatantsInOrder(characters, encounter));

    // Back in the order, at the place the new Initiative gives it.
    std::vector<Combatant> roster;
    // The character and the non-delaying ones, in record order, so the order can place the
    // character by its new Initiative.
    for (const Character& c : characters.all())
        if (c.id == character || !encounter.isDelayed(c.id)) roster.push_back(c.combatant());
    ActNow result;
    const std::vector<std::int64_t> ending = currentIds(order);
    // With no current turn, the Initiative is kept and the character joins where its own
    // Initiative puts it.
    if (!ending.empty()) {
        result.initiative =
            initiativeToActAfter(roster, character, ending.back(), order.grouping());
        result.initiativeChanged = true;
        for (Combatant& c : roster)
            if (c.id == character) c.initiative = result.initiative;
    }

    endTurns(result.step, encounter, ending, boxes, characters, roll);
    std::erase(encounter.delayed, character);
    order.update(std::move(roster));
    // It takes its turn now, and has so had it this round.
    TurnOrder::Position now = order.position();
    now.begun = true;
    now.current = character;
    now.passed.reset();
    // acted must stay sorted for binary_search and upper_bound: with {2,5,9} and character 7, 7
    // goes before 9, giving {2,5,7,9}.
    if (!std::binary_search(now.acted.begin(), now.acted.end(), character))
        now.acted.insert(std::upper_bound(now.acted.begin(), now.acted.end(), character),
                         character);
    order.restore(now);
    beginTurn(result.step, encounter, order, boxes, characters, roll);
    return result;
}

TurnStep followRoster(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
                      const Characters& characters, const RollDie& roll)
{
    // Read before the update, which may change who is current.
    const std::vector<std::int64_t> before = currentIds(order);
    order.update(combatantsInOrder(characters, encounter));
    TurnStep step;
    const std::optional<std::int64_t> now = order.position().current;
    // With a batch {4,5} current and 4 deleted, 5 becomes current, so it is the same turn and no
    // new turn starts.
    const bool sameTurn = !now || std::find(before.begin(), before.end(), *now) != before.end();
    // When no turn ran before the update, a moved current starts nothing; only the standing is
    // copied.
    if (sameTurn || before.empty()) {
        noteStanding(encounter, order);
        return step;
    }
    beginTurn(step, encounter, order, boxes, characters, roll);
    return step;
}

TurnStep newEncounter(Encounter& encounter, TurnOrder& order, ConditionBoxes& boxes,
                      const Characters& characters)
{
    TurnStep step;
    // The fight ends before the order goes back to round 1.
    step.encounterEnd = endEncounter(encounter, boxes, characters);
    order.update(combatantsInOrder(characters, encounter));
    // The new fight begins with its first Next Turn, as the first one did.
    order.newEncounter();
    noteStanding(encounter, order);
    return step;
}

} // namespace actions
