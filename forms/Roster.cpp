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

void Roster::follow(store::DatasetEvent event)
{
    using E = store::DatasetEvent;
    switch (event) {
    case E::Destroyed:
        dataset_ = nullptr;
        characters_ = {};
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
        characters_ = actions::Characters(actions::readCharacters(*dataset_));
    }
    catch (const std::exception&) {
        characters_ = {};
    }
}

// Only the current record changed: it alone is read again, unless it is not one of those read
// (then every record is).
void Roster::readCurrent()
{
    store::Dataset& roster = *dataset_;
    if (!roster.active() || roster.state() == store::DatasetState::Insert) return;
    if (roster.isEmpty()) {
        if (records().empty()) return;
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
    const auto place = static_cast<std::size_t>(row);
    if (records()[place] == now) return; // most writes change nothing read here twice
    characters_.replace(place, std::move(now));
    emit recordChanged(row);
}

} // namespace forms
