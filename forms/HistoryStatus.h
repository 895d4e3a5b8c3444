#pragma once

#include <string>

namespace store {
class History;
}

namespace forms {

// What the last undo or redo did, or why it did nothing, as the log's status says it
// ("Undone: Damage 7 on Aria"); empty once a new step is recorded.
std::string historyStatus(const store::History& history);

} // namespace forms
