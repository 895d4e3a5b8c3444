#pragma once

// Gives the table's server what the player view shows, as the devices are sent it: the server
// is told of every change of the roster and of the turns, and reads the state through the feed
// only when it pushes or a device asks, so that a click costs the feed nothing more than that
// word. It never writes nor moves the roster. The server outlives its feed.

#include <QByteArray>
#include <QObject>
#include <QPointer>

namespace share {
class ShareServer;
}
namespace store {
class Dataset;
}

namespace forms {

class TurnTracker;

class ShareFeed : public QObject {
    Q_OBJECT

public:
    ShareFeed(store::Dataset& roster, TurnTracker& turns, share::ShareServer& server,
              QObject* parent = nullptr);
    ~ShareFeed() override;

    // The state as it stands now; when the roster cannot be read, the last one read.
    QByteArray state();

private:
    store::Dataset* roster_;
    QPointer<TurnTracker> turns_;
    share::ShareServer& server_;
    int subscription_ = 0;
    QByteArray last_;
};

} // namespace forms
