#include "store/Connection.h"

#include "store/EngineMessage.h"
#include "store/Error.h"
#include "store/FileHeader.h"
#include "store/Names.h"
#include "store/Query.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <utility>

namespace store {

namespace {

// The processor time this thread has used: what a statement's work costs, however little of
// the processor the machine gives the program.
std::chrono::nanoseconds processorTime()
{
#ifndef _WIN32
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC));
#endif
}

// The folder the engine makes the file's journal in: that of the file itself, a link to it
// followed.
std::string folderOf(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::canonical(path, ec);
    const std::string folder = (ec ? std::filesystem::path(path) : file).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::uintmax_t sizeOf(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// The file as the engine's URI form names it, every byte outside a plain name escaped.
std::string immutableUri(const std::string& path)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri.append({'%', digits[c >> 4], digits[c & 15]});
    }
    return uri + "?immutable=1";
}

} // namespace

void Connection::StatementFinalizer::operator()(sqlite3_stmt* s) const
{
    sqlite3_finalize(s);
}

Connection::Connection(std::string componentName) : name_(std::move(componentName)) {}

Connection::~Connection()
{
    close();
}

void Connection::open(std::string path)
{
    close();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (path.empty() || ec || !std::filesystem::exists(status))
        throw Error(formatMessage("Could not find file '%s'.", {path}));
    if (std::filesystem::is_directory(status))
        throw Error(formatMessage("Could not open '%s': it is a folder, not a party file", {path}));
    // The engine would wait on a pipe for something to write into it, and the program with it.
    if (!std::filesystem::is_regular_file(status))
        throw Error(formatMessage("Could not open '%s': it is a pipe or a device, not a party file",
                                  {path}));
    // An empty file would pass for an empty database; it is no party file.
    if (std::filesystem::file_size(path, ec) == 0 && !ec)
        throw Error(
            formatMessage("Could not open '%s': the file is empty, not a party file", {path}));

    // A file or folder that cannot be written opens read-only: the party is shown, and every
    // change is refused with the read-only message rather than by the engine part-way.
    const bool writable = !cannotWrite(path) && !cannotWrite(folderOf(path));
    // A file still in write-ahead-log mode needs the log's index beside it to be read, which a
    // folder that cannot be written cannot take. Without a log, the file alone is the party
    // and is read as it stands; a log left without its index holds changes that cannot be read
    // from here, and the party is not shown without them.
    bool asItStands = false;
    if (!writable && journalKindAt(path) == JournalKind::WriteAheadLog &&
        !std::filesystem::exists(path + "-shm", ec)) {
        if (sizeOf(path + "-wal") > 0)
            throw Error(formatMessage(
                "Could not open '%s': its latest changes are kept in '%s' beside it, which can "
                "be read only where the folder can be written; copy the folder where it can be "
                "written and open it there",
                {path, path + "-wal"}));
        asItStands = true;
    }
    sqlite3* db = nullptr;
    // The connection is used by the program's one thread alone: the engine need not lock it
    // around every call, which a walk over many records makes by the hundred thousand.
    const int rc =
        asItStands
            ? sqlite3_open_v2(immutableUri(path).c_str(), &db,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            : sqlite3_open_v2(path.c_str(), &db,
                              (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                                  SQLITE_OPEN_NOMUTEX,
                              nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw Error(formatMessage("Could not open '%s': %s", {path, message}), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    db_ = db;
    path_ = path;
    folder_ = folderOf(path);
    identity_ = FileIdentity::of(path);
    sqlite3_progress_handler(db_, 1000, &Connection::onProgress, this);
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &Connection::onTrace, this);
    sqlite3_update_hook(db_, &Connection::onRowWritten, this);
    try {
        journal_.emplace(*this, busyTimeoutMs);
        // The first read takes back a step a crash left half-written, before the file is noted.
        static const std::string readSchema = "PRAGMA schema_version";
        run(readSchema);
        noteFile();
    }
    catch (const Error& e) { // in the master's words already (Query)
        close();
        throw Error(formatMessage("Could not open '%s': %s", {path, e.what()}), e.engineCode());
    }
    copyLog();
}

int Connection::onTrace(unsigned type, void* self, void*, void* text)
{
    auto* connection = static_cast<Connection*>(self);
    if (type == SQLITE_TRACE_ROW) {
        connection->progressed_ = true;
        return 0;
    }
    // A statement begins: its time starts. A trigger's part of it ("-- TRIGGER ...") runs
    // within the statement's time.
    const char* sql = static_cast<const char*>(text);
    if (sql && sql[0] == '-' && sql[1] == '-') return 0;
    // Its clocks are read at its first look at the time: most statements end before one, and
    // reading the processor's clock is a call into the system.
    connection->progressed_ = false;
    connection->timing_ = false;
    return 0;
}

void Connection::onRowWritten(void* self, int, const char*, const char*, long long)
{
    static_cast<Connection*>(self)->progressed_ = true;
}

int Connection::onProgress(void* self)
{
    // Time counts from the last row returned or written: a statement that keeps producing rows
    // is slow, not stuck, and the time between its rows is the program's own. Rows without
    // end are stopped by the processor time they take.
    auto* connection = static_cast<Connection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (!connection->timing_) {
        connection->timing_ = true;
        connection->deadline_ = now + connection->timeLimit_;
        connection->workStart_ = processorTime();
        return 0;
    }
    if (processorTime() - connection->workStart_ > connection->timeLimit_) return 1;
    if (connection->progressed_) {
        connection->progressed_ = false;
        connection->deadline_ = now + connection->timeLimit_;
        return 0;
    }
    return now > connection->deadline_ ? 1 : 0;
}

void Connection::close()
{
    if (db_ && closing_) std::exchange(closing_, nullptr)(); // told once
    cache_.clear();
    columns_.clear();
    journal_.reset();
    identity_.reset();
    changeCounter_.reset();
    countedMove_.reset();
    stamp_.reset();
    schemaVersion_.reset();
    othersMark_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    folder_.clear();
}

bool Connection::readOnly() const
{
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

void Connection::requireWritable() const
{
    handle();
    const auto counter = changeCounter_ ? changeCounterOf(db_) : std::nullopt;
    const bool olderCopy = counter && *counter < *changeCounter_;
    // Inside its own transaction the program holds the write lock: the file's counter and its
    // bytes cannot move apart there but by a copy. Outside it, another program's commit may
    // fall between the two reads; the transaction's beginning checks then.
    const bool copied = inTransaction() && copiedOver(spilled() != spilledAtBegin_);
    if (FileIdentity::of(path_) != identity_ || olderCopy || copied) throwReplaced();
    if (cannotWrite(path_) || readOnly())
        throw Error(formatMessage("'%s' is read-only, so the change was not saved", {path_}),
                    SQLITE_READONLY);
    // The journal is made beside the file, so its folder must take new files.
    if (cannotWrite(folder_))
        throw Error(formatMessage("'%s' lies in a folder that cannot be written, so the change "
                                  "was not saved",
                                  {path_}),
                    SQLITE_READONLY);
}

bool Connection::copiedOver(bool spilledSinceNoted) const
{
    // The engine trusts the pages it holds while the file's change counter stays where it
    // was; only a copy changes the file's bytes without moving it. While a transaction runs,
    // the file moves only when the engine had to write pages early to make room.
    if (!changeCounter_ || spilledSinceNoted) return false;
    const auto counter = changeCounterOf(db_);
    return counter && *counter == *changeCounter_ && FileStamp::of(path_) != stamp_;
}

void Connection::throwReplaced() const
{
    throw Error(formatMessage("'%s' was replaced or moved by another program since Tavrix "
                              "opened it, so the change was not saved; restart Tavrix to open "
                              "the file that is there now",
                              {path_}),
                SQLITE_READONLY);
}

void Connection::committed()
{
    if (committed_) committed_();
    copyLog();
    noteFile();
}

void Connection::noteFile()
{
    // Under a write-ahead log the counter is not kept up by every commit: no check then.
    changeCounter_.reset();
    stamp_.reset();
    if (keepsLog()) return;
    changeCounter_ = changeCounterOf(db_);
    stamp_ = FileStamp::of(path_);
    spilledAtBegin_ = spilled();
}

// What the engine holds of the file goes; the file's state is counted once as another change,
// however many times it is met before the next note of the file (which the check for a copy
// put in its place still compares with).
void Connection::rereadFile()
{
    sqlite3_db_release_memory(db_);
    const std::pair state{changeCounterOf(db_), FileStamp::of(path_)};
    if (countedMove_ == state) return;
    countedMove_ = state;
    ++filesReread_;
}

bool Connection::fileMoved() const
{
    return changeCounter_ &&
           (changeCounterOf(db_) != changeCounter_ || FileStamp::of(path_) != stamp_);
}

std::int64_t Connection::spilled() const
{
    int now = 0, highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_SPILL, &now, &highest, 0);
    return now;
}

void Connection::copyLog()
{
    if (!journal_ || journal_->copyLog()) return;
    tellOnce(toldLogHeld_,
             formatMessage("Another program is reading the party file, so its latest changes are "
                           "kept for now in '%s' beside it, and a copy of the file alone lacks "
                           "them; they go into the file once the other program lets go of it "
                           "(a backup made with tavrix-newdb --backup holds them already)",
                           {path_ + "-wal"}));
}

void Connection::tellOnce(bool& told, const std::string& text)
{
    if (told) return;
    told = true;
    if (noticeHandler_) noticeHandler_(text);
}

void Connection::beginImmediate()
{
    // Another program changed the file since the engine last read it, or a copy was put in its
    // place: what the engine holds of it is read again, whatever its counter says.
    if (fileMoved()) rereadFile();
    static const std::string begin = "BEGIN IMMEDIATE";
    beginning_ = true;
    try {
        run(begin);
    }
    catch (...) {
        beginning_ = false;
        throw;
    }
    beginning_ = false;
    // With the write lock held, a file whose bytes changed while its counter stayed is a copy
    // put in its place, not another program's commit: nothing is written into it.
    if (copiedOver(false)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throwReplaced();
    }
    noteFile();
    schemaVersion_.reset();
    othersMark_.reset();
    savepoints_ = 0;
}

bool Connection::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

std::int64_t Connection::pragmaNumber(const std::string& pragma, std::optional<std::int64_t>& cache)
{
    if (cache && inTransaction()) return *cache;
    Query query(*this, pragma);
    const std::int64_t value = query.step() ? query.integer(0) : 0;
    cache.reset();
    if (inTransaction()) cache = value;
    return value;
}

int Connection::schemaVersion()
{
    static const std::string pragma = "PRAGMA schema_version";
    return static_cast<int>(pragmaNumber(pragma, schemaVersion_));
}

Connection::Moment Connection::moment()
{
    static const std::string pragma = "PRAGMA data_version";
    // A file another program changed since it was last noted is read anew from here on, as the
    // next transaction would find: a snapshot read after this moment holds that change, and the
    // next transaction does not count it again.
    if (!inTransaction() && fileMoved()) rereadFile();
    // A file found changed under the engine counts as another program's change, whatever the
    // engine's own mark says.
    return {pragmaNumber(pragma, othersMark_) + filesReread_, sqlite3_total_changes64(handle()),
            rollbacks_};
}

void Connection::rolledBack()
{
    ++rollbacks_;
}

sqlite3* Connection::handle() const
{
    if (!db_) throw Error(prefixed(name_, "Connection is not open"));
    return db_;
}

void Connection::exec(const char* sql)
{
    if (sqlite3_exec(handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Query::fail(*this);
}

void Connection::run(const std::string& sql)
{
    Query(*this, sql).step();
}

sqlite3_stmt* Connection::cachedStatement(const std::string& sql)
{
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        sqlite3_reset(it->second.get());
        sqlite3_clear_bindings(it->second.get());
        return it->second.get();
    }
    sqlite3_stmt* stmt = prepareStatement(*this, sql, true);
    cache_.emplace(sql, std::unique_ptr<sqlite3_stmt, StatementFinalizer>(stmt));
    return stmt;
}

} // namespace store
