#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace store {

// A change the program keeps in memory and never writes to the file (whose turn it is): a step
// may be one, with the means to take it back and to make it again.
struct MemoryChange {
    std::function<void()> undo;
    std::function<void()> redo;
    std::size_t bytes = 0; // about what the two hold, as the history's budget counts it
    explicit operator bool() const { return undo && redo; }
};

// One action of the master as the log shows it, and what it changed in the party file.
struct Step {
    std::uint64_t id = 0;
    std::string name;   // "Damage 7 on Aria"
    std::string text;   // the log's line: "Damage 7 on Aria: HP 20 → 13, temporary 5 → 0"
    std::time_t time{}; // when it was done
    bool undone = false;
    bool forgotten = false; // too old to keep what it changed: in the log, no longer undoable
    bool tooLarge = false;  // forgotten at once: it changed more than the history keeps
    bool unkept = false;    // forgotten at once: it changed a table the history cannot keep
    bool noChange = false;  // an action that changed nothing: undone and redone as nothing
    std::string changes;    // the engine's change set of what it did to the file, while kept
    std::size_t bytes = 0;  // the memory its changes take, as the budget counts it
};

} // namespace store
