// The encounter's steps of the turn tracker: each runs the rules on a copy of the encounter and
// of the order, then writes what they did (hit points, condition boxes, Initiative, the
// encounter's own tables) in one transaction that is one step of the history.

#include "forms/TurnTracker.h"

#include "actions/ConditionBoxes.h"
#include "actions/EffectWords.h"
#include "actions/Effects.h"
#include "actions/EncounterDifference.h"
#include "actions/EncounterRests.h"
#include "actions/EncounterTurns.h"
#include "actions/HitPoints.h"
#include "actions/RechargePowers.h"
#include "actions/SavingThrows.h"
#include "actions/Surges.h"
#include "forms/Roster.h"
#include "store/Connection.h"
#include "store/Error.h"
#include "store/History.h"
#include "store/HistoryStep.h"
#include "store/Query.h"
#include "store/Transaction.h"
#include "ui/DataSource.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace forms {

namespace {

// Skips empty lines and puts the separator only between the lines that remain, so {"", "a", "",
// "b"} with ", " gives "a, b", and all-empty input gives "".
std::string joined(const std::vector<std::string>& lines, const char* separator)
{
    std::string text;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (!text.empty()) text += separator;
        text += line;
    }
    return text;
}

// A step that happened, with the log's words after its name.
TurnTracker::Outcome said(std::string text)
{
    TurnTracker::Outcome outcome;
    // happened is what runStep checks: an Outcome left false makes runStep return before anything
    // is written or recorded.
    outcome.happened = true;
    outcome.text = std::move(text);
    return outcome;
}

// About what a copy of the encounter holds in memory, for the history's budget.
std::size_t bytesOf(const actions::Encounter& encounter)
{
    // Vectors count by capacity, not size, since a copy's reserved memory is what the history
    // holds. Death saves count by size, with 64 bytes added to each entry.
    std::size_t bytes = sizeof encounter + encounter.delayed.capacity() * sizeof(std::int64_t) +
                        encounter.effects.capacity() * sizeof(actions::Effect) +
                        encounter.deathSaves.size() * (sizeof(actions::DeathSaves) + 64) +
                        encounter.rechargePowers.capacity() * sizeof(actions::RechargePower);
    // Each string adds its own capacity. An optional part (ongoing, afterFailedSave) adds only
    // when it is present.
    for (const actions::Effect& effect : encounter.effects)
        bytes += effect.text.capacity() + (effect.ongoing ? effect.ongoing->type.capacity() : 0) +
                 (effect.afterFailedSave ? effect.afterFailedSave->text.capacity() : 0);
    for (const actions::RechargePower& power : encounter.rechargePowers)
        bytes += power.name.capacity();
    return bytes;
}

// What a step writes to the record with this ID, nothing yet.
TurnTracker::RecordWrite recordOf(std::int64_t id)
{
    // All other fields stay zero or empty, so writeRecord writes nothing for it until the caller
    // sets damage, healing, a surge, boxes or an initiative.
    TurnTracker::RecordWrite write;
    write.id = id;
    return write;
}

} // namespace

// The run's encounter is taken with the order's current position and grouping before kept_.read()
// replaces it. That snapshot serves two ends: comparing it with what the file holds decides
// whether changed() must be forced, and a file without the tables gets it written back. read_ is
// set before the read, so runStep and setGrouping do not call this again even if the read throws.
void TurnTracker::readEncounter()
{
    actions::Encounter run = kept_.encounter();
    run.position = order_.position();
    run.grouping = order_.grouping();
    read_ = true;
    kept_.read();
    if (kept_.kept()) return followEncounter(kept_.encounter() != run, true);
    // The file does not keep it: the encounter of the run goes on.
    kept_.write(run);
}

// The order as the encounter stands: who delays is out of it, and the round and the turn are
// the encounter's. Grouping is the master's way of showing the order: only a read of the file
// sets it.
void TurnTracker::followEncounter(bool changed, bool grouping, Touched touched)
{
    // grouping is true only from readEncounter, so a step never overrides the master's choice of
    // grouping. With a closed roster the order keeps the combatants it had, but it still takes the
    // encounter's position.
    const actions::Encounter& encounter = kept_.encounter();
    if (grouping) order_.setGrouping(encounter.grouping);
    if (dataset() && dataset()->active())
        order_.update(actions::combatantsInOrder(characters(), encounter));
    // The position is restored after update, so it applies to the order just built from the
    // current roster.
    order_.restore(encounter.position);
    // changed forces the signal even when the turns and round look the same, since effects, saves
    // or powers may have moved.
    publish(changed, std::move(touched));
}

// Nothing is applied here: historyMoved applies putBack_ once the roster has been read again.
void TurnTracker::putBack(const actions::Encounter& encounter)
{
    // The roster is read again only once the history has moved: the order follows then.
    putBack_ = encounter;
}

// An undo or redo of the step puts the encounter back with it. A file that keeps the encounter
// has its rows put back by the history, to be read again; otherwise the history holds the
// encounter before and after the step.
void TurnTracker::rememberInHistory(const actions::Encounter& before,
                                    const actions::Encounter& after)
{
    // When the file keeps the encounter, the history's own rows carry it. An empty Encounter in
    // putBack_ serves only as a mark that historyMoved must read the file again, and no bytes are
    // charged.
    if (kept_.kept()) {
        history_.alsoInMemory({[this] { putBack_ = actions::Encounter(); },
                               [this] { putBack_ = actions::Encounter(); }});
        return;
    }
    // before and after are captured by value, so each undo or redo has its own copy. Their bytesOf
    // sum is what the history budgets.
    history_.alsoInMemory({[this, before] { putBack(before); }, [this, after] { putBack(after); },
                           bytesOf(before) + bytesOf(after)});
}

void TurnTracker::historyMoved()
{
    // std::exchange clears putBack_, so a second call after the same undo or redo does nothing.
    if (!putBack_) return;
    const actions::Encounter encounter = *std::exchange(putBack_, std::nullopt);
    // A file that keeps the encounter had its rows put back with the roster's by the history;
    // otherwise the encounter of the run is the one kept in memory.
    if (kept_.kept())
        kept_.read();
    else
        kept_.write(encounter);
    // Forced, because an undo or redo can change effects without moving the turn.
    followEncounter(true);
    // A failure to move the cursor is swallowed here, since the undo or redo has already happened
    // in the history.
    try {
        showCurrent();
    }
    catch (...) { // the cursor stays where it was; the step is undone all the same
    }
}

// The controls write what they hold into the record first. Only the Edit state is posted, so a
// record being inserted stays pending.
void TurnTracker::settlePending()
{
    source_.updateRecord();
    store::Dataset* roster = dataset();
    if (roster && roster->active() && roster->state() == store::DatasetState::Edit) roster->post();
}

// Leaves the roster's cursor on the written record, so runStep calls showCurrent afterwards to put
// it back on the current turn.
void TurnTracker::writeRecord(const RecordWrite& write)
{
    const int recNo = recNoOf(write.id);
    if (recNo < 0) return; // gone meanwhile: nothing of it to write
    store::Dataset& roster = *dataset();
    roster.moveTo(recNo);
    // Damage and healing go in as the Damage and Heal edits' text, and a zero becomes an empty
    // edit. For example, damage 5 with healing 0 passes {"5", "", {}}.
    if (write.damage != 0 || write.healing != 0) {
        const std::string damage = write.damage ? std::to_string(write.damage) : std::string();
        const std::string healing = write.healing ? std::to_string(write.healing) : std::string();
        actions::applyHitPoints(roster, {damage, healing, {}});
    }
    if (write.spendSurge) actions::spendHealingSurge(roster);
    // Boxes and Initiative share one edit and post, and that edit is skipped when there is
    // neither.
    if (write.boxes.empty() && !write.initiative) return;
    roster.edit();
    for (const auto& [condition, ticked] : write.boxes)
        roster.fieldByName(actions::conditionName(condition)).setValue(ticked);
    if (write.initiative) roster.fieldByName("Initiative").setValue(*write.initiative);
    roster.post();
}

// The order of steps is as follows. The encounter is read, the pending change is settled, and the
// characters are taken. The rules then run on copies, all writes go in one transaction, the
// history is described, and the order, cursor and signals follow. Any throw before the transaction
// leaves kept_ and order_ as they were.
void TurnTracker::runStep(const std::string& name, const Rules& rules)
{
    // A step taken while another action is being recorded could not be a step of its own.
    if (history_.recording())
        throw store::Error("An action is still being recorded; " + name + " was not taken");
    // Without this, the rules would run on an encounter the file has not yet replaced, and the
    // write would overwrite the file's.
    if (!read_) readEncounter();
    // A change the master left in the controls is posted, or its error thrown, before any rule
    // runs.
    settlePending();
    const actions::Characters& characters = this->characters(); // read before any write
    // The rules work on copies, so a rule that throws, or an Outcome{} with happened false, leaves
    // the tracker's encounter and order untouched. The forgotten characters' clean-up is dropped
    // too in that case.
    actions::Encounter next = kept_.encounter();
    next.position = order_.position();
    next.grouping = order_.grouping();
    actions::TurnOrder order = order_;
    actions::ConditionBoxes boxes(characters);
    // What belonged to characters another program deleted goes first, within this step.
    const std::string forgotten = actions::forgetMissingCharacters(next, boxes, characters).log;
    Outcome outcome = rules(next, order, boxes, characters);
    if (!outcome.happened) return;
    // For example, text "A" and forgotten "B" give "A; B", and an empty text with "B" gives "B".
    if (!forgotten.empty()) outcome.text += (outcome.text.empty() ? "" : "; ") + forgotten;
    next.position = order.position();
    next.grouping = order.grouping();

    // Each record's writes, the boxes with the rest of its record's.
    std::vector<RecordWrite> writes = std::move(outcome.writes);
    // Box changes are merged into the write for the same character, so each record gets at most
    // one edit and post. Characters the rules did not write get a new entry at the end.
    for (const actions::BoxChange& box : boxes.changes()) {
        auto at = std::find_if(writes.begin(), writes.end(),
                               [&](const RecordWrite& w) { return w.id == box.character; });
        if (at == writes.end()) at = writes.insert(writes.end(), recordOf(box.character));
        at->boxes.emplace_back(box.condition, box.ticked);
    }

    // For example, "Initiative" with text "Aria 14" gives "Initiative: Aria 14", and an empty text
    // leaves just the step's name.
    const std::string text = outcome.text.empty() ? name : name + ": " + outcome.text;
    // Taken against the encounter before kept_.write replaces it.
    actions::EncounterDifference difference = actions::differenceOf(kept_.encounter(), next);
    // The encounter as it was, for a history that keeps it in memory (the file does not).
    std::optional<actions::Encounter> before;
    // When the file keeps it, before stays empty and the current encounter stands in at
    // rememberInHistory, whose kept-file branch uses neither.
    if (!kept_.kept()) before = kept_.encounter();
    {
        // describe and rememberInHistory run while the step is still open, so both attach to this
        // step.
        store::HistoryStep step(history_, name);
        try {
            store::Transaction transaction(connection_);
            for (const RecordWrite& write : writes)
                writeRecord(write);
            for (std::int64_t id : outcome.deletes)
                deleteRecord(id);
            kept_.write(std::move(next));
            transaction.commit();
        }
        catch (...) {
            // Nothing of the step is in the file: the windows show the file again.
            if (readAgain_) readAgain_();
            // A failed read here is swallowed, so that the error rethrown is the step's own.
            try {
                kept_.read();
            }
            catch (...) {
            }
            // Forced, so the windows redraw from whatever encounter the tracker holds after the
            // failed write.
            followEncounter(true);
            throw;
        }
        history_.describe(text);
        rememberInHistory(before ? *before : kept_.encounter(), kept_.encounter());
    }
    // The windows look again at the characters the step touched, where it can tell them.
    Touched touched = std::move(difference.characters);
    // With no set from the difference, touched stays empty, meaning any character may have
    // changed. Otherwise, the records written and deleted are added to it.
    if (touched) {
        for (const RecordWrite& write : writes)
            touched->insert(write.id);
        touched->insert(outcome.deletes.begin(), outcome.deletes.end());
    }
    // grouping false keeps the master's grouping. The signal is forced only when the encounter
    // differs, and otherwise goes out only if turns or round moved.
    followEncounter(difference.any, false, std::move(touched));
    // Runs after the commit, so an error here comes after the step is already in the file and
    // history.
    showCurrent();
    // The rules' words are preferred, so windows show what the turn's start and end did rather
    // than the step's name.
    emit happened(QString::fromStdString(outcome.rules.empty() ? text : outcome.rules));
    // Only a turn's end can ask. savesDue is not emitted when nothing is left pending, for
    // instance saves answered already.
    if (outcome.asksSaves && !dueSaves().empty()) emit savesDue();
}

// The name is read before the delete, since the cursor's record is gone afterwards.
void TurnTracker::deleteRecord(std::int64_t id)
{
    const int recNo = recNoOf(id);
    if (recNo < 0) return;
    dataset()->moveTo(recNo);
    const std::string name = dataset()->fieldByName("Name").value().toString();
    dataset()->deleteRecord();
    // Items belong to a name: they go with the last character of that name.
    for (const actions::Character& c : roster_.records())
        if (c.name == name) return;
    // Runs on connection_ within the caller's transaction scope in runStep, so a failure rolls
    // back with the rest of the step.
    store::Query(connection_, "DELETE FROM Inventory WHERE Name = ?")
        .bind(1, std::string_view(name))
        .run();
}

namespace {

// A turn step as the rules gave it: the hit points of each start and death save, the log.
TurnTracker::Outcome outcomeOf(const actions::TurnStep& step, const std::string& turnName)
{
    // asksSaves becomes true when any turn end has an effect save or a death save due.
    TurnTracker::Outcome outcome;
    outcome.happened = true;
    // Only saves this step made due are asked for; those put off wait for Answer Saves.
    for (const actions::TurnEnd& end : step.ends)
        outcome.asksSaves = outcome.asksSaves || !end.savesDue.empty() || end.deathSaveDue;
    // Only starts that changed hit points make a write, one per start. Two starts for the same
    // character give two writes.
    for (const actions::TurnStart& start : step.starts)
        if (start.damage != 0 || start.healing != 0) {
            TurnTracker::RecordWrite write = recordOf(start.character);
            write.damage = start.damage;
            write.healing = start.healing;
            outcome.writes.push_back(write);
        }
    // For example, turnName "Round 2, Aria" with no rules log gives text "Round 2, Aria" and empty
    // rules, because joined skips the empty line.
    outcome.rules = joined(step.log(), ". ");
    outcome.text = joined({turnName, outcome.rules}, ". ");
    return outcome;
}

std::string whoseTurn(const actions::TurnOrder& order)
{
    // Gives "Round 3" before any turn is current, and "Round 3, Goblin.2" once one is.
    const actions::Turn* current = order.currentTurn();
    return "Round " + std::to_string(order.round()) + (current ? ", " + current->name : "");
}

} // namespace

void TurnTracker::nextTurn()
{
    runStep("Next Turn",
            [this](actions::Encounter& encounter, actions::TurnOrder& order,
                   actions::ConditionBoxes& boxes, const actions::Characters& characters) {
                // The position decides whether a step is made. If it did not move, whatever
                // actions::nextTurn did to the copies is discarded.
                const actions::TurnOrder::Position was = order.position();
                const actions::TurnStep step =
                    actions::nextTurn(encounter, order, boxes, characters, roll_);
                if (order.position() == was) return Outcome{};
                return outcomeOf(step, whoseTurn(order));
            });
}

void TurnTracker::previousTurn()
{
    // Back to the turn before, as the master corrects a slip: no rule runs again.
    runStep("Previous Turn", [](actions::Encounter&, actions::TurnOrder& order,
                                actions::ConditionBoxes&, const actions::Characters&) {
        // At the very start there is no previous turn, so no step is made. No rule runs, so only
        // the position changes in the encounter.
        if (!order.previous()) return Outcome{};
        Outcome outcome;
        outcome.happened = true;
        outcome.text = whoseTurn(order);
        return outcome;
    });
}

void TurnTracker::newEncounter()
{
    runStep("New Encounter", [](actions::Encounter& encounter, actions::TurnOrder& order,
                                actions::ConditionBoxes& boxes,
                                const actions::Characters& characters) {
        // No step is made only when both the position and the encounter are unchanged, so an
        // encounter already at its start makes none.
        const actions::Encounter was = encounter;
        const actions::TurnOrder::Position at = order.position();
        const actions::TurnStep step = actions::newEncounter(encounter, order, boxes, characters);
        if (order.position() == at && encounter == was) return Outcome{};
        Outcome outcome = outcomeOf(step, whoseTurn(order));
        // A new encounter asks for no saves, even if the turn ends it made left some due.
        outcome.asksSaves = false;
        return outcome;
    });
}

void TurnTracker::delayTurn()
{
    runStep("Delay", [this](actions::Encounter& encounter, actions::TurnOrder& order,
                            actions::ConditionBoxes& boxes, const actions::Characters& characters) {
        const actions::Turn* current = order.currentTurn();
        // Thrown inside the rules, so it ends the action before any write.
        if (!current) throw store::Error("No turn is running: there is nobody to delay");
        // Copied now, because actions::delayTurn moves the order and current points into it.
        const std::string who = current->name;
        const actions::TurnStep step =
            actions::delayTurn(encounter, order, boxes, characters, roll_);
        return outcomeOf(step, who + " delays; " + whoseTurn(order));
    });
}

void TurnTracker::actNow(std::int64_t character)
{
    // The lambda captures by reference and runs synchronously inside runStep, so the locals and
    // the parameter stay alive for it.
    std::string name = "Act Now";
    runStep(name, [&](actions::Encounter& encounter, actions::TurnOrder& order,
                      actions::ConditionBoxes& boxes, const actions::Characters& characters) {
        const actions::ActNow act =
            actions::actNow(encounter, order, boxes, characters, character, roll_);
        Outcome outcome =
            outcomeOf(act.step, characters.nameOf(character) + " acts now; " + whoseTurn(order));
        // Initiative is written only when actions::actNow reports a change, so the record is left
        // unedited otherwise.
        if (act.initiativeChanged) {
            RecordWrite write = recordOf(character);
            write.initiative = act.initiative;
            outcome.writes.push_back(write);
        }
        return outcome;
    });
}

void TurnTracker::addEffect(actions::Effect effect)
{
    // effect is moved into the rules, which runStep calls once.
    runStep("Add Effect",
            [&](actions::Encounter& encounter, actions::TurnOrder&, actions::ConditionBoxes& boxes,
                const actions::Characters& characters) {
                const actions::EffectsChange change =
                    actions::addEffect(encounter, boxes, characters, std::move(effect));
                return said(change.log);
            });
}

void TurnTracker::removeEffect(std::int64_t effectId)
{
    runStep("Remove Effect",
            [&](actions::Encounter& encounter, actions::TurnOrder&, actions::ConditionBoxes& boxes,
                const actions::Characters& characters) {
                const actions::EffectsChange change =
                    actions::removeEffect(encounter, boxes, characters, effectId);
                return said(change.log);
            });
}

void TurnTracker::addRechargePower(std::int64_t owner, const std::string& name, int rechargeOn)
{
    runStep("Add Recharge Power",
            [&](actions::Encounter& encounter, actions::TurnOrder&, actions::ConditionBoxes&,
                const actions::Characters& characters) {
                const actions::RechargePower power =
                    actions::addRechargePower(encounter, characters, owner, name, rechargeOn);
                // For example, a power added with rechargeOn 5 starts used, waiting for a roll of
                // 5 or more to recharge.
                actions::setRechargePowerUsed(encounter, power.id, true); // added as it is used
                return said(characters.nameOf(owner) + ": " +
                            actions::rechargeWords(*encounter.rechargePower(power.id)));
            });
}

void TurnTracker::setRechargePowerUsed(std::int64_t powerId, bool used)
{
    // used picks the step's name: true gives "Use Power", false gives "Recharge Power".
    runStep(used ? "Use Power" : "Recharge Power",
            [&](actions::Encounter& encounter, actions::TurnOrder&, actions::ConditionBoxes&,
                const actions::Characters& characters) {
                actions::setRechargePowerUsed(encounter, powerId, used);
                const actions::RechargePower& power = *encounter.rechargePower(powerId);
                return said(characters.nameOf(power.owner) + ": " + actions::rechargeWords(power));
            });
}

void TurnTracker::removeRechargePower(std::int64_t powerId)
{
    runStep("Remove Recharge Power",
            [&](actions::Encounter& encounter, actions::TurnOrder&, actions::ConditionBoxes&,
                const actions::Characters& characters) {
                // The words are built before the removal, since power points into the encounter.
                // An unknown ID gives empty words, and the log shows only the step's name.
                const actions::RechargePower* power = encounter.rechargePower(powerId);
                const std::string words =
                    power ? characters.nameOf(power->owner) + ": " + power->name + " removed"
                          : std::string();
                actions::removeRechargePower(encounter, powerId);
                return said(words);
            });
}

void TurnTracker::setInitiative(std::int64_t character, std::int32_t initiative)
{
    runStep("Initiative", [&](actions::Encounter&, actions::TurnOrder&, actions::ConditionBoxes&,
                              const actions::Characters& characters) {
        // An ID missing from the roster throws before the transaction, so nothing is written.
        if (!characters.find(character))
            throw store::Error("That character is no longer in the roster");
        RecordWrite write = recordOf(character);
        write.initiative = store::Value(initiative);
        Outcome outcome = said(characters.nameOf(character) + " " + std::to_string(initiative));
        outcome.writes.push_back(write);
        return outcome;
    });
}

// For example, "Goblin.4" gives "Goblin" and "Orc.Chief.2" gives "Orc.Chief", since the last dot
// counts. "Goblin", ".4", "Goblin." and "Goblin.a" come back unchanged.
std::string TurnTracker::batchName(const std::string& name)
{
    // "Goblin.4": the name before a dot and a number.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return name;
    const bool numbered = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1,
                                      name.end(), [](unsigned char c) { return std::isdigit(c); });
    return numbered ? name.substr(0, dot) : name;
}

// NPCs whose batch has no bonus in the map get 0. The rules throw on the first bonus out of range
// or on a roster with no NPC, and in either case nothing is written.
void TurnTracker::rollInitiative(const std::map<std::string, std::int32_t>& bonusByBatch)
{
    runStep("Roll Initiative",
            [&](actions::Encounter&, actions::TurnOrder&, actions::ConditionBoxes&,
                const actions::Characters& characters) {
                Outcome outcome = said({});
                std::vector<std::string> rolled;
                for (const actions::Character& c : characters.all()) {
                    if (c.pc) continue;
                    const auto bonus = bonusByBatch.find(batchName(c.name));
                    const std::int32_t add = bonus == bonusByBatch.end() ? 0 : bonus->second;
                    if (add < -99 || add > 99)
                        throw store::Error("An initiative bonus is a number from -99 to 99");
                    // One die per character, so Goblin.1 to Goblin.4 share a bonus but roll apart.
                    // For example, a die of 14 with +3 writes 17.
                    const int die = roll_(20);
                    RecordWrite write = recordOf(c.id);
                    write.initiative = store::Value(static_cast<std::int32_t>(die + add));
                    outcome.writes.push_back(write);
                    rolled.push_back(characters.nameOf(c.id) + " " + std::to_string(die + add));
                }
                if (rolled.empty())
                    throw store::Error("The roster holds no NPC to roll initiative for");
                outcome.text = joined(rolled, ", ");
                return outcome;
            });
}

// Gives one entry per character in the order first met: the effects' targets first, then the death
// saves. An effect's due save and a death save of the same character go in one entry.
std::vector<TurnTracker::DueSaves> TurnTracker::dueSaves() const
{
    std::vector<DueSaves> due;
    const actions::Encounter& encounter = kept_.encounter();
    const auto of = [&](std::int64_t character) -> DueSaves& {
        auto at = std::find_if(due.begin(), due.end(),
                               [&](const DueSaves& d) { return d.character == character; });
        if (at == due.end()) at = due.insert(due.end(), DueSaves{character, {}, false});
        return *at;
    };
    for (const actions::Effect& effect : encounter.effects)
        if (effect.saveDue) of(effect.target).effects.push_back(effect.id);
    for (const auto& [character, saves] : encounter.deathSaves)
        if (saves.due) of(character).deathSave = true;
    return due;
}

void TurnTracker::answerSaves(const std::vector<std::pair<std::int64_t, int>>& dieByEffect)
{
    // All answers are one step, applied in the given order. Each answer's log joins the text with
    // "; ", and empty logs are skipped.
    runStep("Saving Throws", [&](actions::Encounter& encounter, actions::TurnOrder&,
                                 actions::ConditionBoxes& boxes,
                                 const actions::Characters& characters) {
        std::vector<std::string> lines;
        for (const auto& [effect, die] : dieByEffect)
            lines.push_back(actions::answerSave(encounter, boxes, characters, effect, die).log);
        return said(joined(lines, "; "));
    });
}

void TurnTracker::answerDeathSave(std::int64_t character, int die)
{
    runStep("Death Saving Throw",
            [&](actions::Encounter& encounter, actions::TurnOrder&, actions::ConditionBoxes&,
                const actions::Characters& characters) {
                const actions::DeathSave save =
                    actions::answerDeathSave(encounter, characters, character, die);
                Outcome outcome = said(save.log);
                // A death save writes only when it heals or spends a surge, and the write carries
                // both.
                if (save.healing != 0 || save.spendsSurge) {
                    RecordWrite write = recordOf(character);
                    write.healing = save.healing;
                    write.spendSurge = save.spendsSurge;
                    outcome.writes.push_back(write);
                }
                return outcome;
            });
}

std::vector<std::int64_t> TurnTracker::fallenNpcs() const
{
    std::vector<std::int64_t> fallen;
    // Only records the rules could read count: an unreadable record is never listed, whatever its
    // hit points.
    for (const actions::Character& c : roster_.records())
        if (!c.pc && c.readable && c.hitPoints.current <= 0) fallen.push_back(c.id);
    return fallen;
}

void TurnTracker::clearFallenNpcs()
{
    // The fallen NPCs are taken from the roster's records, not from characters. Each is removed
    // from the encounter copy here, and its record is deleted by runStep.
    runStep("Clear Fallen NPCs", [this](actions::Encounter& encounter, actions::TurnOrder&,
                                        actions::ConditionBoxes& boxes,
                                        const actions::Characters& characters) {
        const std::vector<std::int64_t> fallen = fallenNpcs();
        if (fallen.empty()) throw store::Error("No NPC is at 0 hit points or below");
        Outcome outcome = said({});
        outcome.deletes = fallen;
        std::vector<std::string> names;
        for (std::int64_t id : fallen) {
            names.push_back(characters.nameOf(id));
            actions::removeCharacter(encounter, boxes, characters, id);
        }
        // For example, two fallen give "2 deleted (Goblin.1, Goblin.3)".
        outcome.text = std::to_string(fallen.size()) + " deleted (" + joined(names, ", ") + ")";
        return outcome;
    });
}

// Inside the step that deleted them: no step of its own.
void TurnTracker::forgetMissingCharacters()
{
    // Its log goes to the caller's history step only when one is being recorded.
    joinStep([&](actions::Encounter& encounter, actions::ConditionBoxes& boxes,
                 const actions::Characters& characters) {
        return actions::forgetMissingCharacters(encounter, boxes, characters).log;
    });
}

void TurnTracker::restOf(std::int64_t character, bool extended)
{
    joinStep([&](actions::Encounter& encounter, actions::ConditionBoxes& boxes,
                 const actions::Characters& characters) {
        // extended picks Rest::Extended, and otherwise Rest::Short.
        return actions::restInEncounter(encounter, boxes, characters, character,
                                        extended ? actions::Rest::Extended : actions::Rest::Short)
            .log;
    });
}

// Makes no history step and does not check recording, unlike runStep. It writes into whatever step
// the caller has open, and without one it writes without a history entry.
void TurnTracker::joinStep(const JoinedRules& rules)
{
    if (!read_) readEncounter();
    const actions::Characters& characters = this->characters(); // read before any write
    const actions::Encounter before = kept_.encounter();
    actions::Encounter next = before;
    next.position = order_.position();
    next.grouping = order_.grouping();
    actions::ConditionBoxes boxes(characters);
    const std::string words = rules(next, boxes, characters);
    // Nothing is written, and no signal is sent, when the rules changed neither the encounter nor
    // a box.
    if (next == before && boxes.changes().empty()) return;
    store::Transaction transaction(connection_);
    // Each box change is its own write, so a character with two boxes changed is edited twice.
    for (const actions::BoxChange& box : boxes.changes()) {
        RecordWrite write = recordOf(box.character);
        write.boxes.emplace_back(box.condition, box.ticked);
        writeRecord(write);
    }
    kept_.write(next);
    transaction.commit();
    // Memory copies and words join the history only while a step is being recorded. Otherwise the
    // change is in the file alone.
    if (history_.recording()) {
        rememberInHistory(before, next);
        history_.addWords(words);
    }
    // Forced, since effects or saves may have gone without the order moving.
    followEncounter(true);
}

} // namespace forms
