#pragma once

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/History.h"

#include <vector>

namespace store {

// The connection and the four datasets every window works on, set up as the party file
// needs them: the roster, the party's coin totals, and the current character's items and
// weight, which follow the roster's current Name. Each dataset carries the name of the window's
// component it stands for (ADOTable1 to ADOTable4), which its messages name. The store knows
// which dataset reads what, and keeps them true to the file after an undo, a redo or a reload.
// Constructing it opens nothing.
class PartyStore {
public:
    PartyStore();
    PartyStore(const PartyStore&) = delete;
    PartyStore& operator=(const PartyStore&) = delete;

    Connection connection;
    Dataset roster;     // table Table1
    Dataset coinTotals; // query SumMoney: the sums of Table1's coins
    Dataset items;      // the current character's items: table Inventory
    Dataset itemWeight; // the current character's weight: query Weight over Inventory
    History history;    // what the master's actions changed, to undo and to log

    // Opens the four datasets in the order roster, money sums, inventory, weight; the first
    // failure stops it, leaving the ones before open.
    void openAll();
    // Undoes the last step, or redoes the last undone, a change still pending in the roster
    // (a condition ticked) posted first as a step of its own; then reads again what the step
    // changed.
    History::Move undo();
    History::Move redo();
    // Reads every open dataset again, keeping the current character and the roster's order.
    void readAgain();

private:
    History::Move move(bool undoing);
    // A few characters changed in place are read again alone, quick enough to follow every key
    // press; records added or removed, or many, read the roster again whole.
    void readAgainWhatChanged(std::string_view changes);
};

// The roster's fields in their declared order, derived ones included.
std::vector<FieldDef> rosterFields();
// The fifteen condition fields, in the order of the Effects text.
const std::vector<const char*>& conditionFields();

} // namespace store
