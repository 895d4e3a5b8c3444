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
    const char bytes[9] = {static_cast<char>(kind),        static_cast<char>(value >> 56),
                           static_cast<char>(value >> 48), static_cast<char>(value >> 40),
                           static_cast<char>(value >> 32), static_cast<char>(value >> 24),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                           static_cast<char>(value)};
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
    open_.push_back({&kept, rowid, std::move(columns)});
}

void KnownUpdates::commit()
{
    // Room for them all at once: a rest posts thousands.
    for (const Table* last = nullptr; const Update& update : open_)
        if (update.table != last) {
            last = update.table;
            update.table->updates.reserve(update.table->updates.size() + open_.size());
            update.table->nextOfRow.reserve(update.table->nextOfRow.size() + open_.size());
            update.table->lastOfRow.reserve(update.table->lastOfRow.size() + open_.size());
        }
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
    Table& table = *update.table;
    const std::size_t at = table.updates.size();
    const auto [last, first] = table.lastOfRow.try_emplace(update.rowid, at);
    if (first)
        table.firstOfRow.push_back(at);
    else
        table.nextOfRow[std::exchange(last->second, at)] = at;
    table.updates.push_back(std::move(update));
    table.nextOfRow.push_back(std::string::npos);
}

std::string KnownUpdates::take(bool& unkept)
{
    commit();
    unkept = std::exchange(unkept_, false);
    std::string changes;
    for (auto& [name, table] : kept_) {
        const auto width = static_cast<int>(table.keys.size());
        std::string rows;
        rows.reserve(table.firstOfRow.size() * static_cast<std::size_t>(2 * width + 64));
        // Per column of the row: what it held before its first update, and what its last gave.
        std::vector<const std::string*> before(static_cast<std::size_t>(width)),
            after(static_cast<std::size_t>(width));
        for (const std::size_t first : table.firstOfRow) {
            std::fill(before.begin(), before.end(), nullptr);
            std::fill(after.begin(), after.end(), nullptr);
            // Columns past the table's as it was first told (its columns changed since).
            std::vector<const Column*> past;
            for (std::size_t u = first; u != std::string::npos; u = table.nextOfRow[u])
                for (const Column& column : table.updates[u].columns) {
                    if (column.place < 0 || column.place >= width) {
                        past.push_back(&column);
                        continue;
                    }
                    const auto place = static_cast<std::size_t>(column.place);
                    if (!before[place]) before[place] = &column.before;
                    after[place] = &column.after;
                }
            // A column given back what it held is no change, as the engine finds.
            bool changed = false;
            for (std::size_t place = 0; place < before.size(); ++place)
                if (before[place] && *before[place] == *after[place])
                    before[place] = after[place] = nullptr;
                else
                    changed = changed || before[place];
            bool outside = false;
            for (const Column* column : past) {
                const auto same = [&](const Column* c) { return c->place == column->place; };
                const Column* last = *std::find_if(past.rbegin(), past.rend(), same);
                if (*std::find_if(past.begin(), past.end(), same) == column &&
                    column->before != last->after)
                    outside = true;
            }
            changed = changed || outside;
            if (!changed) continue;
            if (outside || table.rowidColumn >= width) {
                unkept = true;
                continue;
            }
            const std::int64_t rowid = table.updates[first].rowid;
            rows += static_cast<char>(SQLITE_UPDATE);
            rows += '\0'; // made directly, not by a trigger or a foreign key's action
            // What the row held, by its number and in each column changed; then what each holds.
            for (const auto* values : {&before, &after})
                for (int place = 0; place < width; ++place) {
                    if (const std::string* value = (*values)[static_cast<std::size_t>(place)])
                        rows += *value;
                    else if (values == &before && place == table.rowidColumn)
                        putNumber(rows, SQLITE_INTEGER, static_cast<std::uint64_t>(rowid));
                    else
                        rows += '\0'; // not part of the change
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
