#pragma once

struct sqlite3;

namespace store {

class Connection;

// How the party file keeps its committed changes. The program wants a rollback journal: when
// a commit returns, the file alone holds it, so a copy, a sync or a move of the file takes the
// whole party. A file made by an earlier version may still keep a write-ahead log beside it.
class Journal {
public:
    // Puts the opened file on a rollback journal, with every commit flushed to the disk. A
    // file in write-ahead-log mode is switched when no other program has it open; while one
    // has, the switch cannot be made, and the log is instead copied into the file after every
    // commit (copyLog), so that the file still holds everything once an action returns.
    // busyTimeoutMs is the connection's wait for other programs' locks, restored after the
    // switch, which does not wait.
    Journal(Connection& connection, int busyTimeoutMs);

    // True while the file keeps a write-ahead log (another program had it open at start).
    bool keepsLog() const { return keepsLog_; }

    // Called at the start and after each commit: copies the log into the file when there is
    // one, as far as it can without waiting. Another program reading an older state of the
    // party keeps the log's later part from being copied until it lets go; waiting for it
    // would freeze the window, so the copy goes on after the next commit. False while the log
    // holds changes the file lacks.
    bool copyLog();

private:
    sqlite3* db_;
    bool keepsLog_ = false;
};

} // namespace store
