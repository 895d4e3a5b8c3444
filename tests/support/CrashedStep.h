#pragma once

#include <string>

namespace testing_support {

// Leaves the party file at `path` as a program killed in the middle of committing `step`
// leaves it: the step's pages (some or all of them) already written into the file, and beside
// it the journal of what those pages held before. The state is the real one: taken, byte for
// byte, from a connection whose small page cache made it write the pages before the commit.
void leaveStepInterrupted(const std::string& path, const std::string& step);

} // namespace testing_support
