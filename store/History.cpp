#include "store/History.h"

#include "store/ChangeSetReader.h"
#include "store/Connection.h"
#include "store/Error.h"
#include "store/Query.h"
#include "store/Transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace store {

namespace {

// What an undo or redo met: the first row another program changed or removed since, by name.
struct Conflict {
    Connection& connection;
    StepWording* wording;
    std::string row;
};

int abortOnConflict(void* context, int, sqlite3_changeset_iter* change)
{
    auto& conflict = *static_cast<Conflict*>(context);
    try { // nothing may be thrown through the engine
        const ChangeSetReader reader(conflict.connection, change);
        if (conflict.row.empty())
            conflict.row = conflict.wording ? conflict.wording->rowName(reader)
                                            : reader.table() + " " + std::to_string(reader.key());
    }
    catch (const std::exception&) {
        conflict.row = "A record";
    }
    return SQLITE_CHANGESET_ABORT;
}

} // namespace

void History::begin(std::string name)
{
    attach();
    if (depth_ > 0) {
        ++depth_;
        return;
    }
    settle(); // the loose changes before it are a step of their own
    depth_ = 1;
    name_ = std::move(name);
    dropIfUnchanged_ = false;
    memory_ = {};
    text_.clear();
    words_.clear();
    ranOn_.reset();
}

void History::finish(std::string name)
{
    Step step;
    step.changes = recorder_.take(step.unkept);
    MemoryChange memory = std::exchange(memory_, {});
    std::string text = std::exchange(text_, {});
    const std::string words = std::exchange(words_, {});
    // Every action of the master is a step, one that changed nothing too, so that an undo
    // never passes over it to an older step. Loose changes that came to nothing are none.
    const bool named = !name.empty(),
               changed = !step.changes.empty() || step.unkept || (named && memory);
    if (!changed && (!named || dropIfUnchanged_)) return;
    step.id = steps_.empty() ? 1 : steps_.back().id + 1;
    step.time = std::time(nullptr);
    step.noChange = !changed;
    step.name = named                               ? std::move(name)
                : wording_ && !step.changes.empty() ? wording_->looseName(step.changes)
                                                    : "Change";
    step.text = !text.empty() ? std::move(text)
                : wording_ ? wording_->line(step.name, step.changes, named ? ranOn_ : std::nullopt)
                           : step.name;
    if (!words.empty()) step.text += "; " + words;
    step.bytes = step.changes.size() + (memory ? memory.bytes : 0);
    // A step that alone changed more than the budget holds is forgotten at once, with every
    // step before it, which an undo could no longer reach; so is one the history cannot keep.
    step.tooLarge = step.bytes > budget_;
    lastMove_.reset();
    // A new step takes the place of the steps undone before it: they can no longer be redone.
    for (std::size_t i = stack_.index(); i < stack_.count(); ++i)
        forget(stack_.command(i).id);
    // The file's change is taken back or made again first, then what the program keeps. A step
    // of the file alone holds no more than its id: ten thousand steps are kept.
    UndoStack::Command command{step.id,
                               {},
                               [this, id = step.id] { apply(id, true); },
                               [this, id = step.id] { apply(id, false); }};
    if (memory) {
        command.undo = [this, id = step.id, undo = std::move(memory.undo)] {
            apply(id, true), undo();
        };
        command.redo = [this, id = step.id, redo = std::move(memory.redo)] {
            apply(id, false), redo();
        };
    }
    bytes_ += step.bytes;
    steps_.push_back(std::move(step));
    command.text = steps_.back().name; // a step stays in place until its command is gone
    stack_.push(std::move(command));
    while (steps_.back().unkept && stack_.count() > 0)
        forgetOldest();
    keepWithinBudget();
    listeners_.tell();
}

History::Move History::move(bool undoing)
{
    if (depth_ > 0)
        throw Error(std::string("An action is still being recorded; nothing was ") +
                    (undoing ? "undone" : "redone"));
    attach();
    settle();
    if (!(undoing ? canUndo() : canRedo())) {
        // The step that would come next, had the history kept what it changed.
        const auto last =
            std::find_if(steps_.rbegin(), steps_.rend(), [](const Step& s) { return !s.undone; });
        const bool gone = undoing && last != steps_.rend();
        lastMove_ = {gone ? Move::NotKept : Move::Nothing, undoing, gone ? &*last : nullptr};
        listeners_.tell();
        return lastMove_->move;
    }
    Step& step = stepOf(stack_.command(stack_.index() - (undoing ? 1 : 0)).id);
    undoing ? stack_.undo() : stack_.redo();
    step.undone = undoing;
    lastMove_ = {Move::Done, undoing, &step};
    listeners_.tell();
    return Move::Done;
}

// The step's change set, or its inverse, applied in one transaction of its own, each row only
// while it holds what the change moves it from.
void History::apply(std::uint64_t id, bool undoing)
{
    std::string changes = stepOf(id).changes;
    if (changes.empty()) return;
    if (undoing) {
        int size = 0;
        void* inverse = nullptr;
        const int rc = sqlite3changeset_invert(static_cast<int>(changes.size()), changes.data(),
                                               &size, &inverse);
        changes.assign(static_cast<const char*>(inverse), static_cast<std::size_t>(size));
        sqlite3_free(inverse);
        if (rc != SQLITE_OK) throw Error("The history's record of a step is damaged");
    }
    const ChangeRecorder::Paused unrecorded(recorder_); // the history's own writes are no step
    Transaction transaction(connection_);
    Conflict conflict{connection_, wording_.get(), {}};
    const int rc = sqlite3changeset_apply(connection_.handle(), static_cast<int>(changes.size()),
                                          changes.data(), nullptr, &abortOnConflict, &conflict);
    if (!conflict.row.empty())
        throw Error(conflict.row + " was changed by another program since; nothing was " +
                    (undoing ? "undone" : "redone"));
    if (rc != SQLITE_OK) Query::fail(connection_);
    transaction.commit();
}

void History::forget(std::uint64_t id)
{
    Step& step = stepOf(id);
    bytes_ -= step.bytes;
    step.bytes = 0;
    std::string().swap(step.changes);
    step.forgotten = true;
}

void History::keepWithinBudget()
{
    // The oldest steps forget what they changed; their lines stay in the log.
    while (bytes_ > budget_ && stack_.count() > 0)
        forgetOldest();
    while (steps_.size() > maxSteps) {
        if (stack_.count() > 0 && stack_.command(0).id == steps_.front().id) forgetOldest();
        if (lastMove_ && lastMove_->step == &steps_.front()) lastMove_.reset();
        steps_.pop_front();
    }
}

void History::forgetOldest()
{
    for (const UndoStack::Command& command : stack_.dropOldest())
        forget(command.id);
}

} // namespace store
