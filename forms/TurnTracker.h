#pragma once

// The encounter for the run: the turn order over the roster model's records, kept up with every
// change of them, the effects, saves and recharge powers the rules run at each turn's start and
// end, and the master's encounter actions as steps of the history. Each step is one transaction
// that writes the roster's hit points and condition boxes and the encounter's own tables of the
// party file (where the file has them; otherwise the encounter lasts for the run). The windows
// that show the encounter read it and act through it; the main window keeps one from its start
// to its end.

#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/Dice.h"
#include "actions/Effect.h"
#include "actions/Encounter.h"
#include "actions/KeptEncounter.h"
#include "actions/TurnOrder.h"
#include "forms/PlayerEntries.h"
#include "store/Dataset.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace store {
class Connection;
class History;
} // namespace store
namespace ui {
class DataSource;
}

namespace forms {

class Roster;

class TurnTracker : public QObject {
    Q_OBJECT

public:
    // The roster model reads the source's dataset, whose cursor the turns move.
    // The encounter is read from the connection's file by readEncounter().
    TurnTracker(ui::DataSource& rosterSource, Roster& roster, store::History& history,
                store::Connection& connection, QObject* parent = nullptr);
    ~TurnTracker() override;

    int round() const { return order_.round(); }
    QString roundText() const; // "Round 2"
    // False until the encounter's first turn is taken: until then no turn is marked and the
    // roster's cursor is the master's alone.
    bool begun() const { return order_.begun(); }
    // The turns in order, the current one marked; each names its records by their IDs.
    const std::vector<actions::Turn>& turns() const { return order_.turns(); }
    const actions::Turn* currentTurn() const { return order_.currentTurn(); }
    const actions::TurnOrder& order() const { return order_; }

    // Numbered monsters of one batch as one turn. A way of showing the order, not a step.
    bool grouping() const { return order_.grouping(); }
    void setGrouping(bool on);

    // Runs fn while the roster presents the record with this ID, so that its fields read by
    // name are that record's (the current one's pending change included). False, without
    // running fn, when the roster holds no such record or is closed.
    bool withRecord(std::int64_t id, const std::function<void(store::Dataset&)>& fn);

    // The master's turn actions. Each is one step of the history ("Next Turn: Round 2, Aria")
    // and makes the first character of the new current turn the roster's current record as a
    // click on its row would: a pending change is settled first, and when it cannot be the
    // turn does not move. Nothing happens, and no step is made, where there is nowhere to go.
    // New Encounter goes back to round 1 with no turn taken, and moves nothing.
    void nextTurn();
    void previousTurn();
    void newEncounter();

    // --- The encounter's rules.

    // Reads the encounter the file keeps, in place of the one known: at the start, after the
    // master read the file again, after another program's change. Nothing on a file without
    // the encounter's tables; an error keeps the one known.
    void readEncounter();
    // Starts reading it on a thread of its own once the connection has opened the file, so that
    // readEncounter() finds it read.
    void readEncounterAhead() { kept_.readAhead(); }
    // Takes as that reading one started before the connection opened the file.
    void readEncounterAhead(std::unique_ptr<actions::EncounterReading> reading)
    {
        kept_.readAhead(std::move(reading));
    }
    // After an undo or a redo, once the roster is read again: the encounter the step left or
    // found follows.
    void historyMoved();
    // Whether it was read: the main window reads it just after its window is first painted, or
    // at a need of it before that (a step, a window that shows the encounter).
    bool encounterRead() const { return read_; }
    // Whether the party file keeps the encounter; false: it lasts for the run, and the turn
    // order says how to keep it.
    bool keepsEncounter() const { return kept_.kept(); }
    const actions::Encounter& encounter() const { return kept_.encounter(); }
    const actions::EffectsByTarget& effectsByTarget() const { return kept_.effectsByTarget(); }
    // The roster's records as the rules read them.
    const actions::Characters& characters() const;
    // The players' entries of the characters, kept between the readings of the player view and
    // of the page the players' phones show.
    PlayerEntries& playerEntries() const { return playerEntries_; }
    // How many changes were told (changed()). A window that has shown the one before the last
    // need look again only at the characters the last one touched, when it can be told: a step
    // names those whose records it wrote or deleted and those whose part of the encounter it
    // changed (a thousand characters, and a turn touches a few). None: any may have changed.
    std::uint64_t changesTold() const { return told_; }
    const std::unordered_set<std::int64_t>* touchedSince(std::uint64_t seen) const
    {
        return touched_ && seen + 1 == told_ ? &*touched_ : nullptr;
    }
    // The die the program rolls with (NPCs' saves, recharges, initiative); a test's is seeded.
    void setDice(actions::RollDie roll) { roll_ = std::move(roll); }
    const actions::RollDie& dice() const { return roll_; }

    // Each of these is one step of the history, named and logged; an error (the message the
    // master reads) changes nothing. The effect's ID and when it was added are the tracker's.
    void addEffect(actions::Effect effect);
    void removeEffect(std::int64_t effectId);
    void addRechargePower(std::int64_t owner, const std::string& name, int rechargeOn);
    void setRechargePowerUsed(std::int64_t powerId, bool used);
    void removeRechargePower(std::int64_t powerId);
    // The current characters delay: their turn ends, the following one begins.
    void delayTurn();
    // A delaying character acts after the current turn: its Initiative is written and its turn
    // begins.
    void actNow(std::int64_t character);
    // Writes the character's Initiative; the order follows.
    void setInitiative(std::int64_t character, std::int32_t initiative);
    // Rolls d20 plus the batch's bonus for every NPC, one roll per character, the bonus asked
    // once per numbered batch ("Goblin" for Goblin.1 to Goblin.4): batchName() names it.
    void rollInitiative(const std::map<std::string, std::int32_t>& bonusByBatch);
    static std::string batchName(const std::string& name);
    // A player's saving throws answered at the table: each die result 1 to 20, by effect ID.
    void answerSaves(const std::vector<std::pair<std::int64_t, int>>& dieByEffect);
    void answerDeathSave(std::int64_t character, int die);
    // The NPCs at 0 hit points or below, and their deletion with their items as one step.
    std::vector<std::int64_t> fallenNpcs() const;
    void clearFallenNpcs();
    // After the master deleted characters, inside the step that deleted them: their effects,
    // powers and saves go, and what they were the source of ends.
    void forgetMissingCharacters();
    // A rest of one character: its death saves and recharge powers, and at an extended rest
    // its effects until the end of the encounter, inside the rest's step.
    void restOf(std::int64_t character, bool extended);

    // The saves waiting for the master's answer: a player character's, by character.
    struct DueSaves {
        std::int64_t character = 0;
        std::vector<std::int64_t> effects; // IDs of the effects whose save is due
        bool deathSave = false;
    };
    std::vector<DueSaves> dueSaves() const;

    // How the windows show the file again after a step that could not be written.
    void setReadAgain(std::function<void()> readAgain) { readAgain_ = std::move(readAgain); }

    // What a step writes to one record: hit points by the rule of the Damage and Heal edits
    // (damage first), a healing surge spent, condition boxes, Initiative.
    struct RecordWrite {
        std::int64_t id = 0;
        std::int32_t damage = 0;
        std::int32_t healing = 0;
        bool spendSurge = false;
        std::vector<std::pair<actions::Condition, bool>> boxes;
        std::optional<store::Value> initiative;
    };
    // What the rules of a step did besides the encounter itself.
    struct Outcome {
        bool happened = false; // false: nowhere to go, no step
        std::vector<RecordWrite> writes;
        std::vector<std::int64_t> deletes; // records deleted with their items
        std::string text;                  // the log's words after the step's name
        bool asksSaves = false;            // a turn ended: players' saves may be due
        std::string rules; // what the rules did at a turn's start and end, for the windows
    };

    // Where the master stood before an action: the record under the roster's cursor, the
    // current turn's character, and how often the roster had been opened.
    struct Standing {
        std::optional<std::int64_t> record;
        std::optional<std::int64_t> turn;
        int opens = 0;
    };
    Standing standing() const;
    // Once a turn is taken, an action that moved the cursor (a reopen, which makes the first
    // record current, a delete, a walk over the roster) or the turn (its character deleted, or
    // back) leaves the cursor on whose turn it is, so that the next action acts on the
    // character the turn order marks. A cursor the master put elsewhere, and the action left
    // there, stays.
    void returnToTurn(const Standing& before);

signals:
    // The order, the round, the current turn, what a turn shows (a name, down or not), or the
    // encounter (an effect, a save, a power).
    void changed();
    // What a turn's start and end did ("Start of Goblin.2's turn: 5 fire damage (29 → 24);
    // Dazed ends"), or an encounter step's line, once it is done.
    void happened(const QString& text);
    // A turn step left saving throws of a player character to be answered (dueSaves()).
    void savesDue();

private:
    void followAll();
    void followRecord(int row);
    store::Dataset* dataset() const;
    int recNoOf(std::int64_t id);
    void showCurrent();
    // Shows the current turn's character; when that is refused, the order goes back to `was`.
    void showCurrentOrGoBack(const actions::TurnOrder::Position& was);
    // Tells changed() when forced or when the order or round moved; `touched`: the characters
    // the change touched, where the step that made it could tell them.
    using Touched = std::optional<std::unordered_set<std::int64_t>>;
    void publish(bool force = false, Touched touched = std::nullopt);

    using Rules = std::function<Outcome(actions::Encounter&, actions::TurnOrder&,
                                        actions::ConditionBoxes&, const actions::Characters&)>;
    void runStep(const std::string& name, const Rules& rules);
    // Rules run inside a step of another action (a delete, a rest); they give the log's words.
    using JoinedRules = std::function<std::string(actions::Encounter&, actions::ConditionBoxes&,
                                                  const actions::Characters&)>;
    void joinStep(const JoinedRules& rules);
    void writeRecord(const RecordWrite& write);
    void deleteRecord(std::int64_t id);
    void settlePending();
    void followEncounter(bool changed, bool grouping = false, Touched touched = std::nullopt);
    void putBack(const actions::Encounter& encounter); // an undo or redo of a step
    void rememberInHistory(const actions::Encounter& before, const actions::Encounter& after);

    ui::DataSource& source_;
    Roster& roster_;
    store::History& history_;
    store::Connection& connection_;
    actions::TurnOrder order_;
    actions::KeptEncounter kept_;
    actions::RollDie roll_;
    mutable PlayerEntries playerEntries_; // a memo: what it holds is made again at need
    std::function<void()> readAgain_;
    bool read_ = false;
    std::optional<actions::Encounter> putBack_; // by an undo or redo, until the roster is read
    // What was last told, to tell only what changed.
    std::vector<actions::Turn> shown_;
    int shownRound_ = 0;
    std::uint64_t told_ = 0;
    Touched touched_; // by the last change told
};

} // namespace forms
