#pragma once

#include "store/Cell.h"
#include "store/CompactValue.h"
#include "store/FieldDef.h"
#include "store/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;
struct sqlite3_value;

namespace store {

// Binds a value as the engine stores it: booleans as 0 and 1, whole decimals as integers.
void bindValue(sqlite3_stmt* stmt, int index, const Value& value);
void bindValue(sqlite3_stmt* stmt, int index, const CompactValue& value);

// How bindValue gives the engine a value: its kind (SQLITE_INTEGER, SQLITE_FLOAT,
// SQLITE_TEXT or SQLITE_NULL) and the part of it that kind uses, the text seen in place.
struct Bound {
    int kind = 0;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes;
};
Bound boundOf(const CompactValue& value);
// Binds a value given as it binds (a post that binds a value and tells it too makes it once).
void bindValue(sqlite3_stmt* stmt, int index, const Bound& value);

// Reads a result column into a value of the field's type, as the field holds it. A stored
// value that does not fit the field (4294967303, 3.7 or a text in a 32-bit integer column) is
// never made into another number: it is given as the text of what is stored.
Value readColumn(sqlite3_stmt* stmt, int column, FieldType type);
// The same, straight into a snapshot's cell.
CompactValue readCell(sqlite3_stmt* stmt, int column, FieldType type);

// A column's content exactly as the engine stores it.
struct StoredValue {
    int kind = 0; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;
};

// What is stored in the column, when binding `value` (as read from it) would not give the
// same back; nothing when it would. A record keeps these, so that the check whether a row
// still holds what was read compares what is stored.
std::optional<StoredValue> storedUnlessSame(sqlite3_stmt* stmt, int column, const Value& value);
std::optional<StoredValue> storedUnlessSame(sqlite3_stmt* stmt, int column,
                                            const CompactValue& value);
void bindStored(sqlite3_stmt* stmt, int index, const StoredValue& stored);

// What the engine stores when given the value as bindValue binds it (into a column that keeps
// it as it is), and what a stored value is, as cells.
Cell cellAsBound(const CompactValue& value);

Cell cellOf(const StoredValue& stored);
// A value the engine hands over (a change set's, a row's column), exactly as it is.
Cell cellOf(sqlite3_value* value);

// A result column exactly as the engine stores it, and a cell bound back as it was stored.
Cell columnCell(sqlite3_stmt* stmt, int column);
void bindCell(sqlite3_stmt* stmt, int index, const Cell& cell);

// readCell and storedUnlessSame in one: the cell, and in `asStored` what is stored when the
// cell would not bind back to it (left alone otherwise).
CompactValue readCell(sqlite3_stmt* stmt, int column, FieldType type,
                      std::optional<StoredValue>& asStored);

} // namespace store
