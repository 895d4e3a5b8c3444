#pragma once

// Plays devices from a thread of their own while the main thread's event loop runs, as the
// program's does with the server on it, and measures how late a short timer fires meanwhile:
// the loop's longest stall, which no device may cause. The time the system kept the loop's
// thread waiting for a processor (other programs at work on a shared machine) is not the
// loop's doing and is left out; time it ran or was blocked is counted.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <fstream>
#include <functional>
#include <thread>

namespace testing_support {

class ServingLoop {
public:
    // Runs the devices' work to its end, serving meanwhile; rethrows what it threw.
    void serve(const std::function<void()>& devices)
    {
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(tickMs);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 lastWaited = waitedNs();
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 waited = waitedNs();
            const qint64 ownNs = (now - last) - (waited - lastWaited);
            worstStallMs_ = std::max(worstStallMs_, ownNs / 1'000'000 - tickMs);
            last = now;
            lastWaited = waited;
        });
        std::exception_ptr error;
        std::thread worker([&] {
            try {
                devices();
            }
            catch (...) {
                error = std::current_exception();
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        clock.start();
        tick.start();
        loop.exec();
        tick.stop();
        worker.join();
        if (error) std::rethrow_exception(error);
    }

    // The longest the loop went past a tick, in milliseconds, over every serve so far.
    qint64 worstStallMs() const { return worstStallMs_; }

private:
    static constexpr qint64 tickMs = 5;

    // How long this thread has waited for a processor since it started, from the system's
    // scheduler statistics; 0 where the system keeps none.
    static qint64 waitedNs()
    {
        std::ifstream stats("/proc/thread-self/schedstat");
        long long running = 0, waiting = 0;
        if (!(stats >> running >> waiting)) return 0;
        return waiting;
    }

    qint64 worstStallMs_ = 0;
};

} // namespace testing_support
