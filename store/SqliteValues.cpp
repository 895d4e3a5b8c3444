/*
 * Converts between the program's values and the engine's. boundAs maps a Value or CompactValue
 * onto a Bound (booleans as 0 and 1, whole decimals as integers, other decimals as reals), and
 * bindParts binds any kind with the part it uses. readColumn and readCell turn a column into the
 * field type's value, falling back to the stored text when the number does not fit. storedUnless
 * compares a column with what its value would bind as, so a record keeps the exact stored content
 * only where binding back would differ. The Cell functions carry stored content exactly, with a
 * BLOB kept apart from text.
 */
#include "store/SqliteValues.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace store {

namespace {

// What is stored, as a text: numbers in the engine's own digits, a BLOB as its hexadecimal
// literal.
std::string storedText(sqlite3_stmt* stmt, int col)
{
    // Each byte becomes two uppercase hexadecimal digits, high half first, so the bytes 0x0A and
    // 0xFF give "X'0AFF'".
    if (sqlite3_column_type(stmt, col) == SQLITE_BLOB) {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, col));
        const int size = sqlite3_column_bytes(stmt, col);
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "X'";
        for (int i = 0; i < size; ++i) {
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        return text + "'";
    }
    // For any other kind the engine gives its own text form; column_bytes is called after
    // column_text so that the length is that text's, and a NULL gives an empty text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}

// Copies the column's kind and only the part that kind uses; text and blob bytes are taken with
// their length, so a zero byte inside them survives.
StoredValue storedOf(sqlite3_stmt* stmt, int col)
{
    StoredValue s;
    s.kind = sqlite3_column_type(stmt, col);
    if (s.kind == SQLITE_INTEGER) s.integer = sqlite3_column_int64(stmt, col);
    if (s.kind == SQLITE_FLOAT) s.real = sqlite3_column_double(stmt, col);
    if (s.kind == SQLITE_TEXT || s.kind == SQLITE_BLOB) {
        const auto* bytes = static_cast<const char*>(
            s.kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, col))
                                  : sqlite3_column_blob(stmt, col));
        s.bytes.assign(bytes ? bytes : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
    }
    return s;
}

// The kind starts as SQLITE_NULL, so a null value, or any type the switch does not name, binds as
// NULL.
template <class V> Bound boundAs(const V& value)
{
    Bound b;
    b.kind = SQLITE_NULL;
    switch (value.type()) {
    case ValueType::Null:
        break;
    case ValueType::Integer:
        b.kind = SQLITE_INTEGER;
        b.integer = value.integer();
        break;
    case ValueType::Boolean:
        b.kind = SQLITE_INTEGER;
        b.integer = value.boolean() ? 1 : 0;
        break;
    case ValueType::Float:
        b.kind = SQLITE_FLOAT;
        b.real = value.floating();
        break;
    case ValueType::Decimal:
        if (value.decimal().isWhole()) {
            b.kind = SQLITE_INTEGER;
            b.integer = value.decimal().wholePart();
        }
        else {
            b.kind = SQLITE_FLOAT;
            b.real = value.decimal().toDouble();
        }
        break;
    case ValueType::String:
        b.kind = SQLITE_TEXT;
        b.bytes = value.text();
        break;
    }
    return b;
}

// Binds a value given by its kind and the part of it that kind uses.
void bindParts(sqlite3_stmt* stmt, int index, int kind, std::int64_t integer, double real,
               std::string_view bytes)
{
    const int size = static_cast<int>(bytes.size());
    switch (kind) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(stmt, index, integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(stmt, index, real);
        break;
    case SQLITE_TEXT:
        // SQLITE_TRANSIENT makes the engine copy the bytes during the call, so the view's source
        // need not outlive the bind.
        sqlite3_bind_text(stmt, index, bytes.data(), size, SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(stmt, index, bytes.data(), size, SQLITE_TRANSIENT);
        break;
    // Every other kind, SQLITE_NULL included, binds NULL.
    default:
        sqlite3_bind_null(stmt, index);
    }
}

void bindBound(sqlite3_stmt* stmt, int index, const Bound& b)
{
    bindParts(stmt, index, b.kind, b.integer, b.real, b.bytes);
}

// The column matches only when its kind equals the bound kind and, for that kind, its number or
// text is equal. A stored 2 in a boolean field reads as true, which binds as 1, so the 2 is
// returned. A BLOB never matches, because boundAs never gives that kind, so its bytes are always
// returned. A NULL column against a null value matches with nothing further to compare.
template <class V>
std::optional<StoredValue> storedUnless(sqlite3_stmt* stmt, int col, const V& value)
{
    const Bound bound = boundAs(value);
    const int kind = sqlite3_column_type(stmt, col);
    bool same = kind == bound.kind;
    if (same && kind == SQLITE_INTEGER) same = sqlite3_column_int64(stmt, col) == bound.integer;
    if (same && kind == SQLITE_FLOAT) same = sqlite3_column_double(stmt, col) == bound.real;
    if (same && kind == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        same = std::string_view(text ? text : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) ==
               bound.bytes;
    }
    if (same) return std::nullopt;
    return storedOf(stmt, col);
}

} // namespace

Bound boundOf(const CompactValue& value)
{
    return boundAs(value);
}

void bindValue(sqlite3_stmt* stmt, int index, const Value& value)
{
    bindBound(stmt, index, boundAs(value));
}

void bindValue(sqlite3_stmt* stmt, int index, const CompactValue& value)
{
    bindBound(stmt, index, boundAs(value));
}

void bindValue(sqlite3_stmt* stmt, int index, const Bound& value)
{
    bindBound(stmt, index, value);
}

std::optional<StoredValue> storedUnlessSame(sqlite3_stmt* stmt, int col, const Value& value)
{
    return storedUnless(stmt, col, value);
}

std::optional<StoredValue> storedUnlessSame(sqlite3_stmt* stmt, int col, const CompactValue& value)
{
    return storedUnless(stmt, col, value);
}

namespace {

// Picks the Cell alternative for the kind; a BLOB is wrapped in Blob so it stays distinct from a
// text with the same bytes, and any other kind gives monostate.
Cell cellOfParts(int kind, std::int64_t integer, double real, std::string_view bytes)
{
    switch (kind) {
    case SQLITE_INTEGER:
        return integer;
    case SQLITE_FLOAT:
        return real;
    case SQLITE_TEXT:
        return std::string(bytes);
    case SQLITE_BLOB:
        return Blob{std::string(bytes)};
    default:
        return std::monostate{};
    }
}

} // namespace

// The stored form a value takes once bound: a boolean false becomes the integer 0, and a decimal
// 3.00 becomes the integer 3.
Cell cellAsBound(const CompactValue& value)
{
    const Bound b = boundAs(value);
    return cellOfParts(b.kind, b.integer, b.real, b.bytes);
}

Cell cellOf(const StoredValue& stored)
{
    return cellOfParts(stored.kind, stored.integer, stored.real, stored.bytes);
}

// Integers and reals are read directly. Text and blob come through their data pointer, and a null
// pointer gives an empty view of length 0. A NULL also takes the blob branch and ends as monostate
// in cellOfParts.
Cell cellOf(sqlite3_value* value)
{
    const int kind = sqlite3_value_type(value);
    if (kind == SQLITE_INTEGER) return std::int64_t{sqlite3_value_int64(value)};
    if (kind == SQLITE_FLOAT) return sqlite3_value_double(value);
    const char* data = kind == SQLITE_TEXT
                           ? reinterpret_cast<const char*>(sqlite3_value_text(value))
                           : static_cast<const char*>(sqlite3_value_blob(value));
    return cellOfParts(
        kind, 0, 0,
        std::string_view(data ? data : "",
                         data ? static_cast<std::size_t>(sqlite3_value_bytes(value)) : 0));
}

// The statement-column form of cellOf; NULL returns before any bytes are fetched.
Cell columnCell(sqlite3_stmt* stmt, int column)
{
    const int kind = sqlite3_column_type(stmt, column);
    if (kind == SQLITE_INTEGER) return std::int64_t{sqlite3_column_int64(stmt, column)};
    if (kind == SQLITE_FLOAT) return sqlite3_column_double(stmt, column);
    if (kind == SQLITE_NULL) return std::monostate{};
    const auto* bytes = static_cast<const char*>(
        kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                            : sqlite3_column_blob(stmt, column));
    return cellOfParts(
        kind, 0, 0,
        std::string_view(bytes ? bytes : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
}

// The inverse of columnCell: each alternative binds with its own kind, so a cell read from a
// column binds back to the same stored content.
void bindCell(sqlite3_stmt* stmt, int index, const Cell& cell)
{
    if (const auto* i = std::get_if<std::int64_t>(&cell))
        bindParts(stmt, index, SQLITE_INTEGER, *i, 0, {});
    else if (const auto* d = std::get_if<double>(&cell))
        bindParts(stmt, index, SQLITE_FLOAT, 0, *d, {});
    else if (const auto* s = std::get_if<std::string>(&cell))
        bindParts(stmt, index, SQLITE_TEXT, 0, 0, *s);
    else if (const auto* b = std::get_if<Blob>(&cell))
        bindParts(stmt, index, SQLITE_BLOB, 0, 0, b->bytes);
    else
        bindParts(stmt, index, SQLITE_NULL, 0, 0, {});
}

void bindStored(sqlite3_stmt* stmt, int index, const StoredValue& stored)
{
    bindParts(stmt, index, stored.kind, stored.integer, stored.real, stored.bytes);
}

// A NULL gives a null Value for every field type. An Integer field converts only a stored integer
// within 32 bits; 4294967303, a real or a text come back as the stored text. A Boolean field maps
// a stored integer or real to whether it is nonzero, and a Float field takes whatever double the
// engine converts to.
Value readColumn(sqlite3_stmt* stmt, int col, FieldType type)
{
    const int kind = sqlite3_column_type(stmt, col);
    if (kind == SQLITE_NULL) return {};
    switch (type) {
    case FieldType::Integer:
        if (kind == SQLITE_INTEGER) {
            const std::int64_t v = sqlite3_column_int64(stmt, col);
            if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<std::int32_t>(v);
        }
        return storedText(stmt, col);
    case FieldType::Boolean:
        if (kind == SQLITE_INTEGER) return sqlite3_column_int64(stmt, col) != 0;
        if (kind == SQLITE_FLOAT) return sqlite3_column_double(stmt, col) != 0;
        return storedText(stmt, col);
    case FieldType::Float:
        return sqlite3_column_double(stmt, col);
    case FieldType::Decimal: {
        std::optional<Decimal> d;
        if (kind == SQLITE_INTEGER) {
            const std::int64_t v = sqlite3_column_int64(stmt, col);
            // Only integers within INT64_MAX / Decimal::scale on either side go through
            // fromInteger; larger ones, like reals, take the double path below.
            if (v <= INT64_MAX / Decimal::scale && v >= INT64_MIN / Decimal::scale)
                d = Decimal::fromInteger(v);
        }
        else if (kind == SQLITE_TEXT) {
            // A text that does not parse leaves d empty and also falls to the engine's double; if
            // fromDouble gives nothing too, the result is a null Value.
            d = Decimal::parse(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)));
        }
        if (!d) d = Decimal::fromDouble(sqlite3_column_double(stmt, col));
        return d ? Value(*d) : Value();
    }
    case FieldType::String: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
    }
    }
    return {};
}

CompactValue readCell(sqlite3_stmt* stmt, int col, FieldType type)
{
    // A text field takes the engine's text straight into the cell.
    if (type == FieldType::String && sqlite3_column_type(stmt, col) != SQLITE_NULL) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return CompactValue::ofText(std::string_view(
            text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))));
    }
    return CompactValue(readColumn(stmt, col, type));
}

// Returns early, leaving asStored untouched, when the stored kind is the field's own and binds
// back unchanged. This covers an integer within 32 bits for Integer, 0 or 1 for Boolean, an
// integer in range for Decimal, a real for Float and a text for String. Every other case takes the
// full read and comparison at the end.
CompactValue readCell(sqlite3_stmt* stmt, int col, FieldType type,
                      std::optional<StoredValue>& asStored)
{
    // What nearly every column holds: a value of its field's own kind, which binds back as
    // stored. Read at once, with no comparison, through the column's value (the cheaper calls
    // of the engine).
    sqlite3_value* v = sqlite3_column_value(stmt, col);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const std::int64_t i = sqlite3_value_int64(v);
        if (type == FieldType::Integer && i >= INT32_MIN && i <= INT32_MAX)
            return CompactValue(Value(static_cast<std::int32_t>(i)));
        // Only 0 and 1 qualify: a stored 2 reads as true but would bind back as 1, so it takes the
        // slow path and its 2 is kept in asStored.
        if (type == FieldType::Boolean && (i == 0 || i == 1)) return CompactValue(Value(i != 0));
        if (type == FieldType::Decimal && i <= INT64_MAX / Decimal::scale &&
            i >= INT64_MIN / Decimal::scale)
            return CompactValue(Value(Decimal::fromInteger(i)));
        break;
    }
    case SQLITE_FLOAT:
        // A real in an Integer field falls through and comes back as its stored text, with the
        // real kept in asStored.
        if (type == FieldType::Float) return CompactValue(Value(sqlite3_value_double(v)));
        break;
    case SQLITE_TEXT:
        if (type == FieldType::String) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return CompactValue::ofText(std::string_view(
                text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
        }
        break;
    default:
        break;
    }
    // The slow path is the two-call form: readCell for the value, then storedUnlessSame to decide
    // whether the stored content must be kept.
    CompactValue cell = readCell(stmt, col, type);
    asStored = storedUnlessSame(stmt, col, cell);
    return cell;
}

} // namespace store
