#pragma once

#include "store/Cell.h"
#include "store/RecordSql.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace store {

class Connection;
struct FileMoment;
struct RowWrite;

// A table whose rows are named by an INTEGER PRIMARY KEY, as this program last read or wrote
// it: each row's cells exactly as the engine stores them, so that a change is written only
// while the file still holds the row so. What the rows mean is the caller's.
class KeyedTable {
public:
    // `columns` are the table's columns but the key (one at least), in the order of a row's
    // cells; `rowWords` name one of its rows where a change is refused ("An effect of the
    // encounter").
    KeyedTable(std::string name, std::vector<std::string> columns, std::string rowWords);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& columns() const { return columns_; }
    const std::string& rowWords() const { return rowWords_; }

    // The rows by key, in key order; nothing before the first read.
    using Rows = std::vector<std::pair<std::int64_t, Cells>>;
    const Rows& rows() const { return rows_; }
    const Cells* row(std::int64_t key) const;
    void clear() { rows_.clear(); }

private:
    friend void readTables(Connection& connection, const std::vector<KeyedTable*>& tables);
    friend void writeRows(Connection& connection, std::vector<RowWrite> writes);
    friend std::optional<FileMoment> readTablesApart(const std::string& path,
                                                     const std::vector<KeyedTable*>& tables,
                                                     const std::atomic<bool>& stop,
                                                     std::chrono::milliseconds limit);
    Rows readRows(Connection& connection);
    // Raises an error naming a column of the table the file lacks.
    void requireColumns(Connection& connection) const;
    // Adds the row the statement stands on: its key, then its cells.
    void addRow(Rows& rows, sqlite3_stmt* statement) const;
    // The rows as written: changed, deleted (no cells) and added.
    void keep(std::vector<RowWrite>& written);

    std::string name_;
    std::vector<std::string> columns_;
    std::string rowWords_;
    std::string select_;
    Rows rows_;
    RecordSql sql_; // field 0 is the key, field n the column n - 1
    std::vector<int> allColumns_;
    std::vector<int> keyAndColumns_;
};

// Reads every row of the tables, in place of those they keep, all as the file stands at one
// moment: another program's commit falls before or after, never between two tables. Raises the
// engine's refusal in the master's words; the tables keep what they held then.
void readTables(Connection& connection, const std::vector<KeyedTable*>& tables);

// One row to write: its table, its key, and the cells it is to hold; none to delete it.
struct RowWrite {
    KeyedTable* table = nullptr;
    std::int64_t key = 0;
    std::optional<Cells> cells;
};

// Writes the rows, each as an INSERT, an UPDATE of the columns that differ or a DELETE, and
// each only while the file holds it as its table keeps it (or, for a new one, holds none of that
// key): a row another program changed, deleted or added meanwhile refuses them all with
// "<rowWords> was changed by another program since it was read, so nothing of this step was
// saved", and none is written. Inside the caller's transaction the writes are a unit of it, so
// that the caller's step, its other writes with them, is committed whole or not at all.
//
// Once every row is written, the tables keep the rows as written. Should the caller's
// transaction be rolled back after all, the file no longer holds them: the tables must then be
// read again, as a dataset is after a step that was not saved.
void writeRows(Connection& connection, std::vector<RowWrite> writes);

} // namespace store
