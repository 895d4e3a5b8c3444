#pragma once

#include "store/Cell.h"
#include "store/TableColumns.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_changeset_iter;

namespace store {

class Connection;

// What a step changed, change by change as the engine's change set holds it: the table, what
// was done to the row, the row's number, and its columns with what they held before and after.
// Columns are named as the connection's file names them now.
class ChangeSetReader {
public:
    enum class Operation { Added, Changed, Deleted };

    ChangeSetReader(Connection& connection, std::string_view changes);
    // The change a conflict handler is shown, as it stands.
    ChangeSetReader(Connection& connection, sqlite3_changeset_iter* change);
    ~ChangeSetReader();
    ChangeSetReader(const ChangeSetReader&) = delete;
    ChangeSetReader& operator=(const ChangeSetReader&) = delete;

    // Moves to the next change: false once there is none.
    bool next();

    const std::string& table() const { return table_; }
    Operation operation() const { return operation_; }
    std::int64_t key() const { return key_; } // the row's number: its integer primary key
    int columnCount() const { return columnCount_; }
    // Empty for a column the file's table no longer has.
    const std::string& columnName(int column) const;
    const std::string& columnType(int column) const; // as declared
    std::optional<int> findColumn(std::string_view name) const;
    // Whether the change gives the column's values: the columns an update changed, every
    // column of a row added or deleted.
    bool changed(int column) const;
    Cell before(int column) const; // nothing for a row added
    Cell after(int column) const;  // nothing for a row deleted
    // What the column holds in the file now, in the changed row; nothing once it is gone.
    Cell now(std::string_view columnName) const;

private:
    void readCurrent();

    Connection& connection_;
    sqlite3_changeset_iter* iter_ = nullptr;
    bool owned_ = false;
    const TableColumns::Table* current_ = nullptr;
    std::string table_;
    Operation operation_ = Operation::Changed;
    std::int64_t key_ = 0;
    int keyColumn_ = -1;
    int columnCount_ = 0;
};

} // namespace store
