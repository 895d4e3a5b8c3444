#pragma once

// Share with the Table: the players follow the fight on their own phones and laptops. The
// window shows the address to open, one per network address of the machine, a QR code of the
// first, and how many devices are following. Closing it keeps sharing; Stop Sharing, or the
// end of the program, stops it. Sharing starts only from this window and is never remembered:
// every start has a new address. When it cannot start (no network, every port taken), the
// window says so in a sentence and the program goes on. The main window keeps one.

#include "share/ShareServer.h"

#include <QHostAddress>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class ShareWindow;
}
namespace store {
class Dataset;
}
namespace ui {
class QrCode;
}

namespace forms {

class ShareFeed;
class TurnTracker;

class ShareWindow : public QWidget {
    Q_OBJECT

public:
    // Where the window shares: every interface on the first free port of the range, shown at
    // the machine's network addresses.
    struct Place {
        QHostAddress listen = QHostAddress::Any;
        quint16 firstPort = share::ShareServer::firstPort;
        quint16 lastPort = share::ShareServer::lastPort;
        std::function<QList<QHostAddress>()> addresses;
    };

    ShareWindow(store::Dataset& roster, TurnTracker& turns, QWidget* owner);
    ShareWindow(store::Dataset& roster, TurnTracker& turns, QWidget* owner, Place place);
    ~ShareWindow() override;

    // Starts sharing unless it already is, and shows where.
    void startSharing();
    // The handlers.
    void StopSharingButtonClick();
    void CloseButtonClick();

    share::ShareServer& server() { return server_; }

    // The controls, by their names, for tests.
    QLabel* AddressLabel() const;
    ui::QrCode* QrCode() const;
    QLabel* FollowersLabel() const;
    QLabel* StatusLabel() const;
    QPushButton* StopSharingButton() const;

private:
    void showSharing();
    void showFailure(const QString& sentence);
    void showFollowers(int followers);

    Place place_;
    std::unique_ptr<Ui::ShareWindow> ui_;
    share::ShareServer server_;
    std::unique_ptr<ShareFeed> feed_; // goes before the server it feeds
};

} // namespace forms
