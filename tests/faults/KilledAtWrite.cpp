/*
 * Builds tracer arguments that log every pwrite64 call or kill the traced program at a chosen one.
 * It runs a step once under the tracer and reads the log to number its writes and mark those into
 * Mirel.mdb, then picks the writes to kill at from those numbers.
 */
#include "tests/faults/KilledAtWrite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>

namespace testing_support {

namespace fs = std::filesystem;

std::vector<std::string> straceArguments(const std::vector<std::string>& extra)
{
    // -f follows child processes too, so their writes count in the same numbering.
    std::vector<std::string> arguments = {"strace", "-qq", "-f", "-e", "trace=pwrite64"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

std::vector<std::string> killAtWrite(int write)
{
    return straceArguments(
        {"-o", "/dev/null", "-e", "inject=pwrite64:signal=SIGKILL:when=" + std::to_string(write)});
}

std::optional<std::string> runToTheEnd(WorkerProcess& worker)
{
    std::optional<std::string> line, last;
    // Reads until no line comes, keeping the previous one as the last.
    while ((line = worker.readLine(std::chrono::seconds(120))))
        last = line;
    worker.wait();
    return last;
}

Writes writesOfAStep(const std::vector<std::string>& arguments, const fs::path& log,
                     const std::string& lastLine, const std::string& program)
{
    WorkerProcess worker(arguments, straceArguments({"-y", "-o", log.string()}), program);
    EXPECT_EQ(runToTheEnd(worker), lastLine);
    Writes writes;
    std::ifstream in(log);
    // "pid pwrite64(3</path/Mirel.mdb>, ..." with the file the descriptor names.
    static const std::regex call(R"(pwrite64\(\d+<([^>]*)>)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, call)) continue;
        // Counting before the match, so file writes keep their place among all writes.
        ++writes.count;
        if (fs::path(m[1].str()).filename() == "Mirel.mdb")
            writes.intoTheFile.push_back(writes.count);
    }
    return writes;
}

std::vector<int> killPoints(const Writes& writes, int trials)
{
    std::vector<int> killAt;
    // With 10 trials and 101 writes, spread is 5 and the first points are 1, 26, 51, 76, 101. With
    // 40 file writes, the rest are indices 10, 14, 18, 22, 26 of intoTheFile.
    const int spread = trials / 2;
    for (int i = 0; i < spread; ++i)
        killAt.push_back(1 + i * (writes.count - 1) / std::max(spread - 1, 1));
    const std::size_t intoTheFile = writes.intoTheFile.size();
    for (int i = 0; i < trials - spread; ++i)
        killAt.push_back(
            writes.intoTheFile[intoTheFile / 4 + static_cast<std::size_t>(i) * (intoTheFile / 2) /
                                                     static_cast<std::size_t>(trials - spread)]);
    return killAt;
}

} // namespace testing_support
