/*
 * Runs the window that starts the share server and shows its state. startSharing starts the server
 * unless it is running, then showSharing fills in one page address per network address, a QR code
 * of the first and the follower count. showFailure instead empties and hides those controls and
 * shows a sentence. The server's followersChanged signal keeps the count current, and the feed
 * built in the constructor is handed the same server. Close and Escape only call close(), without
 * stopping the server; Stop Sharing stops it first.
 */
#include "forms/ShareWindow.h"

#include "forms/ShareFeed.h"
#include "share/ShareAddresses.h"
#include "ui/ErrorHandler.h"
#include "ui/QrCode.h"
#include "ui/WindowFont.h"

#include "ui_ShareWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <exception>

namespace forms {

ShareWindow::ShareWindow(store::Dataset& roster, TurnTracker& turns, QWidget* owner)
    : ShareWindow(roster, turns, owner, Place{})
{
}

ShareWindow::ShareWindow(store::Dataset& roster, TurnTracker& turns, QWidget* owner, Place place)
    : QWidget(owner, Qt::Window), place_(std::move(place)), ui_(std::make_unique<Ui::ShareWindow>())
{
    // A Place whose addresses function is empty falls back to the machine's network addresses, so
    // startSharing and showSharing can always call it.
    if (!place_.addresses) place_.addresses = share::networkAddresses;
    setFont(ui::windowFont());
    ui_->setupUi(this);
    // The address is read off the screen and typed on a phone: larger than the window's type.
    QFont address = ui::windowFont();
    // Integer arithmetic: a 12 px font becomes 16 px, a 13 px one 17 px.
    address.setPixelSize(address.pixelSize() * 4 / 3);
    address.setBold(true);
    ui_->AddressLabel->setFont(address);
    // server_ is declared before feed_, so it is already constructed here; feed_ is destroyed
    // first.
    feed_ = std::make_unique<ShareFeed>(roster, turns, server_);
    const struct {
        QPushButton* button;
        void (ShareWindow::*handler)();
    } clicks[] = {
        {ui_->StopSharingButton, &ShareWindow::StopSharingButtonClick},
        {ui_->CloseButton, &ShareWindow::CloseButtonClick},
    };
    // Each button's clicked signal runs its handler through ui::guarded, calling the member
    // pointer on this window.
    for (const auto& c : clicks)
        connect(c.button, &QPushButton::clicked, this,
                ui::guarded([this, h = c.handler](bool) { (this->*h)(); }));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(&server_, &share::ShareServer::followersChanged, this,
            [this](int followers) { showFollowers(followers); });
    // Starts in the idle state: no addresses, no sentence, Stop Sharing disabled.
    showFailure({});
}

ShareWindow::~ShareWindow() = default;

QLabel* ShareWindow::AddressLabel() const
{
    return ui_->AddressLabel;
}

ui::QrCode* ShareWindow::QrCode() const
{
    return ui_->QrCode;
}

QLabel* ShareWindow::FollowersLabel() const
{
    return ui_->FollowersLabel;
}

QLabel* ShareWindow::StatusLabel() const
{
    return ui_->StatusLabel;
}

QPushButton* ShareWindow::StopSharingButton() const
{
    return ui_->StopSharingButton;
}

void ShareWindow::startSharing()
{
    // A running server is kept, so calling again only shows its addresses again, with the same
    // port and token.
    if (!server_.sharing()) {
        // With no address to show, the server is not started at all.
        if (place_.addresses().isEmpty())
            return showFailure(QStringLiteral(
                "This computer is on no network, so the devices at the table cannot reach it. "
                "Join the network they are on, then share again."));
        try {
            // A ShareError from start becomes the status sentence instead of leaving the window.
            server_.start(place_.listen, place_.firstPort, place_.lastPort);
        }
        catch (const share::ShareError& error) {
            return showFailure(QString::fromStdString(error.what()));
        }
    }
    showSharing();
}

void ShareWindow::showSharing()
{
    QStringList addresses;
    for (const QHostAddress& host : place_.addresses())
        addresses << share::pageAddress(host, server_.port(), server_.token());
    ui_->AddressLabel->setText(addresses.join(QLatin1Char('\n')));
    // The QR code carries only the first address; value(0) gives an empty string for an empty
    // list.
    ui_->QrCode->setText(addresses.value(0));
    showFollowers(server_.followers());
    for (QWidget* shown : std::initializer_list<QWidget*>{ui_->IntroLabel, ui_->AddressLabel,
                                                          ui_->QrCode, ui_->FollowersLabel})
        shown->setVisible(true);
    ui_->StatusLabel->setVisible(false);
    ui_->StopSharingButton->setEnabled(true);
}

void ShareWindow::showFailure(const QString& sentence)
{
    ui_->AddressLabel->clear();
    ui_->QrCode->setText({});
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui_->IntroLabel, ui_->AddressLabel,
                                                           ui_->QrCode, ui_->FollowersLabel})
        hidden->setVisible(false);
    ui_->StatusLabel->setText(sentence);
    // An empty sentence leaves the status hidden as well: the neutral state used at construction
    // and after Stop Sharing.
    ui_->StatusLabel->setVisible(!sentence.isEmpty());
    ui_->StopSharingButton->setEnabled(false);
}

void ShareWindow::showFollowers(int followers)
{
    // 0 gives "No device is following yet.", 1 gives "1 device is following.", and 3 gives "3
    // devices are following."
    ui_->FollowersLabel->setText(followers == 0 ? QStringLiteral("No device is following yet.")
                                 : followers == 1
                                     ? QStringLiteral("1 device is following.")
                                     : QStringLiteral("%1 devices are following.").arg(followers));
}

void ShareWindow::StopSharingButtonClick()
{
    // Stops the server, returns the window to its idle state, then closes it.
    server_.stop();
    showFailure({});
    close();
}

void ShareWindow::CloseButtonClick()
{
    close();
}

} // namespace forms
