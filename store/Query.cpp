/*
 * Runs one SQLite statement for the store and raises its failures. The constructors choose between
 * the connection's cached statement, a statement kept by its owner, and a statement of the moment
 * that the query owns. The owned_ flag decides whether the destructor finalises the statement or
 * only resets it. Binding, stepping and reading go straight to the sqlite3 API on stmt_. Both a
 * failed step and a failed prepare end in fail, which turns the connection's last error into an
 * Error.
 */
#include "store/Query.h"

#include "store/Connection.h"
#include "store/EngineMessage.h"
#include "store/Error.h"
#include "store/SqliteValues.h"

#include <sqlite3.h>

#include <utility>

namespace store {

// The cached statement is not owned: the query only resets it, and the connection keeps it.
Query::Query(Connection& connection, const std::string& sql)
    : Query(connection, connection.cachedStatement(sql), false)
{
}

// Reset and cleared on entry, so that the last run's position and bound values do not carry over
// into this one.
Query::Query(Connection& connection, sqlite3_stmt* kept) : Query(connection, kept, false)
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Query Query::once(Connection& connection, const std::string& sql)
{
    return Query(connection, prepareStatement(connection, sql), true);
}

Query::Query(Connection& connection, sqlite3_stmt* stmt, bool owned)
    : connection_(&connection), stmt_(stmt), owned_(owned)
{
}

// The moved-from query gets a null statement, so its destructor does nothing. Assignment stays
// deleted.
Query::Query(Query&& other) noexcept
    : connection_(other.connection_), stmt_(std::exchange(other.stmt_, nullptr)),
      owned_(other.owned_)
{
}

Query::~Query()
{
    if (!stmt_) return;
    if (owned_)
        sqlite3_finalize(stmt_);
    else
        sqlite3_reset(stmt_);
}

Query& Query::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Query& Query::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes the engine copy the bytes, so the view need not outlive this call.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

// An integer, a double, a string or a Blob each gets its own bind, and any other alternative of
// the Cell is bound as NULL.
Query& Query::bind(int index, const Cell& cell)
{
    if (const auto* i = std::get_if<std::int64_t>(&cell))
        sqlite3_bind_int64(stmt_, index, *i);
    else if (const auto* d = std::get_if<double>(&cell))
        sqlite3_bind_double(stmt_, index, *d);
    else if (const auto* s = std::get_if<std::string>(&cell))
        bind(index, std::string_view(*s));
    else if (const auto* b = std::get_if<Blob>(&cell))
        sqlite3_bind_blob(stmt_, index, b->bytes.data(), static_cast<int>(b->bytes.size()),
                          SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt_, index);
    return *this;
}

bool Query::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_); // keeps the failure's code and message on the connection
    // fail never returns, so this path needs no return value.
    fail(*connection_);
}

void Query::run()
{
    while (step()) {
    }
}

void Query::reset()
{
    sqlite3_reset(stmt_);
}

std::int64_t Query::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

std::string Query::text(int column) const
{
    // A NULL column gives a null pointer, read as an empty string. The length comes from
    // sqlite3_column_bytes, so zero bytes inside the text are kept.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
}

Cell Query::cell(int column) const
{
    return cellOf(sqlite3_column_value(stmt_, column));
}

int Query::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

void Query::fail(const Connection& connection)
{
    sqlite3* db = connection.handle();
    const int code = sqlite3_extended_errcode(db);
    // Whether the connection was writing picks the wording of the message.
    const Attempt attempt = connection.writing() ? Attempt::Writing : Attempt::Reading;
    throw Error(engineMessage(code, sqlite3_system_errno(db), sqlite3_errmsg(db),
                              connection.databasePath(), attempt),
                code);
}

sqlite3_stmt* prepareStatement(Connection& connection, const std::string& sql, bool persistent)
{
    sqlite3_stmt* stmt = nullptr;
    // The persistent flag passes SQLITE_PREPARE_PERSISTENT, the engine's hint that a statement
    // will be kept long.
    if (sqlite3_prepare_v3(connection.handle(), sql.c_str(), -1,
                           persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr) != SQLITE_OK)
        Query::fail(connection);
    return stmt;
}

} // namespace store
