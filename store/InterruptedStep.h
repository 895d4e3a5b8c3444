#pragma once

#include <string>

namespace store {

// Whether a step of a program stopped mid-way (killed, crashed, the power cut) is left in the
// party file: its journal lies beside it, holding what the file held before the step, and no
// program is writing the file now. Until the step is taken back, the file alone may hold part
// of the step.
bool stepLeftByCrash(const std::string& partyFile);

// Takes such a step back, as the next program to read the file does: the file then holds the
// party as it was before the step, and the journal is gone. Raises the engine's refusal in the
// master's words (a folder that cannot be written, a lock).
void finishInterruptedStep(const std::string& partyFile);

} // namespace store
