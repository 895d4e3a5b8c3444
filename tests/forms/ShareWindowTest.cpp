// Share with the Table: the window opened from the roster's menu, Ctrl+Shift+S and the player
// view; the addresses and the code it shows; the devices it counts; closing it that keeps
// sharing, Stop Sharing and the program's end that stop it; the sentences when it cannot
// share; what the devices are sent, which is what the player view shows; and that no byte
// sent holds an NPC's hit points. Every device is on 127.0.0.1.
#include "forms/ShareWindow.h"
#include "forms/PlayerView.h"
#include "forms/ShareState.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "share/ShareAddresses.h"
#include "tests/forms/MainWindowFixture.h"
#include "tests/share/RawClient.h"
#include "tests/support/PartyFixture.h"
#include "ui/QrCode.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace testing_support;

// A device following from a thread of its own, keeping every byte the server sent it.
class Recorder {
public:
    explicit Recorder(std::uint16_t port, std::string path)
        : thread_([this, port, path] { run(port, path); })
    {
    }
    ~Recorder()
    {
        stop_ = true;
        thread_.join();
    }
    std::string lastMessage() const
    {
        std::lock_guard lock(mutex_);
        return last_;
    }
    int messages() const { return messages_; }
    // Every byte received so far.
    std::string bytes() const
    {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    void run(std::uint16_t port, const std::string& path)
    {
        RawClient device(port);
        if (!device.handshake(path)) return;
        while (!stop_) {
            const auto message = device.nextMessage(20ms);
            std::lock_guard lock(mutex_);
            bytes_ = device.received();
            if (message) {
                last_ = *message;
                ++messages_;
            }
            if (device.closed()) break;
        }
    }

    std::atomic<bool> stop_ = false;
    std::atomic<int> messages_ = 0;
    mutable std::mutex mutex_;
    std::string last_, bytes_;
    std::thread thread_;
};

// Asks a plain request from a thread of its own while this thread's loop serves it.
std::string ask(std::uint16_t port, const std::string& path)
{
    std::string answer;
    std::atomic<bool> done = false;
    std::thread device([&] {
        answer = askServer(port, getRequest(path, port));
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    device.join();
    return answer;
}

// The handshake of a device, from a thread of its own while this thread's loop serves it.
bool follow(RawClient& device, const std::string& path)
{
    std::atomic<bool> done = false, follows = false;
    std::thread handshake([&] {
        follows = device.handshake(path);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    handshake.join();
    return follows;
}

class ShareWindowTest : public MainWindow {
protected:
    forms::ShareWindow* share() { return window->shareWindow(); }
    std::uint16_t port() { return share()->server().port(); }
    std::string path() { return "/t/" + share()->server().token().toStdString(); }
    // Ctrl+Shift+S where the master is.
    void pressShare(QWidget* where)
    {
        where->activateWindow();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == where->window(); }));
        QTest::keyClick(where, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // A share window of the test's own, asked to share and shown.
    forms::ShareWindow* openShareWindow(forms::ShareWindow::Place place)
    {
        auto* opened = new forms::ShareWindow(window->roster(), window->turnTracker(), window.get(),
                                              std::move(place));
        opened->startSharing();
        opened->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(opened));
        return opened;
    }
    // What the player view shows now, as the devices are to be sent it.
    std::string playerViewState()
    {
        return forms::shareState(window->turnTracker().roundText(),
                                 forms::playerViewEntries(window->roster(), window->turnTracker()))
            .toStdString();
    }
    void applyTo(const QString& name, const char* edit, const QString& amount)
    {
        for (int recNo = 0; recNo < window->ADOTable1.recordCount(); ++recNo)
            if (window->ADOTable1.withRecord(recNo, [&] {
                    return window->ADOTable1.fieldByName("Name").asString() == name.toStdString();
                }))
                selectRow(recNo);
        type(edit, amount);
        click("Button5");
    }
};

TEST_F(ShareWindowTest, OpensFromTheRosterMenuTheKeysAndThePlayerView)
{
    QAction* item = window->command("ShareWithTable");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(window->HistoryMenu->actions().contains(item));
    EXPECT_EQ(item->text(), "Share with the Table...");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    pressShare(control("DBGridEh1"));
    ASSERT_NE(share(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(share()));
    EXPECT_EQ(share()->windowTitle(), "Share with the Table");
    ASSERT_TRUE(share()->server().sharing());
    EXPECT_GE(port(), 8731);
    EXPECT_LE(port(), 8740);
    const QList<QHostAddress> hosts = share::networkAddresses();
    if (hosts.isEmpty()) {
        EXPECT_TRUE(share()->StatusLabel()->isVisible());
    }
    else {
        // One address per network address of the machine, the code holding the first.
        const QStringList lines = share()->AddressLabel()->text().split('\n');
        ASSERT_EQ(lines.size(), hosts.size());
        for (int i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].toStdString());
            EXPECT_EQ(lines[i], share::pageAddress(hosts[i], port(), share()->server().token()));
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^http://[^/]+:%1/t/[0-9a-f]{32}$").arg(port()))
                    .match(lines[i])
                    .hasMatch());
        }
        EXPECT_EQ(share()->QrCode()->text(), lines.front());
        EXPECT_TRUE(share()->QrCode()->isVisible());
    }
    EXPECT_EQ(share()->FollowersLabel()->text(), "No device is following yet.");

    // Closing the window keeps sharing; from the player view the same window comes back.
    const QByteArray token = share()->server().token();
    QTest::mouseClick(share()->findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
    EXPECT_FALSE(share()->isVisible());
    EXPECT_TRUE(share()->server().sharing());
    EXPECT_EQ(statusOf(ask(port(), path() + "/state")), "200");

    window->PlayerViewClick();
    forms::PlayerView* view = window->playerView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const auto viewItems = view->findChild<QMenu*>("PlayerViewMenu")->actions();
    ASSERT_EQ(viewItems.size(), 1); // its context menu
    EXPECT_EQ(viewItems.front(), item);
    pressShare(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return share()->isVisible(); }));
    EXPECT_EQ(share()->server().token(), token);

    // Esc closes it, the menu's item brings it back.
    share()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == share(); }));
    QTest::keyClick(share(), Qt::Key_Escape);
    EXPECT_FALSE(share()->isVisible());
    item->trigger();
    EXPECT_TRUE(share()->isVisible());
    EXPECT_EQ(share()->server().token(), token);
}

TEST_F(ShareWindowTest, CountsTheDevicesAndStopSharingEndsEveryConnectionAndFreesThePort)
{
    window->ShareWithTableClick();
    ASSERT_TRUE(share()->server().sharing());
    const std::uint16_t shared = port();
    const std::string oldPath = path();
    auto first = std::make_unique<Recorder>(shared, oldPath + "/socket");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->messages() == 1; }));
    EXPECT_EQ(share()->FollowersLabel()->text(), "1 device is following.");
    RawClient second(shared);
    EXPECT_TRUE(follow(second, oldPath + "/socket"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return share()->server().followers() == 2; }));
    EXPECT_EQ(share()->FollowersLabel()->text(), "2 devices are following.");
    first.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return share()->server().followers() == 1; }));
    EXPECT_EQ(share()->FollowersLabel()->text(), "1 device is following.");

    QTest::mouseClick(share()->StopSharingButton(), Qt::LeftButton);
    EXPECT_FALSE(share()->isVisible());
    EXPECT_FALSE(share()->server().sharing());
    EXPECT_TRUE(second.readUntilClosed());
    EXPECT_FALSE(RawClient(shared).connected());
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::Any, shared)) << again.errorString().toStdString();
    again.close();

    // Sharing again is a new address.
    window->ShareWithTableClick();
    ASSERT_TRUE(share()->server().sharing());
    EXPECT_NE(path(), oldPath);
    EXPECT_EQ(statusOf(ask(port(), oldPath + "/state")), "404");
    EXPECT_EQ(share()->FollowersLabel()->text(), "No device is following yet.");
}

TEST_F(ShareWindowTest, TheProgramsEndStopsSharing)
{
    window->ShareWithTableClick();
    const std::uint16_t shared = port();
    RawClient device(shared);
    ASSERT_TRUE(follow(device, path() + "/socket"));
    window.reset();
    EXPECT_TRUE(device.readUntilClosed());
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::Any, shared)) << again.errorString().toStdString();
}

TEST_F(ShareWindowTest, WithNoNetworkOrNoFreePortTheWindowSaysSoAndTheProgramGoesOn)
{
    forms::ShareWindow::Place nowhere;
    nowhere.addresses = [] { return QList<QHostAddress>{}; };
    forms::ShareWindow* offline = openShareWindow(nowhere);
    EXPECT_FALSE(offline->server().sharing());
    EXPECT_TRUE(offline->StatusLabel()->isVisible());
    EXPECT_EQ(offline->StatusLabel()->text(),
              "This computer is on no network, so the devices at the table cannot reach it. Join "
              "the network they are on, then share again.");
    EXPECT_FALSE(offline->AddressLabel()->isVisible());
    EXPECT_FALSE(offline->QrCode()->isVisible());
    EXPECT_FALSE(offline->StopSharingButton()->isEnabled());

    // Two neighbouring ports, both taken by other programs.
    QTcpServer taken, next;
    quint16 first = 0;
    for (int attempt = 0; attempt < 50 && first == 0; ++attempt) {
        taken.close();
        if (!taken.listen(QHostAddress::LocalHost, 0) || taken.serverPort() == 65535) continue;
        if (next.listen(QHostAddress::LocalHost, taken.serverPort() + 1))
            first = taken.serverPort();
    }
    ASSERT_NE(first, 0);
    forms::ShareWindow::Place busy;
    busy.listen = QHostAddress::LocalHost;
    busy.firstPort = first;
    busy.lastPort = first + 1;
    busy.addresses = [] { return QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.7"))}; };
    forms::ShareWindow* crowded = openShareWindow(busy);
    EXPECT_FALSE(crowded->server().sharing());
    EXPECT_EQ(crowded->StatusLabel()->text(),
              QStringLiteral("Tavrix could not share: ports %1 to %2 are all in use by other "
                             "programs. Close one of them and share again.")
                  .arg(first)
                  .arg(first + 1));
    // The program goes on; once a port is free, sharing again starts.
    type("Edit1", "3");
    click("Button5");
    EXPECT_EQ(row("CurHP", "Aldric"), "27");
    next.close();
    crowded->startSharing();
    EXPECT_TRUE(crowded->server().sharing());
    EXPECT_EQ(crowded->server().port(), first + 1);
    EXPECT_FALSE(crowded->StatusLabel()->isVisible());
    EXPECT_EQ(crowded->AddressLabel()->text(),
              QStringLiteral("http://192.0.2.7:%1/t/").arg(first + 1) +
                  QString::fromLatin1(crowded->server().token()));
}

// A phone's camera reads the code as the address: decoded here by a reader of the system's.
TEST_F(ShareWindowTest, TheCodeReadsAsTheFirstAddress)
{
    forms::ShareWindow::Place place;
    place.listen = QHostAddress::LocalHost;
    place.firstPort = place.lastPort = 0;
    place.addresses = [] {
        return QList<QHostAddress>{QHostAddress(QStringLiteral("192.168.1.20")),
                                   QHostAddress(QStringLiteral("2001:db8::20"))};
    };
    forms::ShareWindow* shared = openShareWindow(place);
    const QString first = QStringLiteral("http://192.168.1.20:%1/t/%2")
                              .arg(shared->server().port())
                              .arg(QString::fromLatin1(shared->server().token()));
    EXPECT_EQ(shared->AddressLabel()->text(),
              first + QStringLiteral("\nhttp://[2001:db8::20]:%1/t/%2")
                          .arg(shared->server().port())
                          .arg(QString::fromLatin1(shared->server().token())));
    // Read as assistive technology reads it.
    QAccessibleInterface* code = QAccessible::queryAccessibleInterface(shared->QrCode());
    EXPECT_EQ(code->text(QAccessible::Name), "QR code");
    EXPECT_EQ(code->text(QAccessible::Description), first);
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(shared->AddressLabel())->text(QAccessible::Name),
        "Addresses to open");

    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(reader.isEmpty()) << "zbarimg (Debian zbar-tools) reads the code";
    TempFolder folder;
    const QString picture = QString::fromStdString((folder.path() / "code.png").string());
    ASSERT_TRUE(shared->QrCode()->grab().save(picture));
    QProcess read;
    read.start(reader, {QStringLiteral("--raw"), QStringLiteral("-q"), picture});
    ASSERT_TRUE(read.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(read.readAllStandardOutput()).trimmed(), first);
}

// The devices are sent exactly what the player view shows, in its order, after every change.
TEST_F(ShareWindowTest, TheDevicesAreSentWhatThePlayerViewShows)
{
    window->PlayerViewClick();
    forms::PlayerView* view = window->playerView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    window->ShareWithTableClick();
    Recorder device(port(), path() + "/socket");
    const auto sameAsTheView = [&] {
        const QJsonObject state =
            QJsonDocument::fromJson(QByteArray::fromStdString(device.lastMessage())).object();
        const QJsonArray entries = state.value("entries").toArray();
        if (state.value("round").toString() != view->RoundLabel()->text() ||
            entries.size() != static_cast<qsizetype>(view->entries().size()))
            return false;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const forms::PlayerEntry& shown = view->entries()[static_cast<std::size_t>(i)];
            const QJsonObject sent = entries[i].toObject();
            if (sent.value("sentence").toString() != shown.spokenText() ||
                sent.value("name").toString() != shown.name ||
                sent.value("currentTurn").toBool() != shown.currentTurn)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(sameAsTheView, 5000)) << device.lastMessage();
    selectRow(2); // Goblin.1, 8 of 20
    type("Edit1", "8");
    click("Button5");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return device.lastMessage().find("Down") != std::string::npos; }, 5000))
        << device.lastMessage();
    EXPECT_TRUE(sameAsTheView());
    click("Button4"); // the order by initiative
    window->NextTurnClick();
    window->NextTurnClick();
    ASSERT_TRUE(QTest::qWaitFor(sameAsTheView, 5000)) << device.lastMessage();
    EXPECT_NE(device.lastMessage().find("\"currentTurn\":true"), std::string::npos);
    // A device that asks is sent the same.
    EXPECT_EQ(bodyOf(ask(port(), path() + "/state")), device.lastMessage());
}

// A fight with NPCs hurt, healed, given temporary hit points, bloodied and downed, burning and
// regenerating: every byte sent to the devices, through the socket and by asking, is searched
// for every value their hit points took and every amount of their effects. The player
// characters' hit points and effects are there to be found.
class SharePrivacy : public ShareWindowTest {
protected:
    testing_support::PartyBuilder party() const override
    {
        // clang-format off
        return testing_support::PartyBuilder{}
            .pc("Aria").hp(43, 43).initiative(12)
            .pc("Bram").hp(29, 37).temp(6).initiative(9)
            .npc("Ogre").hp(48611, 48611).initiative(15)
            .npc("Wight").hp(61003, 65537).initiative(4);
        // clang-format on
    }
    std::set<std::string> npcValues()
    {
        std::set<std::string> values;
        for (const auto& r :
             file.rows("SELECT CurHP, TotalHP, TempHP FROM Table1 WHERE PC = 0 OR PC IS NULL"))
            for (const std::string& v : r)
                if (v.size() >= 4 && v != "NULL") values.insert(v.front() == '-' ? v.substr(1) : v);
        return values;
    }
};

TEST_F(SharePrivacy, NoByteSentHoldsAnNpcsHitPoints)
{
    window->ShareWithTableClick();
    const std::uint16_t shared = port();
    const std::string under = path();
    std::set<std::string> forbidden = npcValues();
    std::string asked = ask(shared, under) + ask(shared, under + "/page.css") +
                        ask(shared, under + "/page.js") + ask(shared, under + "/state");
    auto device = std::make_unique<Recorder>(shared, under + "/socket");
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->messages() >= 1; }));

    const struct {
        const char* name;
        const char* edit; // Edit1 damage, Edit2 heal, Edit3 temporary hit points
        const char* amount;
    } fight[] = {
        {"Ogre", "Edit1", "30000"}, // bloodied
        {"Ogre", "Edit3", "7717"},  // temporary hit points, which show nothing
        {"Ogre", "Edit2", "1234"},  // healed a little
        {"Wight", "Edit1", "2345"}, // still healthy
        {"Aria", "Edit1", "11"},    // a player character's, shown
        {"Ogre", "Edit1", "99999"}, // down
        {"Wight", "Edit1", "99999"}, {"Wight", "Edit2", "3333"}, // back up, bloodied
    };
    // Effects whose amounts are numbers of the NPCs' own: ongoing damage and regeneration, and
    // a player character's, which is shown.
    const auto addEffect = [&](const char* target, std::int32_t ongoing, std::int32_t regeneration,
                               actions::Duration duration) {
        actions::Effect effect;
        effect.target = idOf(target);
        if (ongoing > 0) effect.ongoing = actions::OngoingDamage{ongoing, "necrotic"};
        effect.regeneration = regeneration;
        effect.duration = duration;
        if (duration == actions::Duration::SaveEnds) effect.saveBonus = 37;
        window->turnTracker().addEffect(effect);
        if (target != std::string("Aria")) {
            if (ongoing > 0) forbidden.insert(std::to_string(ongoing));
            if (regeneration > 0) forbidden.insert(std::to_string(regeneration));
        }
    };
    addEffect("Ogre", 48271, 0, actions::Duration::SaveEnds);
    addEffect("Ogre", 0, 39119, actions::Duration::EndOfEncounter);
    addEffect("Wight", 52817, 61871, actions::Duration::UntilRemoved);
    addEffect("Aria", 7321, 0, actions::Duration::SaveEnds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->lastMessage() == playerViewState(); }, 5000))
        << device->lastMessage();
    EXPECT_NE(device->lastMessage().find("Ongoing necrotic and regeneration"), std::string::npos)
        << device->lastMessage();
    asked += ask(shared, under + "/state");

    for (const auto& step : fight) {
        SCOPED_TRACE(std::string(step.name) + " " + step.edit + " " + step.amount);
        applyTo(QString::fromLatin1(step.name), step.edit, QString::fromLatin1(step.amount));
        const std::set<std::string> now = npcValues();
        forbidden.insert(now.begin(), now.end());
        // Each state the fight passes through reaches the device before the next step.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return device->lastMessage() == playerViewState(); }, 5000))
            << device->lastMessage();
        asked += ask(shared, under + "/state");
    }
    window->Button4Click();
    window->NextTurnClick(); // the Ogre's turn: its ongoing damage and regeneration
    const std::set<std::string> afterTurn = npcValues();
    forbidden.insert(afterTurn.begin(), afterTurn.end());
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->lastMessage() == playerViewState(); }, 5000));
    EXPECT_NE(device->lastMessage().find("Bloodied"), std::string::npos);
    EXPECT_NE(device->lastMessage().find("Down"), std::string::npos);
    std::string sent = device->bytes() + asked;
    device.reset();

    // The token is in the page's own addresses, and is no hit point value.
    const std::string token = share()->server().token().toStdString();
    for (std::size_t at = sent.find(token); at != std::string::npos; at = sent.find(token, at))
        sent.replace(at, token.size(), "TOKEN");
    EXPECT_GE(forbidden.size(), 8u);
    for (const std::string& value : forbidden) {
        SCOPED_TRACE(value);
        EXPECT_EQ(sent.find(value), std::string::npos);
    }
    EXPECT_NE(sent.find("\"hitPoints\":\"32/43\""), std::string::npos);   // Aria after 11
    EXPECT_NE(sent.find("\"temporary\":\"+6 temp\""), std::string::npos); // Bram's
    EXPECT_NE(sent.find("Ongoing 7321 necrotic (save ends, +37)"), std::string::npos); // Aria's
    EXPECT_NE(sent.find("Ongoing necrotic (save ends)"), std::string::npos);           // Ogre's
}

} // namespace
