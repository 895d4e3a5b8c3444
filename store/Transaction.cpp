#include "store/Transaction.h"

#include "store/Connection.h"
#include "store/Error.h"

#include <sqlite3.h>

#include <exception>
#include <optional>
#include <string>

namespace store {

namespace {

// The texts of a walk's every record, prepared once by the connection.
const std::string& savepointText()
{
    static const std::string text = "SAVEPOINT record";
    return text;
}
const std::string& releaseText()
{
    static const std::string text = "RELEASE record";
    return text;
}
const std::string& commitText()
{
    static const std::string text = "COMMIT";
    return text;
}

} // namespace

Transaction::Transaction(Connection& connection, Extent extent) : connection_(connection)
{
    nested_ = connection_.inTransaction();
    if (!nested_) {
        connection_.requireWritable();
        connection_.beginImmediate();
    }
    else if (extent == Extent::Statements) {
        widen();
    }
}

Transaction::~Transaction()
{
    if (!open_ || !connection_.connected()) return;
    sqlite3* db = connection_.handle();
    if (nested_) {
        if (savepoint_) {
            sqlite3_exec(db, "ROLLBACK TO record; RELEASE record", nullptr, nullptr, nullptr);
            connection_.savepointEnded();
            connection_.rolledBack();
        }
    }
    else if (sqlite3_get_autocommit(db) == 0) { // a failed commit may have ended it already
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        connection_.rolledBack();
    }
}

void Transaction::widen()
{
    if (!nested_ || savepoint_) return;
    connection_.run(savepointText());
    savepoint_ = true;
    connection_.savepointOpened();
}

bool Transaction::active() const
{
    return open_ && connection_.connected() && (nested_ || connection_.inTransaction());
}

void Transaction::commit()
{
    if (nested_) {
        if (savepoint_) connection_.run(releaseText()), connection_.savepointEnded();
        open_ = false;
        return;
    }
    // Whatever happened to the file while the transaction ran, the commit is its last moment
    // to keep out of a file that is no longer the one opened, or no longer to be written.
    connection_.requireWritable();
    connection_.run(commitText());
    open_ = false;
    connection_.committed();
}

void runStep(Connection& connection, const std::function<void()>& work,
             const std::function<void()>& undone)
{
    std::optional<Transaction> step(std::in_place, connection);
    std::exception_ptr stopped;
    try {
        work();
    }
    catch (...) {
        stopped = std::current_exception();
    }
    try {
        // A full disk or a failing drive makes the engine end the whole transaction itself.
        if (!step->active()) {
            if (stopped) std::rethrow_exception(stopped);
            throw Error("The database engine ended the step's transaction");
        }
        step->commit();
    }
    catch (const Error& e) {
        step.reset(); // rolled back: the file holds nothing of the step
        try {
            undone();
        }
        catch (const Error&) {
            // The snapshot stays as the work left it; the message below still holds.
        }
        throw Error(formatMessage("Nothing of this step was saved: %s", {e.what()}),
                    e.engineCode());
    }
    step.reset();
    if (stopped) std::rethrow_exception(stopped);
}

} // namespace store
