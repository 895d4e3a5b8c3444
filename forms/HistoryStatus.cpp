/*
 * Builds the log's status line from History::lastMove. It is empty when no move is remembered and
 * says "Nothing to undo" or "Nothing to redo" when the move found no step. Otherwise it names the
 * step when the move was carried out, or gives why it could not be.
 */
#include "forms/HistoryStatus.h"

#include "store/History.h"

namespace forms {

std::string historyStatus(const store::History& history)
{
    const auto& moved = history.lastMove();
    if (!moved) return {};
    const std::string done = moved->undoing ? "undone" : "redone";
    const store::Step* step = moved->step;
    if (!step) return moved->undoing ? "Nothing to undo" : "Nothing to redo";
    // A step that changed nothing gets a tail in the move's tense: "Undone: X, which had changed
    // nothing" or "Redone: X, which changes nothing".
    if (moved->move == store::History::Move::Done)
        return (moved->undoing ? "Undone: " : "Redone: ") + step->name +
               (!step->noChange  ? ""
                : moved->undoing ? ", which had changed nothing"
                                 : ", which changes nothing");
    if (step->tooLarge)
        return step->name + " cannot be " + done + ": it changed more than the history keeps";
    if (step->unkept)
        return step->name + " cannot be " + done + ": it changed a table the history cannot keep";
    return step->name + " can no longer be " + done + ": the history keeps only the latest steps";
}

} // namespace forms
