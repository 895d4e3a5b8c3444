// The program as the browser test drives it: the main window on a party file of its own, on
// the offscreen platform, sharing with the table on 127.0.0.1 at any free port. It says
// "ready <port> <token>" once sharing, then takes one command a line on its input and answers
// "ok" once the command is done (or "error <why>"):
//   damage NAME AMOUNT   the amount typed in Damage for that character, and Apply clicked
//   heal NAME AMOUNT     likewise in Heal
//   burn NAME AMOUNT     ongoing AMOUNT fire damage (save ends) on that character, through
//                        the turn tracker as the Add Effect dialog adds it
//   mark NAME BY         NAME marked by BY, until removed
//   order                the roster by initiative (the button's click)
//   next                 Next Turn
//   names                "ok NAME|NAME|..." in the order the player view shows them
//   current              "ok NAME|..." of the current turn, as the player view marks it
//   stop                 Stop Sharing
//   start                sharing again, at the same port and token, as a device knew them
//   quit
#include "forms/PlayerView.h"
#include "forms/ShareWindow.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"
#include "ui/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void answer(const std::string& line)
{
    std::cout << line << std::endl;
}

class Driver {
public:
    Driver()
    {
        // Two player characters, NPCs, and a name of no spaces longer than a phone is wide.
        // clang-format off
        testing_support::PartyBuilder{}
            .pc("Aria").hp(43, 43).initiative(12)
            .pc("Bram").hp(29, 37).temp(6).initiative(9).with("Dazed", true)
            .npc("Ogre").hp(48611, 48611).initiative(15)
            .npc("Goblin").hp(20, 20).initiative(7)
            .npc("XanthophyllousGrimblewickOfTheUnendingMarshesBeyondTheSaltRoad").hp(30, 30)
                .initiative(3).with("Dazed", true)
            .writeTo(file_);
        // clang-format on
        window_ = std::make_unique<TForm1>(
            nullptr, QString::fromStdString((file_.folder() / "Tavrix").string()));
        window_->show();
        forms::ShareWindow::Place place;
        place.listen = QHostAddress::LocalHost;
        place.firstPort = place.lastPort = 0;
        place.addresses = [] { return QList<QHostAddress>{QHostAddress::LocalHost}; };
        share_ =
            new forms::ShareWindow(window_->roster(), window_->turnTracker(), window_.get(), place);
        share_->startSharing();
        port_ = share_->server().port();
        token_ = share_->server().token();
        answer("ready " + std::to_string(port_) + " " + token_.toStdString());
    }

    // False once the driver is to end.
    bool run(const std::string& line)
    {
        std::istringstream words(line);
        std::string command, name;
        words >> command;
        if (command == "quit") return false;
        try {
            if (command == "damage" || command == "heal") {
                long amount = 0;
                words >> name >> amount;
                apply(name, command == "damage" ? "Edit1" : "Edit2", amount);
            }
            else if (command == "burn" || command == "mark") {
                std::string other;
                words >> name >> other;
                actions::Effect effect;
                effect.target = idOf(name);
                if (command == "burn") {
                    effect.ongoing = actions::OngoingDamage{std::stoi(other), "fire"};
                    effect.duration = actions::Duration::SaveEnds;
                }
                else {
                    effect.condition = actions::Condition::Marked;
                    effect.source = idOf(other);
                }
                window_->turnTracker().addEffect(effect);
            }
            else if (command == "order") {
                window_->Button4Click();
            }
            else if (command == "next") {
                window_->NextTurnClick();
            }
            else if (command == "names" || command == "current") {
                std::string names;
                for (const forms::PlayerEntry& e :
                     forms::playerViewEntries(window_->roster(), window_->turnTracker()))
                    if (command == "names" || e.currentTurn)
                        names += (names.empty() ? "" : "|") + e.name.toStdString();
                answer("ok " + names);
                return true;
            }
            else if (command == "stop") {
                share_->StopSharingButtonClick();
            }
            else if (command == "start") {
                share_->server().start(QHostAddress::LocalHost, port_, port_, token_);
            }
            else {
                answer("error no such command: " + command);
                return true;
            }
            answer("ok");
        }
        catch (const std::exception& error) {
            answer(std::string("error ") + error.what());
        }
        return true;
    }

private:
    std::int64_t idOf(const std::string& name) const
    {
        const actions::Characters characters = window_->turnTracker().characters();
        for (const actions::Character& c : characters.all())
            if (c.name == name) return c.id;
        throw std::runtime_error("no character named " + name);
    }
    void apply(const std::string& name, const char* edit, long amount)
    {
        store::Dataset& roster = window_->ADOTable1;
        for (int recNo = 0; recNo < roster.recordCount(); ++recNo)
            if (roster.withRecord(recNo,
                                  [&] { return roster.fieldByName("Name").asString() == name; }))
                roster.moveTo(recNo);
        auto* amountEdit = window_->findChild<QLineEdit*>(edit);
        amountEdit->setText(QString::number(amount));
        QTest::mouseClick(window_->findChild<QAbstractButton*>("Button5"), Qt::LeftButton);
    }

    testing_support::PartyFile file_;
    std::unique_ptr<TForm1> window_;
    forms::ShareWindow* share_ = nullptr; // owned by the window
    quint16 port_ = 0;
    QByteArray token_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::prepareApplication(app);
    Driver driver;
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        // Lines read ahead into the stream's buffer are run too, not left for a next signal.
        do {
            std::string line;
            if (!std::getline(std::cin, line) || !driver.run(line)) return app.quit();
        } while (std::cin.rdbuf()->in_avail() > 0);
    });
    return app.exec();
}
