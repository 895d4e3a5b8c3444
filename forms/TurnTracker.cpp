#include "forms/TurnTracker.h"

#include "actions/EncounterTurns.h"
#include "forms/Roster.h"
#include "store/Error.h"
#include "store/History.h"
#include "ui/DataSource.h"

#include <algorithm>
#include <random>

namespace forms {

TurnTracker::TurnTracker(ui::DataSource& rosterSource, Roster& roster, store::History& history,
                         store::Connection& connection, QObject* parent)
    : QObject(parent), source_(rosterSource), roster_(roster), history_(history),
      connection_(connection), kept_(connection), roll_(actions::seededDice(std::random_device{}()))
{
    connect(&roster_, &Roster::reset, this, &TurnTracker::followAll);
    connect(&roster_, &Roster::recordChanged, this, &TurnTracker::followRecord);
    if (dataset() && dataset()->active()) order_.update(actions::combatantsOf(roster_.records()));
    // Undoing or redoing a step puts back the encounter with it (see putBack); whatever else
    // moved in the history leaves the encounter as the file holds it.
    publish();
}

TurnTracker::~TurnTracker() = default;

store::Dataset* TurnTracker::dataset() const
{
    return roster_.dataset();
}

const actions::Characters& TurnTracker::characters() const
{
    return roster_.characters();
}

QString TurnTracker::roundText() const
{
    return QStringLiteral("Round %1").arg(order_.round());
}

void TurnTracker::setGrouping(bool on)
{
    if (!read_) readEncounter(); // so that the file's grouping does not undo the master's
    order_.setGrouping(on);
    publish();
}

void TurnTracker::followAll()
{
    // A closed roster can be chosen from no more: the order stays as it was until it opens.
    if (!dataset() || !dataset()->active()) return;
    order_.update(actions::combatantsInOrder(characters(), kept_.encounter()));
    publish();
}

// Most writes change no name, initiative or side of 0 hit points: the order stays as it is.
void TurnTracker::followRecord(int row)
{
    const actions::Combatant now = roster_.records()[static_cast<std::size_t>(row)].combatant();
    const std::vector<actions::Combatant>& known = order_.roster();
    // With characters delaying, the order's places are not the roster's rows.
    if (!kept_.encounter().delayed.empty() || static_cast<std::size_t>(row) >= known.size())
        return followAll();
    if (known[static_cast<std::size_t>(row)] == now) return;
    std::vector<actions::Combatant> roster = known;
    roster[static_cast<std::size_t>(row)] = now;
    order_.update(std::move(roster));
    publish();
}

int TurnTracker::recNoOf(std::int64_t id)
{
    store::Dataset* roster = dataset();
    if (!roster || !roster->active()) return -1;
    const auto matches = [&](int recNo) {
        if (recNo < 0 || recNo >= roster->recordCount()) return false;
        return roster->withRecord(recNo, [&] {
            const store::Value value = roster->fieldByName("ID").value();
            return value.type() == store::ValueType::Integer && value.integer() == id;
        });
    };
    const int known = roster_.rowOf(id);
    if (matches(known)) return known;
    for (int recNo = 0; recNo < roster->recordCount(); ++recNo)
        if (matches(recNo)) return recNo;
    return -1;
}

bool TurnTracker::withRecord(std::int64_t id, const std::function<void(store::Dataset&)>& fn)
{
    const int recNo = recNoOf(id);
    if (recNo < 0) return false;
    dataset()->withRecord(recNo, [&] { fn(*dataset()); });
    return true;
}

TurnTracker::Standing TurnTracker::standing() const
{
    Standing standing;
    standing.opens = roster_.opens();
    if (const actions::Turn* current = order_.currentTurn()) standing.turn = current->ids.front();
    store::Dataset* roster = dataset();
    if (!roster || !roster->active() || roster->isEmpty() ||
        roster->state() == store::DatasetState::Insert)
        return standing;
    const store::Value id = roster->fieldByName("ID").value();
    if (id.type() == store::ValueType::Integer) standing.record = id.integer();
    return standing;
}

void TurnTracker::returnToTurn(const Standing& before)
{
    const actions::Turn* current = order_.currentTurn();
    if (!current) return;
    const Standing now = standing();
    const bool onTurn = now.record && std::find(current->ids.begin(), current->ids.end(),
                                                *now.record) != current->ids.end();
    if (onTurn ||
        (now.record == before.record && now.turn == before.turn && now.opens == before.opens))
        return;
    showCurrent();
}

void TurnTracker::showCurrentOrGoBack(const actions::TurnOrder::Position& was)
{
    try {
        showCurrent();
    }
    catch (...) {
        // The pending change of the record left could not be posted: the turn stays.
        order_.restore(was);
        publish();
        throw;
    }
}

// The current turn's first character becomes the roster's current record, as a click on its
// row makes it: the controls write what they hold first, and a move settles a pending change.
void TurnTracker::showCurrent()
{
    const actions::Turn* current = order_.currentTurn();
    if (!current || !dataset() || !dataset()->active()) return;
    source_.updateRecord();
    const int recNo = recNoOf(current->ids.front());
    if (recNo >= 0) dataset()->moveTo(recNo);
}

void TurnTracker::publish(bool force, Touched touched)
{
    if (!force && shownRound_ == order_.round() && shown_ == order_.turns()) return;
    shownRound_ = order_.round();
    shown_ = order_.turns();
    ++told_;
    touched_ = std::move(touched);
    emit changed();
}

} // namespace forms
