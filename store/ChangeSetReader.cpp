/*
 * Walks an engine change set one change at a time, either parsing bytes it owns and finalizes, or
 * reading a conflict handler's iterator it only borrows. Each move caches the change's table
 * columns, operation, key column and row number; the value accessors then read the change's old
 * and new records, and now() asks the file itself by that row number.
 */
#include "store/ChangeSetReader.h"

#include "store/Connection.h"
#include "store/Error.h"
#include "store/Names.h"
#include "store/Query.h"
#include "store/SqliteValues.h"

#include <sqlite3.h>

namespace store {

namespace {

// The column's value in one of the change's records; nothing where the record does not hold it.
template <class Get> Cell valueIn(Get get, sqlite3_changeset_iter* iter, int column)
{
    // A get that succeeds can still give no value, as for an update's unchanged column; that is
    // answered with an empty cell.
    sqlite3_value* value = nullptr;
    return get(iter, column, &value) == SQLITE_OK && value ? cellOf(value) : Cell{};
}

} // namespace

ChangeSetReader::ChangeSetReader(Connection& connection, std::string_view changes)
    : connection_(connection), owned_(true)
{
    // The iterator reads the bytes where they lie, so they must outlive the reader; bytes the
    // engine cannot parse are reported as a damaged step.
    if (sqlite3changeset_start(&iter_, static_cast<int>(changes.size()),
                               const_cast<char*>(changes.data())) != SQLITE_OK)
        throw Error("The history's record of a step is damaged");
}

ChangeSetReader::ChangeSetReader(Connection& connection, sqlite3_changeset_iter* change)
    : connection_(connection), iter_(change)
{
    // A borrowed iterator already stands on its change, so it is read at once; owned_ stays false
    // and the destructor leaves it alone.
    readCurrent();
}

ChangeSetReader::~ChangeSetReader()
{
    if (owned_) sqlite3changeset_finalize(iter_);
}

bool ChangeSetReader::next()
{
    // Both the end of the set and an error end the walk with false.
    if (sqlite3changeset_next(iter_) != SQLITE_ROW) return false;
    readCurrent();
    return true;
}

void ChangeSetReader::readCurrent()
{
    const char* table = nullptr;
    int op = 0, indirect = 0;
    sqlite3changeset_op(iter_, &table, &columnCount_, &op, &indirect);
    // A change set holds each table's changes together: its columns are looked up once.
    if (!current_ || table_ != (table ? table : "")) {
        table_ = table ? table : "";
        current_ = &connection_.tableColumns().of(table_);
    }
    // An update maps to Changed.
    operation_ = op == SQLITE_INSERT   ? Operation::Added
                 : op == SQLITE_DELETE ? Operation::Deleted
                                       : Operation::Changed;
    unsigned char* primaryKey = nullptr;
    int count = 0;
    sqlite3changeset_pk(iter_, &primaryKey, &count);
    // The first column flagged as key is taken: flags {1,0,0} give column 0.
    keyColumn_ = -1;
    for (int c = 0; c < count && keyColumn_ < 0; ++c)
        if (primaryKey[c]) keyColumn_ = c;
    // An insert has no old record, so its key comes from the new one; the others read the old. A
    // row 7 inserted gives key 7; a key that is not an integer gives 0.
    const Cell key = keyColumn_ < 0                   ? Cell{}
                     : operation_ == Operation::Added ? after(keyColumn_)
                                                      : before(keyColumn_);
    const auto* number = std::get_if<std::int64_t>(&key);
    key_ = number ? *number : 0;
}

const std::string& ChangeSetReader::columnName(int column) const
{
    static const std::string none;
    const auto c = static_cast<std::size_t>(column);
    return c < current_->names.size() ? current_->names[c] : none;
}

const std::string& ChangeSetReader::columnType(int column) const
{
    static const std::string none;
    const auto c = static_cast<std::size_t>(column);
    return c < current_->types.size() ? current_->types[c] : none;
}

std::optional<int> ChangeSetReader::findColumn(std::string_view name) const
{
    for (std::size_t c = 0; c < current_->names.size(); ++c)
        if (sameName(current_->names[c], name)) return static_cast<int>(c);
    return std::nullopt;
}

bool ChangeSetReader::changed(int column) const
{
    // For an update the new record holds only the columns it changed.
    if (operation_ != Operation::Changed) return true;
    sqlite3_value* value = nullptr;
    return sqlite3changeset_new(iter_, column, &value) == SQLITE_OK && value;
}

Cell ChangeSetReader::before(int column) const
{
    return operation_ == Operation::Added ? Cell{} : valueIn(sqlite3changeset_old, iter_, column);
}

Cell ChangeSetReader::after(int column) const
{
    return operation_ == Operation::Deleted ? Cell{} : valueIn(sqlite3changeset_new, iter_, column);
}

Cell ChangeSetReader::now(std::string_view columnName) const
{
    if (keyColumn_ < 0) return {};
    // Every name is quoted and the key column is named as the file names it now.
    Query query(connection_, "SELECT " + quotedIdentifier(columnName) + " FROM " +
                                 quotedIdentifier(table_) + " WHERE " +
                                 quotedIdentifier(this->columnName(keyColumn_)) + " = ?1");
    query.bind(1, Cell{key_});
    // No row left under that number gives an empty cell.
    return query.step() ? query.cell(0) : Cell{};
}

} // namespace store
