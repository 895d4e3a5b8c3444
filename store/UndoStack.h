#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

namespace store {

// The steps the master can take back, kept as QUndoStack keeps its commands: those before
// index() are done and are undone from the last, those from index() on are undone and are
// redone from the first, and a new command takes the place of every undone one. A command comes
// done already: pushing it does not run it. One that fails leaves the stack as it was.
class UndoStack {
public:
    struct Command {
        std::uint64_t id = 0;  // what its owner knows it by
        std::string_view text; // "Damage 7 on Aria", kept by the owner as long as the command
        std::function<void()> undo, redo;
    };

    void push(Command command)
    {
        commands_.resize(index_);
        commands_.push_back(std::move(command));
        index_ = commands_.size();
    }
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < commands_.size(); }
    std::size_t index() const { return index_; }
    std::size_t count() const { return commands_.size(); }
    const Command& command(std::size_t index) const { return commands_.at(index); }
    std::string_view undoText() const { return commands_.at(index_ - 1).text; }
    std::string_view redoText() const { return commands_.at(index_).text; }
    void undo() { commands_.at(index_ - 1).undo(), --index_; }
    void redo() { commands_.at(index_).redo(), ++index_; }
    // Forgets the oldest command, or while none is done every command, as none could be redone
    // without the first; gives those forgotten.
    std::vector<Command> dropOldest()
    {
        const auto end = commands_.begin() + (index_ == 0 ? commands_.size() : 1);
        std::vector<Command> dropped(std::make_move_iterator(commands_.begin()),
                                     std::make_move_iterator(end));
        commands_.erase(commands_.begin(), end);
        index_ = index_ > 0 ? index_ - 1 : 0;
        return dropped;
    }

private:
    std::deque<Command> commands_;
    std::size_t index_ = 0;
};

} // namespace store
