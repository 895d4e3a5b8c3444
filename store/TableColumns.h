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
        std::vector<std::string> names, types; // in order, as declared; computed ones left out
        bool keyed = false;                    // it declares a primary key
        bool computed = false;                 // the engine computes one of its columns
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
