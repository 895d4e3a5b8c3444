#pragma once

#include "tests/faults/WorkerProcess.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The writes a program's step makes to the disk, in order, and which of them go into the party
// file itself (the others go into its journal).
struct Writes {
    int count = 0;
    std::vector<int> intoTheFile; // their numbers, from 1
};

// The tracer's arguments that go before a program run under it (see WorkerProcess), with
// `extra` ones: its writes traced, or one of them made to kill the program instead.
std::vector<std::string> straceArguments(const std::vector<std::string>& extra);

// The tracer's arguments that kill the program at its `write`-th write, as a power cut would.
std::vector<std::string> killAtWrite(int write);

// Runs the program to its end; gives the last line it wrote.
std::optional<std::string> runToTheEnd(WorkerProcess& worker);

// Runs a step to its end under the tracer (the worker's, or `program` with `arguments`),
// expecting `lastLine` as its last line; gives its writes.
Writes writesOfAStep(const std::vector<std::string>& arguments, const std::filesystem::path& log,
                     const std::string& lastLine = "done",
                     const std::string& program = faultWorkerPath());

// Writes spread over the whole step, and as many among its writes into the file itself, where
// the file alone is half-written: `trials` in all.
std::vector<int> killPoints(const Writes& writes, int trials);

} // namespace testing_support
