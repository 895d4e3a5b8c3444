#pragma once

#include "store/Cell.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace store {

class Connection;

// One run of a statement on the connection: bound, stepped, read, and reset when the query
// ends, whatever ended it, so that no statement is left holding a read of the file. The
// statement is the connection's, prepared once for every later query of the same text, or one
// of the moment, prepared for this query alone. Every failure of the engine is raised here, in
// the words the master reads (EngineMessage).
class Query {
public:
    // The connection's statement of this text, prepared on its first use and kept.
    Query(Connection& connection, const std::string& sql);
    // A statement kept by its owner (Statement), run by this query.
    Query(Connection& connection, sqlite3_stmt* kept);
    // A statement of the moment, finalised with the query.
    static Query once(Connection& connection, const std::string& sql);
    ~Query();
    Query(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& operator=(Query&&) = delete;

    Query& bind(int index, std::int64_t value);
    Query& bind(int index, std::string_view text);
    Query& bind(int index, const Cell& cell);

    // The next row: true while there is one, false once the statement is done.
    bool step();
    // Runs the statement to its end (a write, or a read whose rows are not wanted).
    void run();
    // Runs it again from the start, keeping its bindings.
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    Cell cell(int column) const;
    int columnCount() const;
    sqlite3_stmt* statement() const { return stmt_; }

    // An error carrying the engine's message for the connection's last failure, in the
    // master's words where the engine's say nothing to him.
    [[noreturn]] static void fail(const Connection& connection);

private:
    Query(Connection& connection, sqlite3_stmt* stmt, bool owned);

    Connection* connection_;
    sqlite3_stmt* stmt_;
    bool owned_;
};

// Prepares a statement on the connection, raising the engine's message when it cannot be.
sqlite3_stmt* prepareStatement(Connection& connection, const std::string& sql,
                               bool persistent = false);

} // namespace store
