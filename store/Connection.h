#pragma once

#include "store/FileIdentity.h"
#include "store/Journal.h"
#include "store/TableColumns.h"
#include "store/Transaction.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class ChangeRecorder;

// The one connection of the run to the party file. It opens the file read-write (read-only
// when the file or its folder cannot be written), never creates it and never changes its
// schema; it keeps the file on a rollback journal (Journal), so that every write through it is
// in the file alone once the call that made it returns.
class Connection {
public:
    explicit Connection(std::string componentName = "ADOConnection1");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& name() const { return name_; }

    // How long a write waits for another program's lock before it gives up.
    static constexpr int busyTimeoutMs = 2000;
    // How long a statement may work without returning or writing a row before it is stopped,
    // so that a view or trigger that never finishes cannot hang the program. A statement that
    // keeps producing rows is not stuck, however slow the machine: only time without progress
    // counts. One that would produce rows for ever (a view of endless rows) is stopped once it
    // has used as much of the processor's time as this, which a slow or busy machine does not
    // shorten. Far above what the party's work takes.
    static constexpr std::chrono::milliseconds defaultTimeLimit{5000};
    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    std::chrono::milliseconds timeLimit() const { return timeLimit_; }

    // Whoever tells the master what the connection notices while all goes on (the party's
    // latest changes held in an old log by another program); each notice is told once a run.
    void setNoticeHandler(std::function<void(const std::string&)> handler)
    {
        noticeHandler_ = std::move(handler);
    }

    // Opens the party file at the path, closing the one open before; raises a clear error for
    // a file that is missing, empty, a folder or no database.
    void open(std::string path);
    void close();
    bool connected() const { return db_ != nullptr; }
    // Told once, just before the file closes, by whoever keeps something of the engine's on it
    // (the history's session); nullptr forgets it.
    void whenClosing(std::function<void()> handler) { closing_ = std::move(handler); }

    // The file the connection has open.
    const std::string& databasePath() const { return path_; }
    // Whether the path still names the file the connection opened (not one moved over it).
    bool opensFileAtPath() const { return identity_ && FileIdentity::of(path_) == identity_; }
    bool readOnly() const;

    sqlite3* handle() const; // raises an error when not connected

    // A statement prepared once per connection and kept for later calls with the same text.
    sqlite3_stmt* cachedStatement(const std::string& sql);
    // The columns of the open file's tables.
    TableColumns& tableColumns() { return columns_; }

    // True while the file keeps a write-ahead log beside it (see Journal).
    bool keepsLog() const { return journal_ && journal_->keepsLog(); }

    // Raises a clear error when the file can no longer be written: replaced by another file
    // since the connection opened it (moved over it, or copied over it in place: an older copy,
    // or one whose bytes changed while its change counter did not, which the engine would take
    // for the pages it holds), write-protected since (the engine, holding it open, would write
    // on regardless), in a folder that cannot be written, or opened read-only. Every write
    // checks this first, so a refused change is still pending and neither file is touched.
    void requireWritable() const;

    // Told by a transaction that it committed.
    void committed();
    // The history's recorder of what the open file's writes change, and what it is told of
    // every commit; nullptr while nothing records.
    void setRecorder(ChangeRecorder* recorder, std::function<void()> whenCommitted)
    {
        recorder_ = recorder;
        committed_ = std::move(whenCommitted);
    }
    ChangeRecorder* recorder() const { return recorder_; }
    // Savepoints open in the transaction, as transactions inside another open and end them.
    int savepoints() const { return savepoints_; }
    void savepointOpened() { ++savepoints_; }
    void savepointEnded() { savepoints_ = savepoints_ > 0 ? savepoints_ - 1 : 0; }

    // Begins a transaction that takes the file's write lock at once, so that a lock held by
    // another program is met before anything is written.
    void beginImmediate();
    bool inTransaction() const;
    // Whether the work now running writes (a transaction open or being begun) or only reads.
    bool writing() const { return beginning_ || inTransaction(); }
    // The version of the file's schema, read once per transaction: while one is open no other
    // program can change the schema.
    int schemaVersion();
    // Where the file stands: a mark of what other programs committed to it, the number of
    // rows this connection changed and of the writes it took back. Two equal moments hold the
    // same file between them. Read once per transaction for other programs, who cannot commit
    // while one is open.
    struct Moment {
        std::int64_t othersMark = 0;
        std::int64_t ownChanges = 0;
        std::int64_t ownRollbacks = 0;
        bool operator==(const Moment&) const = default;
    };
    Moment moment();
    // Told by a transaction or savepoint rolled back: what was written in it is gone.
    void rolledBack();

    // Runs a statement without results; raises the engine's message on failure.
    void exec(const char* sql);
    // The same for a statement run again and again (a savepoint per record of a walk): it is
    // prepared once and kept.
    void run(const std::string& sql);

private:
    // Notes the file as the engine's pages now stand for it: its change counter and stamp.
    void noteFile();
    // The file changed on disk since it was noted (another program's commit, or a copy).
    bool fileMoved() const;
    void rereadFile();
    // The file's bytes changed since they were noted while its change counter stayed.
    bool copiedOver(bool spilledSinceNoted) const;
    [[noreturn]] void throwReplaced() const;
    std::int64_t spilled() const; // pages the engine wrote before a commit, to make room
    void copyLog();
    void tellOnce(bool& told, const std::string& text);

    std::string name_;
    std::function<void()> closing_;
    ChangeRecorder* recorder_ = nullptr;
    std::function<void()> committed_;
    int savepoints_ = 0;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::string folder_; // the folder the journal is made in
    std::optional<FileIdentity> identity_;
    // The file as this connection last knew the engine's pages to hold it: once opened, once a
    // transaction holds it, once committed.
    std::optional<std::uint32_t> changeCounter_;
    std::optional<FileStamp> stamp_;
    std::int64_t spilledAtBegin_ = 0;
    std::int64_t filesReread_ = 0; // times the file was found changed and read anew
    // The file's state when it was last counted so.
    std::optional<std::pair<std::optional<std::uint32_t>, std::optional<FileStamp>>> countedMove_;
    std::optional<Journal> journal_;
    std::function<void(const std::string&)> noticeHandler_;
    bool toldLogHeld_ = false;
    std::optional<std::int64_t> schemaVersion_; // as read in the open transaction
    std::optional<std::int64_t> othersMark_;    // the same
    std::int64_t rollbacks_ = 0;
    std::int64_t pragmaNumber(const std::string& pragma, std::optional<std::int64_t>& cache);
    std::chrono::milliseconds timeLimit_ = defaultTimeLimit;
    std::chrono::steady_clock::time_point deadline_;
    bool progressed_ = false; // a row returned or written since the last look at the time
    std::chrono::nanoseconds workStart_{}; // the processor time used when the statement began
    bool timing_ = false;                  // the statement's clocks were read
    bool beginning_ = false;               // a write transaction is being begun
    static int onProgress(void* self);
    static int onTrace(unsigned type, void* self, void* statement, void* text);
    static void onRowWritten(void* self, int operation, const char* database, const char* table,
                             long long rowid);
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* s) const;
    };
    std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, StatementFinalizer>> cache_;
    TableColumns columns_{*this};
};

} // namespace store
