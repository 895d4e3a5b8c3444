#pragma once

#include <string>

namespace store {

// Copies the party file at `party` to a new file `copy` through the engine, never by its
// bytes alone: a step a crash left half-written is taken back first (as the program's next
// start would), the changes an older file keeps in its log beside it are copied too, and a
// program writing the party meanwhile is waited for, so that the copy is always a whole party
// as it stood between two steps. The copy keeps a rollback journal and is whole or not there
// at all; an existing `copy` is refused, never overwritten.
void backUpPartyFile(const std::string& party, const std::string& copy);

} // namespace store
