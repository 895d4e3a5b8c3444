#pragma once

#include <string>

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
    // Leaves the connection's writes unrecorded while it lives (an undo's own).
    struct Paused {
        explicit Paused(ChangeRecorder& recorder);
        ~Paused();
        sqlite3_session* session;
    };

private:
    static int keepsTable(void* self, const char* table);
    void open();

    Connection& connection_;
    sqlite3* file_ = nullptr;
    sqlite3_session* session_ = nullptr;
    bool unkept_ = false;
};

} // namespace store
