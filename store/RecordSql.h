#pragma once

#include <map>
#include <string>
#include <vector>

namespace store {

// The SQL texts a dataset reads and writes its records with. Each text is made once per set of
// fields and kept, so that a walk over a thousand records builds none of them again.
class RecordSql {
public:
    // The source, whether it is a table (read with its row numbers), the name of every field by
    // its index, and the columns of the stored fields in the order they are selected.
    void reset(const std::string& source, bool isTable, const std::vector<std::string>& fieldNames,
               const std::vector<std::string>& selectedColumns);

    // "SELECT rowid, a, b FROM t": every stored field.
    const std::string& select() const { return select_; }
    // The same for one row: "... WHERE rowid = ?1".
    const std::string& selectRow() const { return selectRow_; }
    // "SELECT 1 FROM t WHERE rowid = ?1".
    const std::string& rowExists() const { return rowExists_; }

    // "UPDATE t SET a = ?, b = ? WHERE rowid = ? AND a IS ? AND b IS ?": the written fields,
    // then the row number and what those fields held when read.
    const std::string& update(const std::vector<int>& written);
    // "UPDATE t SET a = ?, b = ? WHERE rowid = ?": the same for a record known to hold what
    // was read.
    const std::string& overwrite(const std::vector<int>& written);
    // "DELETE FROM t WHERE rowid = ? AND a IS ? ...": the row number, then every given field.
    const std::string& remove(const std::vector<int>& compared);
    // "SELECT 1 FROM t WHERE rowid = ? AND a IS ? ...".
    const std::string& holds(const std::vector<int>& compared);
    // "INSERT INTO t (a, b) VALUES (?, ?)", or DEFAULT VALUES for no field.
    const std::string& insert(const std::vector<int>& written);

private:
    std::string heldAsRead(const std::vector<int>& compared) const;
    std::string setting(const std::vector<int>& written) const; // "UPDATE t SET a = ? WHERE "

    const std::string& name(int field) const;

    std::string table_; // quoted
    std::vector<std::string> quoted_;
    std::string select_, selectRow_, rowExists_;
    std::map<std::vector<int>, std::string> update_, overwrite_, remove_, holds_, insert_;
};

} // namespace store
