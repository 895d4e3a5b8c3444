#pragma once

#include "store/ChangeRecorder.h"
#include "store/Listeners.h"
#include "store/Step.h"
#include "store/StepWording.h"
#include "store/UndoStack.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace store {

class Connection;

// The steps of this run: what the connection's writes changed (posts, deletes, appended
// records, statements) as one change set per action of the master (ChangeRecorder), or a change
// kept in memory; undone by applying the set's inverse and redone by applying the set, in one
// transaction, aborted with nothing written where a row no longer holds what the step left.
// Changes made while no step is open gather in a loose step, recorded at settle(). Memory is
// bounded by a byte budget for the change sets (past it the oldest steps forget their changes
// and stay as lines of the log) and by a count of lines (past maxSteps the oldest leave it).
class History {
public:
    static constexpr std::size_t defaultBudget = 32u << 20;
    static constexpr std::size_t maxSteps = 20000;
    // What an undo or redo did: took a step back (or made it again), found none to take, or
    // found the next one forgotten.
    enum class Move { Done, Nothing, NotKept };

    explicit History(Connection& connection) : connection_(connection), recorder_(connection) {}
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    void setWording(std::unique_ptr<StepWording> wording) { wording_ = std::move(wording); }
    // Records on the connection's open file (again after it reconnects) until detach().
    void attach() { recorder_.start(); }
    void detach() { recorder_.stop(); }

    // Opens a step; steps opened inside it belong to it, and the outermost name is kept.
    void begin(std::string name);
    // Closes the step opened last; closing the outermost records what it changed, or, for an
    // action that changed nothing, a step that says so.
    void end()
    {
        if (depth_ > 0 && --depth_ == 0) finish(std::move(name_));
    }
    // The outermost open step turned out to be no action (a dialog cancelled): it is recorded
    // only if it changed something all the same.
    void dropIfUnchanged() { dropIfUnchanged_ = dropIfUnchanged_ || depth_ > 0; }
    // How many records of the table a group action ran on: its line counts them.
    void ranOn(std::string_view table, int records)
    {
        if (depth_ > 0) ranOn_.emplace(table, records);
    }
    bool recording() const { return depth_ > 0; }
    // The open step also changed what the program keeps in memory: its undo and redo run after
    // the file's change is taken back or made again. The step is kept even when the file did
    // not change. Told more than once, the undo puts back what the first found and the redo
    // makes what the last left; the larger of what they hold is counted.
    void alsoInMemory(MemoryChange change)
    {
        if (depth_ == 0) return;
        if (!memory_) memory_.undo = std::move(change.undo);
        memory_.redo = std::move(change.redo);
        memory_.bytes = std::max(memory_.bytes, change.bytes);
    }
    // The open step's line for the log, in place of the one worded from its changes.
    void describe(std::string text)
    {
        if (depth_ > 0) text_ = std::move(text);
    }
    // Words the open step's line ends with, after what its changes say.
    void addWords(const std::string& words)
    {
        if (depth_ > 0 && !words.empty()) words_ += (words_.empty() ? "" : "; ") + words;
    }
    // Records the loose changes as one step, named by the wording.
    void settle()
    {
        if (depth_ == 0) finish({});
    }

    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    const Step* nextUndo() const { return canUndo() ? &stepAt(stack_.index() - 1) : nullptr; }
    const Step* nextRedo() const { return canRedo() ? &stepAt(stack_.index()) : nullptr; }
    // Undoes the last step done, or redoes the last undone; refused with "<name> was changed by
    // another program since; nothing was undone" when a row it touches no longer holds what the
    // step left, and then nothing is written and the step stays.
    Move undo() { return move(true); }
    Move redo() { return move(false); }
    // What the last undo or redo did, or why it did nothing, with the step it took or found
    // forgotten (or none), until a new step is recorded; the log's status words it.
    struct LastMove {
        Move move;
        bool undoing;
        const Step* step;
    };
    const std::optional<LastMove>& lastMove() const { return lastMove_; }

    const std::deque<Step>& steps() const { return steps_; }
    std::size_t bytes() const { return bytes_; } // what the kept changes take
    void setBudget(std::size_t bytes) { budget_ = bytes, keepWithinBudget(); }

    // Told after every step recorded, undone or redone, until the handle goes.
    Subscription subscribe(std::function<void()> listener)
    {
        return listeners_.add(std::move(listener));
    }

private:
    const Step& stepAt(std::size_t command) const
    {
        return steps_[stack_.command(command).id - steps_.front().id];
    }
    Step& stepOf(std::uint64_t id) { return steps_[id - steps_.front().id]; }
    void finish(std::string name);
    Move move(bool undoing);
    void apply(std::uint64_t id, bool undoing);
    void forget(std::uint64_t id);
    void forgetOldest();
    void keepWithinBudget();

    Connection& connection_;
    ChangeRecorder recorder_;
    std::unique_ptr<StepWording> wording_;
    int depth_ = 0;
    std::string name_;
    bool dropIfUnchanged_ = false;
    MemoryChange memory_;
    std::string text_;
    std::string words_;
    std::optional<std::pair<std::string, int>> ranOn_; // the table, and how many of its records
    std::deque<Step> steps_;
    UndoStack stack_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = defaultBudget;
    std::optional<LastMove> lastMove_;
    Listeners<> listeners_;
};

} // namespace store
