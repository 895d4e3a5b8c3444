/*
 * Turns an engine failure into a message the master can act on. The message is chosen by the
 * extended code, its primary low byte and the system's error number, and falls back to the
 * engine's own text. The checks run in order, so a particular case is tested before the wider one
 * it belongs to.
 */
#include "store/EngineMessage.h"

#include "store/Error.h"

#include <sqlite3.h>

#include <cerrno>
#include <regex>

namespace store {

std::string engineMessage(int code, int systemError, std::string_view engineText,
                          std::string_view path, Attempt attempt)
{
    const int primary = code & 0xff;
    const bool reading = attempt == Attempt::Reading;
    // A crash left a step half-written, and taking it back means writing the file.
    if (code == SQLITE_READONLY_ROLLBACK)
        return formatMessage("'%s' holds a step that a crash interrupted, which can be taken back "
                             "only where its folder can be written, so the party is not shown "
                             "here; open the party where its folder can be written",
                             {path});
    // Tested before the I/O check, because a full disk or exceeded quota may reach the engine as
    // an I/O error, and the system's error number tells it apart.
    if (primary == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT)
        return formatMessage("The disk holding '%s' is full, so the change was not saved; free "
                             "some space and try again",
                             {path});
    if (primary == SQLITE_IOERR)
        return formatMessage("The disk could not write '%s' (%s), so the change was not saved",
                             {path, engineText});
    if (primary == SQLITE_READONLY || systemError == EROFS)
        return reading ? formatMessage("'%s' is read-only, or lies in a folder that cannot be "
                                       "written, so it could not be read; open the party where "
                                       "its folder can be written",
                                       {path})
                       : formatMessage("'%s' is read-only, or lies in a folder that cannot be "
                                       "written, so the change was not saved",
                                       {path});
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return reading ? "Another program holds the party file locked, so it could not be read; "
                         "close the other program and start Tavrix again"
                       : "Another program is using the party file, so nothing was saved; close "
                         "the other program and try again";
    if (primary == SQLITE_INTERRUPT)
        return "The party file took too long to answer (a view or trigger in it does not "
               "finish), so the work was stopped and nothing of it was saved";
    // For engine text holding "length(Name) <= 255" the message becomes "Name is longer than 255
    // characters, so the change was not saved"; a CHECK failure of any other form falls through to
    // the engine's text.
    if (code == SQLITE_CONSTRAINT_CHECK) {
        // The party file holds its texts to their lengths: "length(Name) <= 255".
        static const std::regex limit(R"(length\((\w+)\)\s*<=\s*(\d+))");
        std::match_results<std::string_view::const_iterator> m;
        if (std::regex_search(engineText.begin(), engineText.end(), m, limit))
            return formatMessage("%s is longer than %s characters, so the change was not saved",
                                 {m[1].str(), m[2].str()});
    }
    return std::string(engineText);
}

// Worded apart from engineMessage because the change is not lost but kept pending in its dataset.
std::string pendingChangeLockedMessage()
{
    return "Another program is using the party file, so the change could not be saved yet; it "
           "is kept: close the other program, and the next action or move in the roster saves "
           "it (F5 drops it)";
}

} // namespace store
