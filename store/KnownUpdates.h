#pragma once

#include "store/SqliteValues.h"
#include "store/TableColumns.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace store {

// Updates of rows by their number that the program made and knows in full (a post of a record
// read as the file holds it), written as the engine's change set writes an update: the row's
// number and, for each column changed, what it held and what it holds. Nothing of the file is
// read again to make them. The updates of the transaction now open are kept apart until it
// commits, and go with it when it is rolled back.
class KnownUpdates {
public:
    // A column changed, its values as the change set writes them (written()), and so compared
    // as the engine compares them.
    struct Column {
        int place; // in the table, as TableColumns lists its columns
        std::string before, after;
    };
    // A value as the engine's change set writes it: its kind, then the value.
    static std::string written(const Bound& value);
    static std::string written(const StoredValue& value);

    void add(const TableColumns::Table& table, std::int64_t rowid, std::vector<Column> columns);
    void commit();   // the open transaction's updates join those kept
    void rollBack(); // the open transaction's updates go
    void clear();    // forgets every update, told or kept
    // Every update, the open transaction's too, as one change set: per row, from what each
    // column held first to what it holds last; a row left as it was is none. Forgets them all.
    // `unkept` when a table's columns changed between two updates of it.
    std::string take(bool& unkept);

private:
    struct Table;
    struct Update {
        Table* table; // in kept_, whose entries stay where they are
        std::int64_t rowid;
        std::vector<Column> columns;
    };
    struct Table {
        std::vector<int> keys; // each column's place in the primary key, or 0
        int rowidColumn = -1;
        // Every update kept, each followed by the next of its row (none: npos); the rows by
        // their first update, in the order first updated, and where each row's last one is.
        std::vector<Update> updates;
        std::vector<std::size_t> nextOfRow;
        std::vector<std::size_t> firstOfRow;
        std::unordered_map<std::int64_t, std::size_t> lastOfRow;
    };
    void keep(Update& update);

    std::vector<Update> open_;
    std::map<std::string, Table, std::less<>> kept_; // by the schema's name
    bool unkept_ = false;
};

} // namespace store
