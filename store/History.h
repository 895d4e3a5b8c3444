#pragma once

#include "store/Cell.h"
#include "store/ChangeWatcher.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace store {

class Connection;

// What one step did to one row of a table.
struct RowChange {
    enum class Kind { Added, Changed, Deleted };
    int table = 0; // the table's place in the history's list of tables
    std::int64_t rowid = 0;
    Kind kind = Kind::Changed;
    std::string label;        // the row's name as the master knows it ("Aria", "Sword")
    std::vector<int> columns; // the columns changed; every column for an added or deleted row
    Cells before;             // their values before the step (empty for an added row)
    Cells after;              // and after it (empty for a deleted row)
};

// A change the program keeps in memory and never writes to the file (whose turn it is): a step
// may carry one instead of rows, with the means to take it back and to make it again.
struct MemoryChange {
    std::function<void()> undo;
    std::function<void()> redo;
    explicit operator bool() const { return undo && redo; }
};

// One action of the master and what it changed in the party file, or in memory.
struct Step {
    std::uint64_t id = 0;
    std::string name;   // "Damage 7 on Aria"
    std::string text;   // the log's line: "Damage 7 on Aria: HP 20 → 13, temporary 5 → 0"
    std::time_t time{}; // when it was done
    bool undone = false;
    bool forgotten = false; // too old to keep what it changed: in the log, no longer undoable
    bool tooLarge = false;  // forgotten at once: it changed more than the history keeps
    bool noChange = false;  // an action that changed nothing: undone and redone as nothing
    std::vector<RowChange> rows;
    MemoryChange memory;   // set for a step that changed no row of the file
    std::size_t bytes = 0; // the memory its changes take, as the budget counts it; 0 forgotten
};

// The history of steps of this run: every row the connection's writes changed (posts, deletes,
// appended records and statements alike, as the engine reports them) gathered into one step
// per action of the master, and the means to undo and redo a step in one transaction of its
// own, only while every row it touches still holds what the step left there.
//
// Only what was committed counts: a transaction rolled back leaves no trace, and a step takes
// each row's state as the file holds it when the step ends. Changes made while no step is open
// (a record posted as the master moves on) gather in a loose step, recorded at settle().
//
// Memory is bounded twice: by a byte budget for what the steps changed (past it, the oldest
// steps forget their changes and stay in the log as lines, no longer undoable), and by a count
// of lines (past maxSteps, the oldest lines leave the log too).
class History : public ChangeWatcher {
public:
    static constexpr std::size_t defaultBudget = 32u << 20;
    static constexpr std::size_t maxSteps = 20000;
    // The most changed rows the log names one by one in a step's line; it counts the others.
    static constexpr std::size_t namedRows = 20;

    // What an undo or redo did: took a step back (or made it again), found none to take, or
    // found the next one too old or too large for the history to have kept its changes.
    enum class Move { Done, Nothing, NotKept };

    explicit History(Connection& connection);
    ~History() override;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // How the log names a table's rows and columns: the column holding a row's name, the word
    // for one row and for several, and the words for columns ("CurHP" → "HP"). A table not
    // described is recorded all the same, its rows named by their numbers.
    void describeTable(std::string table, std::string labelColumn, std::string singular,
                       std::string plural, std::map<std::string, std::string> columnWords = {});

    // Starts recording on the connection's open file; called again after it reconnects.
    void attach();
    // Stops recording until the next attach (a step begun attaches again).
    void detach();

    // Told by the program's writers (ChangeWatcher).
    void knownChange(const KnownChange& change) override;
    void partUndone() override;

    // Opens a step; steps opened inside it belong to it, and the outermost name is kept.
    void begin(std::string name);
    // Closes the step opened last; closing the outermost records what it changed, or, for an
    // action that changed nothing, a step that says so.
    void end();
    void rename(std::string name); // the outermost open step's name, known only later
    // The outermost open step turned out to be no action (a dialog cancelled, a deletion
    // declined): it is recorded only if it changed something all the same.
    void dropIfUnchanged();
    // How many records of the table the open step's action ran on, as a group action counts
    // them: its line says how many beside naming those it changed.
    void ranOn(std::string_view table, int records);
    bool recording() const { return depth_ > 0; }

    // Records a step that changed only what the program keeps in memory, with the log's line,
    // after the loose changes of the file; it is undone and redone in its turn with the others.
    // Refused while a step is open.
    void record(std::string name, std::string text, MemoryChange change);

    // Records the loose changes as one step, named by the loose-step namer.
    void settle();
    void setLooseStepNamer(std::function<std::string(const Step&)> namer);

    bool canUndo() const;
    bool canRedo() const;
    const Step* nextUndo() const;
    const Step* nextRedo() const;
    // Undoes the last step done, or redoes the last undone, in one transaction; refused with
    // "<name> was changed by another program since; nothing was undone" when a row it touches
    // no longer holds what the step left, and then nothing is written and the step stays.
    Move undo();
    Move redo();
    // What the last undo or redo did, or why it did nothing, as the log's status says it;
    // empty again once a new step is recorded.
    const std::string& status() const { return status_; }

    const std::deque<Step>& steps() const { return steps_; }
    std::size_t bytes() const { return bytes_; } // what the kept changes take
    void setBudget(std::size_t bytes);

    // Told after every step recorded, undone or redone.
    int subscribe(std::function<void()> listener);
    void unsubscribe(int id);

    const std::string& tableName(int table) const
    {
        return tables_.at(static_cast<std::size_t>(table)).name;
    }
    // The name of a recorded table's column, as the file names it.
    std::string columnName(int table, int column) const;

    // The words of one value in the log: numbers as shown, booleans as "yes" and "no".
    std::string valueText(int table, int column, const Cell& value) const;

private:
    struct Table {
        std::string name;
        std::vector<std::string> columns;
        std::vector<bool> booleans;
        std::vector<bool> computed; // by the engine, from other columns
        int alias = -1;             // the column that is the row's number, if any
        std::string labelColumn;
        int label = -1;
        std::string singular = "record", plural = "records";
        std::map<std::string, std::string> words;
        std::map<std::vector<int>, std::string> columnsQueries;
        bool read = false;
    };
    // A column of a row the step changed: what it held before the step, and what it holds
    // now as the writer told it.
    struct TouchedColumn {
        int column = 0;
        Cell before, after;
    };
    // A row the open step changed, and what it held before the step: every column, or only
    // the columns a writer told it changed (KnownChange), all others being as they were. A
    // row the step added held nothing before.
    struct Touch {
        int table = 0;
        std::int64_t rowid = 0;
        std::uint64_t transaction = 0;
        bool added = false;
        bool whole = false; // `before` holds every column
        Cells before;
        std::vector<TouchedColumn> columns; // otherwise
        // The row's name as the writer told it. The columns' `after` and the name are trusted
        // while nothing undid part of what was written since.
        Cell label;
        bool afterKnown = false;
    };
    static void preupdate(void* self, sqlite3* db, int op, const char* database, const char* table,
                          long long key1, long long key2);
    static int committed(void* self);
    static void rolledBack(void* self);
    Touch& touch(int table, std::int64_t rowid, bool added);
    void takeWhole(Touch& touch, sqlite3* db);
    void forgetWhatWasTold();
    std::optional<RowChange> changeOf(Touch& touch);
    std::optional<RowChange> toldChange(Touch& touch);
    const std::string& columnsQuery(int table, const std::vector<int>& columns);
    int tableIndex(std::string_view name);
    Table& tableInfo(int index);
    std::optional<Cells> readRow(int table, std::int64_t rowid);
    void finish(std::string name);
    std::string describe(const Step& step, const std::optional<std::pair<int, int>>& ranOn);
    std::string changesOf(const RowChange& row);
    std::string labelOf(int table, std::int64_t rowid, const Cell* label);
    Step* findStep(std::uint64_t id);
    Move takeStep(bool undoing); // the next undo or redo, whole or not at all
    void move(Step& step, bool undoing);
    void keep(Step step); // a new step done: the last to undo
    void account(Step& step);
    void keepWithinBudget();
    void notify();

    Connection& connection_;
    sqlite3* attached_ = nullptr;
    std::vector<Table> tables_;
    std::vector<Touch> touches_;
    struct RowKeyHash {
        std::size_t operator()(const std::pair<int, std::int64_t>& key) const
        {
            return std::hash<std::int64_t>{}(key.second) ^ static_cast<std::size_t>(key.first)
                                                               << 48;
        }
    };
    std::unordered_map<std::pair<int, std::int64_t>, std::size_t, RowKeyHash> touched_;
    std::uint64_t transaction_ = 0;
    bool suspended_ = false;
    int depth_ = 0;
    std::string name_;
    bool dropIfUnchanged_ = false;
    std::optional<std::pair<int, int>> ranOn_; // the table, and how many of its records
    std::function<std::string(const Step&)> looseNamer_;
    std::deque<Step> steps_;
    std::vector<std::uint64_t> redo_;
    std::uint64_t nextId_ = 1;
    std::size_t bytes_ = 0;
    std::size_t budget_ = defaultBudget;
    std::string status_;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 1;
};

// Opens a step for as long as it lives; the step is recorded when it ends, an error included,
// so that what was committed before the error can still be undone.
class HistoryStep {
public:
    HistoryStep(History& history, std::string name) : history_(history)
    {
        history_.begin(std::move(name));
    }
    ~HistoryStep()
    {
        try {
            history_.end();
        }
        catch (...) { // recording reads the file; a failure there loses the step, not the action
        }
    }
    HistoryStep(const HistoryStep&) = delete;
    HistoryStep& operator=(const HistoryStep&) = delete;

private:
    History& history_;
};

} // namespace store
