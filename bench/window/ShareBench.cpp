// Sharing with the table: an Apply from the click to the repainted window with 30 devices
// following beside the same Apply not shared, the time from the post until the state has
// reached all 30 devices, and the memory one following device costs the program.
#include "bench/window/ShownWindow.h"
#include "forms/ShareFeed.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "share/ShareServer.h"
#include "store/Dataset.h"
#include "tests/share/RawClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace window_bench;
using testing_support::RawClient;
using Clock = std::chrono::steady_clock;

// Devices at the table, each reading every state it is sent, from a thread of their own: the
// program's event loop stays the main thread's, as with phones on the network.
class Devices {
public:
    Devices(std::uint16_t port, const std::string& path, int count)
        : counts_(static_cast<std::size_t>(count)), arrivals_(static_cast<std::size_t>(count))
    {
        thread_ = std::thread([this, port, path, count] { run(port, path, count); });
        // The handshakes are answered by the loop.
        while (ready_ < count && !failed_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ~Devices()
    {
        stop_ = true;
        thread_.join();
    }
    bool failed() const { return failed_; }
    int messagesOf(std::size_t device) const { return counts_[device]; }
    // How many have had at least `messages` messages.
    int reached(int messages) const
    {
        return static_cast<int>(std::count_if(counts_.begin(), counts_.end(),
                                              [&](const auto& c) { return c >= messages; }));
    }
    Clock::time_point lastArrival() const
    {
        Clock::rep latest = 0;
        for (const auto& a : arrivals_)
            latest = std::max(latest, a.load());
        return Clock::time_point(Clock::duration(latest));
    }
    // What the devices hold of what they were sent, to be left out of the program's memory.
    std::size_t heldBytes() const { return held_; }

private:
    void run(std::uint16_t port, const std::string& path, int count)
    {
        // Connected from here, since the loop that accepts them runs meanwhile.
        for (int i = 0; i < count; ++i)
            devices_.push_back(std::make_unique<RawClient>(port));
        for (auto& d : devices_) {
            if (!d->handshake(path) || !d->nextMessage()) {
                failed_ = true;
                return;
            }
            ++ready_;
        }
        std::size_t held = 0;
        for (auto& d : devices_)
            held += d->received().capacity() + sizeof(RawClient);
        held_ = held;
        std::vector<pollfd> fds;
        for (auto& d : devices_)
            fds.push_back({d->descriptor(), POLLIN, 0});
        while (!stop_) {
            if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                while (devices_[i]->nextMessage(std::chrono::milliseconds(0))) {
                    arrivals_[i] = Clock::now().time_since_epoch().count();
                    ++counts_[i];
                }
            }
        }
    }

    std::vector<std::unique_ptr<RawClient>> devices_;
    std::vector<std::atomic<int>> counts_;
    std::vector<std::atomic<Clock::rep>> arrivals_;
    std::atomic<int> ready_ = 0;
    std::atomic<bool> failed_ = false, stop_ = false;
    std::atomic<std::size_t> held_ = 0;
    std::thread thread_;
};

// The main window on a party of 50, sharing on 127.0.0.1 as the share window does.
struct SharedWindow {
    SharedWindow(benchmark::State& state, share::ShareLimits limits = {})
        : shown(state, 50, fillParty), server(limits),
          feed(shown.window.ADOTable1, shown.window.turnTracker(), server)
    {
        server.start(QHostAddress::LocalHost, 0, 0);
        path = "/t/" + server.token().toStdString();
        // The damage falls on a player character, whose hit points the devices are shown.
        store::Dataset& roster = shown.window.ADOTable1;
        for (int recNo = 0; recNo < roster.recordCount(); ++recNo)
            if (roster.withRecord(recNo, [&] { return roster.fieldByName("PC").asBoolean(); })) {
                roster.moveTo(recNo);
                break;
            }
    }
    ShownWindow shown;
    share::ShareServer server;
    forms::ShareFeed feed;
    std::string path;
};

// One Apply from the click to the repainted window, and the turn of the loop after it, in
// which a shared state is sent: here with nothing shared ...
void Share_Apply50NotShared(benchmark::State& state)
{
    SharedWindow shared(state);
    shared.server.stop();
    ShownWindow& shown = shared.shown;
    const ApplyClick applyDamage(shown.window);
    for (auto _ : state) {
        applyDamage();
        shown.window.repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Share_Apply50NotShared)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ... and with 30 devices following, every Apply pushed to all of them (no push skipped for
// coming too soon after the last). Goal: within 1.2 times the Apply not shared.
void Share_Apply50With30Following(benchmark::State& state)
{
    share::ShareLimits everyChange;
    everyChange.pushInterval = std::chrono::milliseconds(0);
    SharedWindow shared(state, everyChange);
    Devices devices(shared.server.port(), shared.path + "/socket", 30);
    if (devices.failed()) state.SkipWithError("a device could not follow");
    const ApplyClick applyDamage(shared.shown.window);
    for (auto _ : state) {
        applyDamage();
        shared.shown.window.repaint();
        QCoreApplication::processEvents();
    }
    if (shared.server.followers() != 30) state.SkipWithError("a device was dropped");
}
BENCHMARK(Share_Apply50With30Following)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// From the click on Apply until the new state has reached all 30 devices, at the program's own
// push interval, an Apply at a time as at the table. Goal: under 50 ms median.
void Share_StateReaches30Devices(benchmark::State& state)
{
    SharedWindow shared(state);
    Devices devices(shared.server.port(), shared.path + "/socket", 30);
    if (devices.failed()) state.SkipWithError("a device could not follow");
    const ApplyClick applyDamage(shared.shown.window);
    int messages = devices.messagesOf(0);
    for (auto _ : state) {
        // The master's last Apply is well behind: no push waits for the interval to pass.
        QElapsedTimer apart;
        apart.start();
        while (apart.elapsed() < 60)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto clicked = Clock::now();
        applyDamage();
        ++messages;
        QElapsedTimer waited;
        waited.start();
        while (devices.reached(messages) < 30 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (devices.reached(messages) < 30) {
            state.SkipWithError("the state did not reach every device");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(devices.lastArrival() - clicked).count());
    }
}
BENCHMARK(Share_StateReaches30Devices)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(5)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });

// The program's memory for each device following: what the heap holds more once 32 more
// devices follow and have had their first state, less what the devices themselves hold in this
// process, after 32 others, so that what the first device costs once is not counted. 64 in all,
// the most the program lets follow. Goal: under 64 KB.
void Share_MemoryPerFollowingDevice(benchmark::State& state)
{
    SharedWindow shared(state);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        Devices first(shared.server.port(), shared.path + "/socket", 32);
        QCoreApplication::processEvents();
        const std::size_t before = mallinfo2().uordblks;
        Devices more(shared.server.port(), shared.path + "/socket", 32);
        if (first.failed() || more.failed() || shared.server.followers() != 64)
            state.SkipWithError("a device could not follow");
        QCoreApplication::processEvents();
        const std::size_t after = mallinfo2().uordblks;
        const double grown = static_cast<double>(after) - static_cast<double>(before) -
                             static_cast<double>(more.heldBytes());
        state.counters["bytes_per_device"] = grown / 32.0;
    }
}
BENCHMARK(Share_MemoryPerFollowingDevice)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
