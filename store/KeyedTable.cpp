#include "store/KeyedTable.h"

#include "store/Connection.h"
#include "store/Error.h"
#include "store/Names.h"
#include "store/Query.h"
#include "store/SqliteValues.h"
#include "store/Transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

namespace store {

namespace {

// Runs a statement to its end; false when it changed no row.
bool changedRow(Connection& connection, Query& query)
{
    query.run();
    return sqlite3_changes(connection.handle()) > 0;
}

// A read transaction of its own, or a savepoint of the caller's: the file stands still while
// it lasts.
class ReadTogether {
public:
    explicit ReadTogether(Connection& connection) : connection_(connection)
    {
        static const std::string begin = "SAVEPOINT readTogether";
        connection_.run(begin);
    }
    ~ReadTogether()
    {
        // Nothing was written: releasing and rolling back leave the file alike.
        sqlite3_exec(connection_.handle(), "RELEASE readTogether", nullptr, nullptr, nullptr);
    }
    ReadTogether(const ReadTogether&) = delete;
    ReadTogether& operator=(const ReadTogether&) = delete;

private:
    Connection& connection_;
};

[[noreturn]] void refuse(const KeyedTable& table)
{
    throw Error(formatMessage("%s was changed by another program since it was read, so nothing of "
                              "this step was saved",
                              {table.rowWords()}));
}

} // namespace

KeyedTable::KeyedTable(std::string name, std::vector<std::string> columns, std::string rowWords)
    : name_(std::move(name)), columns_(std::move(columns)), rowWords_(std::move(rowWords))
{
    std::vector<std::string> fields = {"rowid"};
    fields.insert(fields.end(), columns_.begin(), columns_.end());
    sql_.reset(name_, true, fields, columns_);
    select_ = sql_.select() + " ORDER BY rowid";
    allColumns_.resize(columns_.size());
    std::iota(allColumns_.begin(), allColumns_.end(), 1);
    keyAndColumns_.resize(columns_.size() + 1);
    std::iota(keyAndColumns_.begin(), keyAndColumns_.end(), 0);
}

namespace {

bool keyBefore(const std::pair<std::int64_t, Cells>& row, std::int64_t key)
{
    return row.first < key;
}

} // namespace

const Cells* KeyedTable::row(std::int64_t key) const
{
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), key, keyBefore);
    return at == rows_.end() || at->first != key ? nullptr : &at->second;
}

void KeyedTable::keep(std::vector<RowWrite>& written)
{
    // Changed in place; deleted and added at once, so that a step of thousands of rows moves
    // the others once. Rows added go after the rows read, which alone are looked up.
    const auto read = static_cast<std::ptrdiff_t>(rows_.size());
    bool added = false, deleted = false;
    for (RowWrite& write : written) {
        if (write.table != this) continue;
        const auto at = std::lower_bound(rows_.begin(), rows_.begin() + read, write.key, keyBefore);
        const bool held = at != rows_.begin() + read && at->first == write.key;
        if (held && write.cells) {
            at->second = std::move(*write.cells);
        }
        else if (held) {
            at->second.clear(); // a row has cells: only a deleted one has none
            deleted = true;
        }
        else if (write.cells) {
            rows_.emplace_back(write.key, std::move(*write.cells));
            added = true;
        }
    }
    if (deleted) std::erase_if(rows_, [](const auto& row) { return row.second.empty(); });
    if (added)
        std::sort(rows_.begin(), rows_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
}

KeyedTable::Rows KeyedTable::readRows(Connection& connection)
{
    requireColumns(connection);
    Query query(connection, select_);
    Rows rows;
    while (query.step())
        addRow(rows, query.statement());
    return rows;
}

void KeyedTable::requireColumns(Connection& connection) const
{
    // The engine takes a name in double quotes that names no column for a text: a column
    // another program dropped or renamed would be read as its own name.
    static const std::string columnsQuery = "SELECT name FROM pragma_table_xinfo(?1)";
    Query query(connection, columnsQuery);
    query.bind(1, std::string_view(name_));
    std::vector<std::string> held;
    while (query.step())
        held.push_back(query.text(0));
    if (held.empty()) return; // no such table: the reading says so
    for (const std::string& column : columns_)
        if (std::none_of(held.begin(), held.end(),
                         [&](const std::string& h) { return sameName(h, column); }))
            throw Error(formatMessage("The party file's table %s has no column %s (another "
                                      "program changed it), so its rows cannot be read",
                                      {name_, column}));
}

void KeyedTable::addRow(Rows& rows, sqlite3_stmt* statement) const
{
    Cells cells;
    cells.reserve(columns_.size());
    for (int c = 1; c <= static_cast<int>(columns_.size()); ++c)
        cells.push_back(cellOf(sqlite3_column_value(statement, c)));
    rows.emplace_back(sqlite3_column_int64(statement, 0), std::move(cells));
}

void readTables(Connection& connection, const std::vector<KeyedTable*>& tables)
{
    std::vector<KeyedTable::Rows> read;
    read.reserve(tables.size());
    {
        const ReadTogether together(connection);
        for (KeyedTable* table : tables)
            read.push_back(table->readRows(connection));
    }
    for (std::size_t t = 0; t < tables.size(); ++t)
        tables[t]->rows_ = std::move(read[t]);
}

void writeRows(Connection& connection, std::vector<RowWrite> writes)
{
    // Nothing to write begins nothing, so that a read-only file takes a step that changed none
    // of these rows.
    const auto changes = [](const RowWrite& w) {
        const Cells* before = w.table->row(w.key);
        return before ? !w.cells || *w.cells != *before : w.cells.has_value();
    };
    if (std::none_of(writes.begin(), writes.end(), changes)) return;
    Transaction unit(connection);
    std::vector<int> changed;
    for (const RowWrite& write : writes) {
        KeyedTable& table = *write.table;
        const Cells* before = table.row(write.key);
        if (!before && !write.cells) continue;
        if (!before) {
            Query insert(connection, table.sql_.insert(table.keyAndColumns_));
            insert.bind(1, write.key);
            for (std::size_t c = 0; c < write.cells->size(); ++c)
                insert.bind(static_cast<int>(c) + 2, (*write.cells)[c]);
            try {
                insert.run();
            }
            catch (const Error& e) {
                // Another program added a row of that key since the table was read.
                if (e.engineCode() == SQLITE_CONSTRAINT_PRIMARYKEY) refuse(table);
                throw;
            }
            continue;
        }
        // Only while the row holds what was read, every column of it.
        const auto bindHeld = [&](Query& query) {
            query.bind(1, write.key);
            for (std::size_t c = 0; c < before->size(); ++c)
                query.bind(static_cast<int>(c) + 2, (*before)[c]);
        };
        if (!write.cells) {
            Query remove(connection, table.sql_.remove(table.allColumns_));
            bindHeld(remove);
            if (!changedRow(connection, remove)) refuse(table);
            continue;
        }
        changed.clear();
        for (std::size_t c = 0; c < before->size(); ++c)
            if ((*before)[c] != (*write.cells)[c]) changed.push_back(static_cast<int>(c) + 1);
        if (changed.empty()) continue;
        {
            Query holds(connection, table.sql_.holds(table.allColumns_));
            bindHeld(holds);
            if (!holds.step()) refuse(table);
        }
        Query update(connection, table.sql_.overwrite(changed));
        int index = 1;
        for (const int c : changed)
            update.bind(index++, (*write.cells)[static_cast<std::size_t>(c) - 1]);
        update.bind(index, write.key);
        if (!changedRow(connection, update)) refuse(table);
    }
    unit.commit();
    std::vector<KeyedTable*> tables;
    for (const RowWrite& write : writes)
        if (std::find(tables.begin(), tables.end(), write.table) == tables.end())
            tables.push_back(write.table);
    for (KeyedTable* table : tables)
        table->keep(writes);
}

} // namespace store
