#include "forms/Roster.h"

#include "store/Dataset.h"

#include <exception>

namespace forms {

Roster::Roster(store::Dataset& dataset, QObject* parent)
    : QObject(parent), dataset_(&dataset),
      subscription_(dataset.subscribe([this](store::DatasetEvent event) { follow(event); }))
{
    if (dataset.active()) readAll();
}

int Roster::rowOf(std::int64_t id) const
{
    const auto at = rows_.find(id);
    return at == rows_.end() ? -1 : at->second;
}

void Roster::follow(store::DatasetEvent event)
{
    using E = store::DatasetEvent;
    switch (event) {
    case E::Destroyed:
        dataset_ = nullptr;
        records_.clear();
        rows_.clear();
        emit reset();
        return;
    case E::Opened:
        ++opens_;
        [[fallthrough]];
    case E::RowsChanged:
        readAll();
        emit reset();
        return;
    case E::Closed:
        // Followed at once by an open, or the roster stays closed: the records stay as they
        // were, and the views that show no closed roster are told.
        emit reset();
        return;
    case E::RecordChanged:
    case E::StateChanged: // a change dropped puts the stored values back
        readCurrent();
        return;
    case E::CursorMoved: // another record current changes no record
        return;
    }
}

void Roster::readAll()
{
    // The roster tells while it changes; reading it never stops that change.
    try {
        records_ = actions::readCharacters(*dataset_);
    }
    catch (const std::exception&) {
        records_.clear();
    }
    rows_.clear();
    rows_.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i)
        rows_.emplace(records_[i].id, static_cast<int>(i));
}

// Only the current record changed: it alone is read again, unless it is not one of those read
// (then every record is).
void Roster::readCurrent()
{
    store::Dataset& roster = *dataset_;
    if (!roster.active() || roster.state() == store::DatasetState::Insert) return;
    if (roster.isEmpty()) {
        if (records_.empty()) return;
        readAll();
        emit reset();
        return;
    }
    actions::Character now;
    try {
        now = actions::readCharacter(roster);
    }
    catch (const std::exception&) {
        return;
    }
    const int row = rowOf(now.id);
    if (row < 0 || row != roster.recNo()) {
        readAll();
        emit reset();
        return;
    }
    actions::Character& known = records_[static_cast<std::size_t>(row)];
    if (known == now) return; // most writes change nothing read here twice
    known = std::move(now);
    emit recordChanged(row);
}

} // namespace forms
