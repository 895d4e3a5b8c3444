#pragma once

#include "tools/PartyFolder.h"

#include <filesystem>
#include <string>

namespace launcher {

// Asks the master, in a small modal dialog, how to start in a folder that holds no party
// file yet: "Start with an empty party", "Start with a sample party" or Cancel (also Esc and
// the close box). Needs the application object.
FirstStart askFirstStart(const std::filesystem::path& folder);

// Tells the master a notice in the launcher's own message box (captioned with the program's
// name, a single OK button), and on the standard error for a start from a terminal. Needs the
// application object.
void tellMaster(const std::string& text);

// Writes a note on the standard error, for a start from a terminal; shows nothing.
void noteOnTerminal(const std::string& text);

// The three together, as the launcher talks to the master.
Conversation conversationWithMaster();

} // namespace launcher
