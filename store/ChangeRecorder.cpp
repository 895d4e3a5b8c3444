#include "store/ChangeRecorder.h"

#include "store/Connection.h"
#include "store/Query.h"
#include "store/TableColumns.h"

#include <sqlite3.h>

#include <exception>

namespace store {

void ChangeRecorder::start()
{
    if (!connection_.connected() || connection_.handle() == file_) return;
    stop();
    file_ = connection_.handle();
    // The session lives on the file's connection: it goes before the connection closes.
    connection_.whenClosing([this] { stop(); });
    connection_.setRecorder(this, [this] { known_.commit(); });
    // Every rollback of a whole transaction, the engine's own on a full disk too.
    sqlite3_rollback_hook(file_, &ChangeRecorder::rolledBack, this);
    open();
}

void ChangeRecorder::stop()
{
    if (session_) sqlite3session_delete(session_);
    session_ = nullptr;
    if (file_) {
        sqlite3_rollback_hook(file_, nullptr, nullptr);
        connection_.whenClosing(nullptr);
        connection_.setRecorder(nullptr, nullptr);
    }
    file_ = nullptr;
    known_.clear();
}

void ChangeRecorder::rolledBack(void* self)
{
    static_cast<ChangeRecorder*>(self)->known_.rollBack();
}

bool ChangeRecorder::takesKnownUpdate() const
{
    return session_ && sqlite3session_enable(session_, -1) && sqlite3session_isempty(session_) &&
           !unkept_ && connection_.inTransaction() && connection_.savepoints() == 0;
}

void ChangeRecorder::open()
{
    if (session_) sqlite3session_delete(session_);
    session_ = nullptr;
    unkept_ = false;
    if (sqlite3session_create(file_, "main", &session_) != SQLITE_OK) Query::fail(connection_);
    sqlite3session_table_filter(session_, &ChangeRecorder::keepsTable, this);
    sqlite3session_attach(session_, nullptr);
}

// Asked by the engine the first time a set changes a table; the engine's own are not the party's.
int ChangeRecorder::keepsTable(void* self, const char* table)
{
    auto& recorder = *static_cast<ChangeRecorder*>(self);
    if (sqlite3_strnicmp(table, "sqlite_", 7) == 0) return 0;
    bool keeps = false;
    try { // nothing may be thrown through the engine
        const TableColumns::Table& columns = recorder.connection_.tableColumns().of(table);
        keeps = columns.keyed && !columns.computed;
    }
    catch (const std::exception&) {
    }
    recorder.unkept_ = recorder.unkept_ || !keeps;
    return keeps;
}

std::string ChangeRecorder::take(bool& unkept)
{
    bool knownUnkept = false;
    std::string known = known_.take(knownUnkept);
    std::string changes;
    unkept = unkept_ || knownUnkept;
    if (!session_ || (sqlite3session_isempty(session_) && !unkept_)) return known;
    int size = 0;
    void* data = nullptr;
    if (sqlite3session_changeset(session_, &size, &data) == SQLITE_OK)
        changes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    else
        unkept = true;
    sqlite3_free(data);
    open();
    if (known.empty() || changes.empty()) return known.empty() ? changes : known;
    // The updates told came before all the engine recorded: one change per row, in that order.
    sqlite3_changegroup* group = nullptr;
    data = nullptr;
    size = 0;
    const bool joined =
        sqlite3changegroup_new(&group) == SQLITE_OK &&
        sqlite3changegroup_add(group, static_cast<int>(known.size()), known.data()) == SQLITE_OK &&
        sqlite3changegroup_add(group, static_cast<int>(changes.size()), changes.data()) ==
            SQLITE_OK &&
        sqlite3changegroup_output(group, &size, &data) == SQLITE_OK;
    sqlite3changegroup_delete(group);
    if (joined)
        changes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    else
        unkept = true;
    sqlite3_free(data);
    return changes;
}

ChangeRecorder::Paused::Paused(ChangeRecorder& recorder) : session(recorder.session_)
{
    if (session) sqlite3session_enable(session, 0);
}

ChangeRecorder::Paused::~Paused()
{
    if (session) sqlite3session_enable(session, 1);
}

} // namespace store
