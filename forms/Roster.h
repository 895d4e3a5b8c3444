#pragma once

// The roster as the encounter's windows read it: its stored records in the roster's order, each
// with its hit points, health and conditions, read once for all of them and kept up with every
// change of the roster (a field written, a post, a record added or deleted, a reopen). The turn
// tracker, the turn order window and the player view read it, never the dataset itself, and are
// told which records changed.
//
// It lives with the windows, not in ui/, because it joins the encounter's rules of actions/ (one
// health rule, the order's records) to Qt's signals; the data-aware controls of ui/ know
// datasets only, and actions/ knows no Qt, so no layer reaches up to it.

#include "actions/Characters.h"
#include "store/Subscription.h"

#include <QObject>

#include <cstdint>
#include <vector>

namespace store {
class Dataset;
enum class DatasetEvent;
} // namespace store

namespace forms {

class Roster : public QObject {
    Q_OBJECT

public:
    explicit Roster(store::Dataset& dataset, QObject* parent = nullptr);

    store::Dataset* dataset() const { return dataset_; } // nullptr once it went away
    // Every stored record, in the roster's order; a record being inserted is no character yet.
    const std::vector<actions::Character>& records() const { return characters_.all(); }
    // The same records found by their IDs, as the rules read them.
    const actions::Characters& characters() const { return characters_; }
    // The place in records() of the record with this ID, or -1.
    int rowOf(std::int64_t id) const { return characters_.placeOf(id); }
    // How often the roster has been opened since the start; an open makes its first record
    // current.
    int opens() const { return opens_; }

signals:
    // Records came, went, moved or were all read again; or, when the roster closed, are no
    // longer to be read.
    void reset();
    // The record at this row changed in place: the current one, as an action writes it.
    void recordChanged(int row);

private:
    void follow(store::DatasetEvent event);
    void readAll();
    void readCurrent();

    store::Dataset* dataset_;
    actions::Characters characters_;
    int opens_ = 0;
    store::Subscription subscription_; // last: it goes first
};

} // namespace forms
