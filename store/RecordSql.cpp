/*
 * Builds the SQL text that a dataset uses to read and write the records of one table or query.
 * reset quotes the source and field names, fixes the select texts and empties every cache. The
 * update, overwrite, remove, holds and insert texts are built on the first request for a list of
 * field indexes, then returned from a map keyed by that list. Placeholders are positional, so
 * callers bind in the order the text names them.
 */
#include "store/RecordSql.h"

#include "store/Names.h"

namespace store {

void RecordSql::reset(const std::string& source, bool isTable,
                      const std::vector<std::string>& fieldNames,
                      const std::vector<std::string>& selectedColumns)
{
    // Must run before any of the builders below. The caches are emptied because field indexes now
    // refer to the new names.
    table_ = quotedIdentifier(source);
    quoted_.clear();
    quoted_.reserve(fieldNames.size());
    for (const std::string& n : fieldNames)
        quoted_.push_back(quotedIdentifier(n));
    update_.clear();
    overwrite_.clear();
    remove_.clear();
    holds_.clear();
    insert_.clear();

    // The row's number first for a table, then the stored fields.
    std::string columns = isTable ? "rowid" : "";
    for (const std::string& column : selectedColumns)
        columns += (columns.empty() ? "" : ", ") + quotedIdentifier(column);
    // With no columns selected, SELECT 1 keeps the statement valid.
    if (columns.empty()) columns = "1";
    select_ = "SELECT " + columns + " FROM " + table_;
    selectRow_ = select_ + " WHERE rowid = ?1";
    rowExists_ = "SELECT 1 FROM " + table_ + " WHERE rowid = ?1";
}

const std::string& RecordSql::name(int field) const
{
    // at() throws std::out_of_range for a field index outside the names given to reset.
    return quoted_.at(static_cast<std::size_t>(field));
}

// IS rather than =, so a NULL read matches a NULL still held. The row qualifies only while every
// compared field is unchanged.
std::string RecordSql::heldAsRead(const std::vector<int>& compared) const
{
    std::string where = "rowid = ?";
    for (int f : compared)
        where += " AND " + name(f) + " IS ?";
    return where;
}

std::string RecordSql::setting(const std::vector<int>& written) const
{
    std::string set;
    for (int f : written)
        set += (set.empty() ? "" : ", ") + name(f) + " = ?";
    return "UPDATE " + table_ + " SET " + set + " WHERE ";
}

const std::string& RecordSql::update(const std::vector<int>& written)
{
    // try_emplace adds an empty text on the first request, and fresh is true only then. Example:
    // written fields A and B give "UPDATE t SET A = ?, B = ? WHERE rowid = ? AND A IS ? AND B IS
    // ?". The new values are bound first, then the rowid, then the values that were read.
    auto [it, fresh] = update_.try_emplace(written);
    if (fresh) it->second = setting(written) + heldAsRead(written);
    return it->second;
}

const std::string& RecordSql::overwrite(const std::vector<int>& written)
{
    auto [it, fresh] = overwrite_.try_emplace(written);
    // This is update without the comparison: the row is written whatever it holds now.
    if (fresh) it->second = setting(written) + "rowid = ?";
    return it->second;
}

const std::string& RecordSql::remove(const std::vector<int>& compared)
{
    auto [it, fresh] = remove_.try_emplace(compared);
    if (fresh) it->second = "DELETE FROM " + table_ + " WHERE " + heldAsRead(compared);
    return it->second;
}

const std::string& RecordSql::holds(const std::vector<int>& compared)
{
    auto [it, fresh] = holds_.try_emplace(compared);
    if (fresh) it->second = "SELECT 1 FROM " + table_ + " WHERE " + heldAsRead(compared);
    return it->second;
}

const std::string& RecordSql::insert(const std::vector<int>& written)
{
    auto [it, fresh] = insert_.try_emplace(written);
    if (fresh) {
        std::string names, marks;
        for (int f : written) {
            if (!names.empty()) {
                names += ", ";
                marks += ", ";
            }
            names += name(f);
            marks += "?";
        }
        // With no fields written, the row takes every column's default.
        it->second = names.empty()
                         ? "INSERT INTO " + table_ + " DEFAULT VALUES"
                         : "INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")";
    }
    return it->second;
}

} // namespace store
