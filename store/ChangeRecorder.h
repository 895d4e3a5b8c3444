#pragma once

#include "store/KnownUpdates.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_session;

namespace store {

class Connection;

// What the connection's writes change in the party file, recorded by the engine's session
// extension as change sets. A change set holds each row as it was when first changed beside the
// row as the file holds it when the set is taken: a transaction rolled back leaves no trace. The
// engine records only tables with a declared primary key and no computed column (every table of
// the party has an INTEGER PRIMARY KEY); a change of another table is only noted.
class ChangeRecorder {
public:
    explicit ChangeRecorder(Connection& connection) : connection_(connection) {}
    ~ChangeRecorder() { stop(); }
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;

    // Records on the connection's open file (again after it reconnects) until stop().
    void start();
    void stop();
    // What was changed since the last take, recording going on afresh; `unkept` when a table
    // that cannot be recorded was changed too.
    std::string take(bool& unkept);

    // Whether an update of one row by its number, which the program knows in full, may be told
    // here rather than recorded by the engine: while recording, in a transaction and outside
    // any savepoint of it (whose rollback would not be told), and while the engine has recorded
    // nothing since the last take, so that the updates told all come before what it records.
    // The engine's recording costs as much again as the update itself.
    bool takesKnownUpdate() const;
    // The update made, unrecorded (Paused), with what each column changed held and holds.
    void knownUpdate(const TableColumns::Table& table, std::int64_t rowid,
                     std::vector<KnownUpdates::Column> columns)
    {
        known_.add(table, rowid, std::move(columns));
    }
    // Leaves the connection's writes unrecorded while it lives (an undo's own).
    struct Paused {
        explicit Paused(ChangeRecorder& recorder);
        ~Paused();
        sqlite3_session* session;
    };

private:
    static int keepsTable(void* self, const char* table);
    static void rolledBack(void* self);
    void open();

    Connection& connection_;
    sqlite3* file_ = nullptr;
    sqlite3_session* session_ = nullptr;
    bool unkept_ = false;
    KnownUpdates known_;
};

} // namespace store
