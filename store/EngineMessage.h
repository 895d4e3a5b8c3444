#pragma once

#include <string>
#include <string_view>

namespace store {

// What the program was doing when the engine refused: reading the party (opening it, reading a
// dataset again) or writing a change.
enum class Attempt { Reading, Writing };

// The engine's own message for a failure, put in words the master can act on where the
// engine's words say nothing to him: a full disk, a folder that cannot be written, a lock
// held by another program, a step a crash left that cannot be taken back here, a name too long
// for its column, work stopped by the time limit. `code` is the extended result code,
// `systemError` the operating system's error number of the failure (0 when none), `path` the
// party file.
std::string engineMessage(int code, int systemError, std::string_view engineText,
                          std::string_view path, Attempt attempt = Attempt::Writing);

// A change of one record refused by a lock stays pending in its dataset: said so, with what
// brings it into the file.
std::string pendingChangeLockedMessage();

} // namespace store
