// The program on a machine that gives it a small share of one processor: a large party still
// opens, since the time limit counts only time in which a statement produces nothing, and a
// saved query that never finishes is still stopped.
#include "tests/faults/FaultParty.h"
#include "tests/faults/WorkerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

// Lets a process run a short while, then stops it for a longer one, over and over, as a
// processor quota throttles it.
class Throttle {
public:
    Throttle(pid_t pid, milliseconds running, milliseconds stopped)
        : thread_([=, this] {
              while (!done_) {
                  ::kill(pid, SIGCONT);
                  std::this_thread::sleep_for(running);
                  if (done_) break;
                  ::kill(pid, SIGSTOP);
                  std::this_thread::sleep_for(stopped);
              }
              ::kill(pid, SIGCONT);
          })
    {
    }
    ~Throttle()
    {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

TEST(SlowMachine, ALargePartyOpensOnAThrottledProcessorAndAQueryThatNeverEndsIsStopped)
{
    constexpr int records = 20000;
    const milliseconds limit{1000};
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "Mirel.mdb").string();
    PartyBuilder heroes;
    for (int i = 1; i <= records; ++i)
        heroes.pc("Hero " + std::to_string(i)).hp(30, 40);
    makeParty(path, heroes);

    WorkerProcess worker({"serve", path});
    ASSERT_EQ(worker.ask("limit " + std::to_string(limit.count())), "ok");
    {
        // A fiftieth of the processor, in slices far shorter than the limit.
        Throttle throttle(worker.pid(), milliseconds(1), milliseconds(49));
        const auto start = std::chrono::steady_clock::now();
        worker.send("open");
        EXPECT_EQ(worker.readLine(std::chrono::seconds(120)), "ok");
        const auto took =
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        std::cout << "[ slow     ] " << records << " records opened in " << took.count()
                  << " ms on a fiftieth of a processor; the limit is " << limit.count()
                  << " ms without progress" << std::endl;
        worker.send("count");
        EXPECT_EQ(worker.readLine(std::chrono::seconds(120)), "ok " + std::to_string(records));

        // A saved query that works on without a row is stopped all the same.
        runSql(path, "DROP VIEW SumMoney; CREATE VIEW SumMoney AS SELECT (WITH RECURSIVE "
                     "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c) "
                     "AS \"Sum-cp\", 0 AS \"Sum-sp\", 0 AS \"Sum-gp\", 0 AS \"Sum-pp\", "
                     "0 AS \"Sum-ad\"");
        worker.send("reopen-sums");
        EXPECT_EQ(worker.readLine(std::chrono::seconds(120)),
                  "error The party file took too long to answer (a view or trigger in it does "
                  "not finish), so the work was stopped and nothing of it was saved");
    }
    worker.send("quit");
    EXPECT_EQ(worker.wait(), 0);
}

} // namespace
