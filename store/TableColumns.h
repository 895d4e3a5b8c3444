#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class Connection;

// The columns of the file's tables as the engine holds them, read once per table while the
// file's schema stays as it is.
class TableColumns {
public:
    struct Table {
        std::string name;                      // as the file's schema writes it
        std::vector<std::string> names, types; // in order, as declared; computed ones left out
        std::vector<int> keys;                 // each column's place in the primary key, or 0
        bool keyed = false;                    // it declares a primary key
        bool computed = false;                 // the engine computes one of its columns
        // The place of the column that is the row's own number (a lone INTEGER PRIMARY KEY),
        // -1 when none is.
        int rowidColumn = -1;
    };

    explicit TableColumns(Connection& connection) : connection_(connection) {}
    const Table& of(std::string_view table);
    void clear() { tables_.clear(); }

private:
    Connection& connection_;
    int schema_ = -1;
    std::map<std::string, Table, std::less<>> tables_;
};

} // namespace store
