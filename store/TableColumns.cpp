/*
 * Builds and caches one Table per requested name. The whole cache is dropped whenever the
 * connection's schema version differs from the one it was filled under. The engine's table list
 * gives the stored spelling and whether the table keeps row numbers, and the extended column list
 * gives the columns in declared order.
 */
#include "store/TableColumns.h"

#include "store/Connection.h"
#include "store/Error.h"
#include "store/Names.h"
#include "store/Query.h"

namespace store {

const TableColumns::Table& TableColumns::of(std::string_view table)
{
    if (const int schema = connection_.schemaVersion(); schema != schema_) {
        tables_.clear();
        schema_ = schema;
    }
    if (const auto known = tables_.find(table); known != tables_.end()) return known->second;
    Table columns;
    columns.name = std::string(table);
    bool rowids = false;
    try {
        Query named(connection_, "SELECT name, wr FROM pragma_table_list WHERE schema = 'main' "
                                 "AND type = 'table' AND name = ?1 COLLATE NOCASE");
        if (named.bind(1, table).step()) {
            columns.name = named.text(0);
            // wr is the WITHOUT ROWID flag, so 0 means the table keeps row numbers.
            rowids = named.integer(1) == 0;
        }
    }
    catch (const Error&) {
        // An engine older than its list of tables: no column is taken for the row's number.
    }
    Query query(connection_,
                "SELECT name, type, pk, hidden FROM pragma_table_xinfo(?1) ORDER BY cid");
    query.bind(1, table);
    int keyColumns = 0, integerKey = -1;
    while (query.step()) {
        columns.keyed = columns.keyed || query.integer(2) > 0;
        // A hidden value above 1 marks a generated column. It sets computed and counts toward
        // keyed, but is left out of the lists and of keyColumns.
        columns.computed = columns.computed || query.integer(3) > 1;
        if (query.integer(3) > 1) continue;
        const int key = static_cast<int>(query.integer(2));
        keyColumns += key > 0;
        if (key > 0 && sameName(query.text(1), "INTEGER"))
            integerKey = static_cast<int>(columns.names.size());
        columns.names.push_back(query.text(0));
        columns.types.push_back(query.text(1));
        columns.keys.push_back(key);
    }
    // Only a rowid table whose key is one column declared INTEGER gets rowidColumn. A composite
    // key, a WITHOUT ROWID table or another type leaves -1.
    if (rowids && keyColumns == 1) columns.rowidColumn = integerKey;
    return tables_.emplace(std::string(table), std::move(columns)).first->second;
}

} // namespace store
