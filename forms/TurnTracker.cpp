#include "forms/TurnTracker.h"

#include "store/Error.h"
#include "store/History.h"
#include "ui/DataSource.h"

#include <algorithm>
#include <exception>

namespace forms {

TurnTracker::TurnTracker(ui::DataSource& rosterSource, store::History& history, QObject* parent)
    : QObject(parent), source_(rosterSource), roster_(rosterSource.dataset()), history_(history)
{
    subscription_ = roster_->subscribe([this](store::DatasetEvent event) { follow(event); });
    if (roster_->active()) readAll();
    publish();
}

TurnTracker::~TurnTracker()
{
    if (roster_) roster_->unsubscribe(subscription_);
}

QString TurnTracker::roundText() const
{
    return QStringLiteral("Round %1").arg(order_.round());
}

void TurnTracker::setGrouping(bool on)
{
    order_.setGrouping(on);
    publish();
}

void TurnTracker::follow(store::DatasetEvent event)
{
    using E = store::DatasetEvent;
    if (event == E::Destroyed) {
        roster_ = nullptr;
        return;
    }
    if (event == E::Opened) ++opens_;
    // A close is followed at once by an open, or the roster stays closed and nothing can be
    // chosen: the order stays as it was either way. A move of the cursor changes no order.
    if (event != E::Opened && event != E::RowsChanged && event != E::RecordChanged) return;
    // The dataset tells while it changes; the order never stops it.
    bool read = true;
    try {
        if (event == E::RecordChanged)
            read = readCurrent();
        else
            readAll();
    }
    catch (const std::exception&) {
        order_.update({});
        recNos_.clear();
    }
    if (read) publish();
    emit rosterChanged();
}

void TurnTracker::readAll()
{
    std::vector<actions::Combatant> roster = actions::readCombatants(*roster_);
    recNos_.clear();
    recNos_.reserve(roster.size());
    for (std::size_t i = 0; i < roster.size(); ++i)
        recNos_.emplace(roster[i].id, static_cast<int>(i));
    order_.update(std::move(roster));
}

// Only the current record changed: it alone is read again, unless it is not one of those read.
// False when nothing the order holds changed (most writes change no name, initiative or side of
// 0 hit points).
bool TurnTracker::readCurrent()
{
    if (!roster_->active() || roster_->state() == store::DatasetState::Insert) return false;
    if (roster_->isEmpty()) {
        readAll();
        return true;
    }
    const actions::Combatant now = actions::readCombatant(*roster_);
    const auto at = recNos_.find(now.id);
    const std::vector<actions::Combatant>& known = order_.roster();
    if (at == recNos_.end() || at->second != roster_->recNo() ||
        static_cast<std::size_t>(at->second) >= known.size()) {
        readAll();
        return true;
    }
    if (known[static_cast<std::size_t>(at->second)] == now) return false;
    std::vector<actions::Combatant> roster = known;
    roster[static_cast<std::size_t>(at->second)] = now;
    order_.update(std::move(roster));
    return true;
}

int TurnTracker::recNoOf(std::int64_t id)
{
    if (!roster_ || !roster_->active()) return -1;
    const auto matches = [&](int recNo) {
        if (recNo < 0 || recNo >= roster_->recordCount()) return false;
        return roster_->withRecord(recNo, [&] {
            const store::Value value = roster_->fieldByName("ID").value();
            return value.type() == store::ValueType::Integer && value.integer() == id;
        });
    };
    const auto known = recNos_.find(id);
    if (known != recNos_.end() && matches(known->second)) return known->second;
    for (int recNo = 0; recNo < roster_->recordCount(); ++recNo)
        if (matches(recNo)) return recNo;
    return -1;
}

bool TurnTracker::withRecord(std::int64_t id, const std::function<void(store::Dataset&)>& fn)
{
    const int recNo = recNoOf(id);
    if (recNo < 0) return false;
    roster_->withRecord(recNo, [&] { fn(*roster_); });
    return true;
}

void TurnTracker::nextTurn()
{
    take("Next Turn", &actions::TurnOrder::next);
}

void TurnTracker::previousTurn()
{
    take("Previous Turn", &actions::TurnOrder::previous);
}

void TurnTracker::newEncounter()
{
    take("New Encounter", &actions::TurnOrder::newEncounter);
}

TurnTracker::Standing TurnTracker::standing() const
{
    Standing standing;
    standing.opens = opens_;
    if (const actions::Turn* current = order_.currentTurn()) standing.turn = current->ids.front();
    if (!roster_ || !roster_->active() || roster_->isEmpty() ||
        roster_->state() == store::DatasetState::Insert)
        return standing;
    const store::Value id = roster_->fieldByName("ID").value();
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

void TurnTracker::take(const std::string& name, bool (actions::TurnOrder::*move)())
{
    // A turn taken while another action is being recorded could not be a step of its own.
    if (history_.recording())
        throw store::Error("An action is still being recorded; " + name + " was not taken");
    const actions::TurnOrder::Position before = order_.position();
    if (!(order_.*move)()) return;
    showCurrentOrGoBack(before);
    const actions::TurnOrder::Position after = order_.position();
    const actions::Turn* current = order_.currentTurn();
    history_.record(name,
                    name + ": Round " + std::to_string(order_.round()) +
                        (current ? ", " + current->name : std::string()),
                    {[this, before] { goTo(before); }, [this, after] { goTo(after); }});
    publish();
}

void TurnTracker::goTo(const actions::TurnOrder::Position& position)
{
    const actions::TurnOrder::Position was = order_.position();
    order_.restore(position);
    showCurrentOrGoBack(was);
    publish();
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
    if (!current || !roster_ || !roster_->active()) return;
    source_.updateRecord();
    const int recNo = recNoOf(current->ids.front());
    if (recNo >= 0) roster_->moveTo(recNo);
}

void TurnTracker::publish()
{
    if (shownRound_ == order_.round() && shown_ == order_.turns()) return;
    shownRound_ = order_.round();
    shown_ = order_.turns();
    emit changed();
}

} // namespace forms
