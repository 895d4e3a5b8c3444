#include "store/StoredAsBound.h"

#include "store/Connection.h"
#include "store/Error.h"
#include "store/Names.h"
#include "store/Query.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace store {

namespace {

// Runs a query of one text result over the table's name; empty when it gives no row.
std::string oneText(Connection& connection, const std::string& sql, const std::string& table)
{
    Query query(connection, sql);
    return query.bind(1, std::string_view(table)).step() ? query.text(0) : std::string();
}

} // namespace

void StoredAsBound::reset(std::string table, std::vector<std::string> columnOfField)
{
    table_ = std::move(table);
    columnOfField_ = std::move(columnOfField);
    version_.reset();
    plain_ = false;
    affinities_.assign(columnOfField_.size(), Affinity::Blob);
    places_.assign(columnOfField_.size(), -1);
    fieldsAt_.clear();
}

StoredAsBound::Affinity StoredAsBound::affinityOf(std::string type)
{
    // The engine's own rules, in their order.
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto has = [&type](const char* word) { return type.find(word) != std::string::npos; };
    if (has("INT")) return Affinity::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
    if (has("BLOB") || type.empty()) return Affinity::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
    return Affinity::Numeric;
}

void StoredAsBound::refresh(Connection& connection)
{
    const int version = connection.schemaVersion();
    if (version_ == version) return;
    try {
        read(connection);
        version_ = version;
    }
    catch (const Error&) {
        // A schema that cannot be read makes no promise: every post reads its row back.
        plain_ = false;
        places_.assign(columnOfField_.size(), -1);
        fieldsAt_.clear();
    }
}

void StoredAsBound::read(Connection& connection)
{
    const std::size_t fields = columnOfField_.size();
    affinities_.assign(fields, Affinity::Blob);
    places_.assign(fields, -1);
    fieldsAt_.clear();

    const std::string definition = oneText(
        connection,
        "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE", table_);
    const std::string trigger =
        oneText(connection,
                "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE "
                "NOCASE UNION ALL SELECT name FROM sqlite_temp_schema WHERE type = 'trigger' AND "
                "tbl_name = ?1 COLLATE NOCASE",
                table_);
    const std::string computed =
        oneText(connection, "SELECT name FROM pragma_table_xinfo(?1) WHERE hidden != 0", table_);
    const std::string foreignKeys = oneText(connection, "PRAGMA foreign_keys", table_);
    std::string upper = definition;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A constraint kept by replacing (ON CONFLICT REPLACE) deletes the other rows an update
    // meets, or writes a default in place of what was bound; any word REPLACE in the
    // definition is taken for one.
    plain_ = !definition.empty() && upper.substr(0, 32).find("VIRTUAL") == std::string::npos &&
             upper.find("REPLACE") == std::string::npos && trigger.empty() && computed.empty() &&
             foreignKeys == "0";
    utf8_ = oneText(connection, "PRAGMA encoding", table_) == "UTF-8";

    Query columns(connection, "SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
    columns.bind(1, std::string_view(table_));
    int place = 0;
    while (columns.step()) {
        const std::string name = columns.text(0);
        fieldsAt_.push_back(-1);
        for (std::size_t f = 0; f < fields; ++f)
            if (!columnOfField_[f].empty() && sameName(columnOfField_[f], name)) {
                places_[f] = place;
                affinities_[f] = affinityOf(columns.text(1));
                fieldsAt_.back() = static_cast<int>(f);
            }
        ++place;
    }
}

bool StoredAsBound::keeps(int field, FieldType type, const CompactValue& value) const
{
    const auto f = static_cast<std::size_t>(field);
    if (f >= places_.size() || places_[f] < 0) return false;
    const Affinity affinity = affinities_[f];
    // A whole number is bound as an integer, which a column of these affinities keeps.
    const bool keepsIntegers = affinity == Affinity::Integer || affinity == Affinity::Numeric ||
                               affinity == Affinity::Blob;
    switch (value.type()) {
    case ValueType::Null:
        return true;
    case ValueType::Integer:
        return type == FieldType::Integer && keepsIntegers;
    case ValueType::Boolean:
        return type == FieldType::Boolean && keepsIntegers;
    case ValueType::Decimal:
        return type == FieldType::Decimal && value.decimal().isWhole() && keepsIntegers;
    case ValueType::String:
        // A text column keeps a text as it is, in a file that stores texts as they are bound.
        return type == FieldType::String && utf8_ &&
               (affinity == Affinity::Text || affinity == Affinity::Blob);
    case ValueType::Float:
        // A real number may come back as another (an integral one is kept as an integer, a
        // number not a number as nothing): it is read back.
        return false;
    }
    return false;
}

int StoredAsBound::tableColumn(int field) const
{
    const auto f = static_cast<std::size_t>(field);
    return f < places_.size() ? places_[f] : -1;
}

int StoredAsBound::fieldAt(int column) const
{
    const auto c = static_cast<std::size_t>(column);
    return c < fieldsAt_.size() ? fieldsAt_[c] : -1;
}

} // namespace store
