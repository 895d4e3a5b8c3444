#include "store/TableColumns.h"

#include "store/Connection.h"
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
    Query query(connection_,
                "SELECT name, type, pk, hidden FROM pragma_table_xinfo(?1) ORDER BY cid");
    query.bind(1, table);
    while (query.step()) {
        columns.keyed = columns.keyed || query.integer(2) > 0;
        columns.computed = columns.computed || query.integer(3) > 1;
        if (query.integer(3) > 1) continue;
        columns.names.push_back(query.text(0));
        columns.types.push_back(query.text(1));
    }
    return tables_.emplace(std::string(table), std::move(columns)).first->second;
}

} // namespace store
