#include "store/KnownUpdates.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <utility>

namespace store {

namespace {

// The engine's variable-length integer: seven bits a byte, the highest first, the ninth byte
// whole.
void putVarint(std::string& out, std::uint64_t value)
{
    unsigned char bytes[10];
    if (value & (std::uint64_t{0xff000000} << 32)) {
        bytes[8] = static_cast<unsigned char>(value);
        value >>= 8;
        for (int i = 7; i >= 0; --i) {
            bytes[i] = static_cast<unsigned char>((value & 0x7f) | 0x80);
            value >>= 7;
        }
        out.append(reinterpret_cast<const char*>(bytes), 9);
        return;
    }
    int count = 0;
    do {
        bytes[count++] = static_cast<unsigned char>((value & 0x7f) | 0x80);
        value >>= 7;
    } while (value != 0);
    bytes[0] &= 0x7f;
    for (int i = count - 1; i >= 0; --i)
        out += static_cast<char>(bytes[i]);
}

// A number of eight bytes after its kind, the highest byte first.
void putNumber(std::string& out, int kind, std::uint64_t value)
{
    char bytes[9];
    bytes[0] = static_cast<char>(kind);
    for (int i = 8; i >= 1; --i, value >>= 8)
        bytes[i] = static_cast<char>(value & 0xff);
    out.append(bytes, 9);
}

// A value given by its kind and the part of it that kind uses.
std::string writtenParts(int kind, std::int64_t integer, double real, std::string_view bytes)
{
    std::string out;
    switch (kind) {
    case SQLITE_INTEGER:
        putNumber(out, SQLITE_INTEGER, static_cast<std::uint64_t>(integer));
        break;
    case SQLITE_FLOAT:
        putNumber(out, SQLITE_FLOAT, std::bit_cast<std::uint64_t>(real));
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        out += static_cast<char>(kind);
        putVarint(out, bytes.size());
        out += bytes;
        break;
    default:
        out += static_cast<char>(SQLITE_NULL);
    }
    return out;
}

} // namespace

std::string KnownUpdates::written(const Bound& value)
{
    return writtenParts(value.kind, value.integer, value.real, value.bytes);
}

std::string KnownUpdates::written(const StoredValue& value)
{
    return writtenParts(value.kind, value.integer, value.real, value.bytes);
}

void KnownUpdates::add(const TableColumns::Table& table, std::int64_t rowid,
                       std::vector<Column> columns)
{
    const auto [at, added] = kept_.try_emplace(table.name);
    Table& kept = at->second;
    if (added) {
        kept.keys = table.keys;
        kept.rowidColumn = table.rowidColumn;
    }
    // The table's columns changed between two updates of it: no one change set holds both.
    unkept_ = unkept_ || kept.keys != table.keys || kept.rowidColumn != table.rowidColumn;
    open_.push_back({table.name, rowid, std::move(columns)});
}

void KnownUpdates::commit()
{
    for (Update& update : open_)
        keep(update);
    open_.clear();
}

void KnownUpdates::rollBack()
{
    open_.clear();
}

void KnownUpdates::clear()
{
    open_.clear();
    kept_.clear();
    unkept_ = false;
}

void KnownUpdates::keep(Update& update)
{
    Table& table = kept_.find(update.table)->second;
    const auto [at, first] = table.rowAt.try_emplace(update.rowid, table.rows.size());
    if (first) {
        table.rows.push_back(std::move(update));
        return;
    }
    // Each column holds what it held first, and what it was given last.
    std::vector<Column>& columns = table.rows[at->second].columns;
    columns.reserve(columns.size() + update.columns.size());
    for (Column& column : update.columns) {
        const auto same = std::find_if(columns.begin(), columns.end(),
                                       [&](const Column& c) { return c.place == column.place; });
        if (same == columns.end())
            columns.push_back(std::move(column));
        else
            same->after = std::move(column.after);
    }
}

std::string KnownUpdates::take(bool& unkept)
{
    commit();
    unkept = std::exchange(unkept_, false);
    std::string changes;
    for (auto& [name, table] : kept_) {
        const auto width = static_cast<int>(table.keys.size());
        std::string rows;
        rows.reserve(table.rows.size() * static_cast<std::size_t>(2 * width + 64));
        for (Update& row : table.rows) {
            // A column given back what it held is no change, as the engine finds.
            std::vector<const Column*> columns;
            columns.reserve(row.columns.size());
            for (const Column& column : row.columns)
                if (column.before != column.after) columns.push_back(&column);
            if (columns.empty()) continue;
            std::sort(columns.begin(), columns.end(),
                      [](const Column* a, const Column* b) { return a->place < b->place; });
            if (columns.back()->place >= width || table.rowidColumn >= width) {
                unkept = true;
                continue;
            }
            rows += static_cast<char>(SQLITE_UPDATE);
            rows += '\0'; // made directly, not by a trigger or a foreign key's action
            // What the row held, by its number and in each column changed; then what each holds.
            for (const bool after : {false, true}) {
                auto next = columns.begin();
                for (int place = 0; place < width; ++place) {
                    if (next != columns.end() && (*next)->place == place)
                        rows += after ? (*next)->after : (*next)->before, ++next;
                    else if (!after && place == table.rowidColumn)
                        putNumber(rows, SQLITE_INTEGER, static_cast<std::uint64_t>(row.rowid));
                    else
                        rows += '\0'; // not part of the change
                }
            }
        }
        if (rows.empty()) continue;
        changes += 'T';
        putVarint(changes, static_cast<std::uint64_t>(width));
        for (const int key : table.keys)
            changes += static_cast<char>(key);
        changes += name;
        changes += '\0';
        changes += rows;
    }
    kept_.clear();
    return changes;
}

} // namespace store
