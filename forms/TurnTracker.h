#pragma once

// Whose turn it is, for the run: the turn order over the roster model's records, kept up with
// every change of them, and the master's turn actions as steps of the history. The windows that
// show the encounter read it and act through it; the main window keeps one from its start to its
// end. Nothing of it is written anywhere.

#include "actions/TurnOrder.h"
#include "store/Dataset.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace store {
class History;
}
namespace ui {
class DataSource;
}

namespace forms {

class Roster;

class TurnTracker : public QObject {
    Q_OBJECT

public:
    // The roster model reads the source's dataset, whose cursor the turns move.
    TurnTracker(ui::DataSource& rosterSource, Roster& roster, store::History& history,
                QObject* parent = nullptr);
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
    // The order, the round, the current turn, or what a turn shows (a name, down or not).
    void changed();

private:
    void followAll();
    void followRecord(int row);
    store::Dataset* dataset() const;
    int recNoOf(std::int64_t id);
    void take(const std::string& name, bool (actions::TurnOrder::*move)());
    void goTo(const actions::TurnOrder::Position& position); // an undo or redo of a turn
    void showCurrent();
    // Shows the current turn's character; when that is refused, the order goes back to `was`.
    void showCurrentOrGoBack(const actions::TurnOrder::Position& was);
    void publish();

    ui::DataSource& source_;
    Roster& roster_;
    store::History& history_;
    actions::TurnOrder order_;
    // What was last told, to tell only what changed.
    std::vector<actions::Turn> shown_;
    int shownRound_ = 0;
};

} // namespace forms
