#pragma once

#include "store/Cell.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace store {

// An update of one row that changed nothing of the file but the columns it set, told by the
// writer that made it once it succeeded: what those columns held before and hold now, exactly
// as stored.
struct KnownChange {
    std::string_view table;
    std::int64_t rowid = 0;
    const std::vector<int>& columns; // by their place in the table
    Cells& before;                   // the watcher may take the cells
    Cells& after;
    // What any column of the row holds now (its name, for the log).
    const std::function<Cell(int column)>& valueOf;
};

// Whoever keeps track of the rows the connection's writes change (History). The engine tells
// it of every row changed; a writer that knows its change whole tells it instead, which spares
// reading the row twice (Connection::Updating).
class ChangeWatcher {
public:
    virtual ~ChangeWatcher() = default;
    virtual void knownChange(const KnownChange& change) = 0;
    // A savepoint or a transaction was rolled back: what was written in it is gone.
    virtual void partUndone() = 0;
};

} // namespace store
