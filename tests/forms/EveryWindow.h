#pragma once

#include "forms/AddEffect.h"
#include "forms/AddRechargePower.h"
#include "forms/InitiativeBonuses.h"
#include "forms/PlayerView.h"
#include "forms/SavingThrowsDialog.h"
#include "forms/ShareWindow.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "forms/Unit12.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"

#include <QWidget>

#include <utility>
#include <vector>

namespace testing_support {

// Every window of the program beside a main window, made as the main window makes them, each
// with the caption its title must show.
class EveryWindow {
public:
    explicit EveryWindow(TForm1& main)
        : character(&main, main.ADOConnection1, main.ADOTable1), npcs(&main, main.ADOConnection1),
          item(&main, main.DataSource3), dice(new forms::TForm12(&main)),
          about(new forms::TAboutBox(&main)),
          turnOrder(new forms::TurnOrder(main.roster(), main.turnTracker(), &main)),
          players(new forms::PlayerView(main.roster(), main.turnTracker(), &main)),
          share(sharing(main)), characters(main.turnTracker().characters()),
          addEffect(&main, characters, characters.all().front().id, std::nullopt),
          addRechargePower(&main, QStringLiteral("Goblin.1")),
          savingThrows(&main,
                       {QStringLiteral("Brynn: Slowed and -2 to attack rolls (save ends, +2)"),
                        QStringLiteral("Brynn: death saving throw")},
                       [](int) { return 1; }),
          initiativeBonuses(&main, {"Goblin", "Hobgoblin"}),
          withCaptions{{&main, "Tavrix"},
                       {&character, "Add new character"},
                       {&npcs, "Add NPC"},
                       {&item, "Add Item"},
                       {dice, "Dice"},
                       {about, "About"},
                       {turnOrder, "Turn Order"},
                       {players, "Player View"},
                       {share, "Share with the Table"},
                       {&addEffect, "Add Effect"},
                       {&addRechargePower, "Add Recharge Power"},
                       {&savingThrows, "Saving Throws"},
                       {&initiativeBonuses, "Roll Initiative"}}
    {
    }

    TForm2 character;
    TForm4 npcs;
    TForm3 item;
    forms::TForm12* dice;                 // owned by the main window
    forms::TAboutBox* about;              // owned by the main window
    forms::TurnOrder* turnOrder;          // owned by the main window
    forms::PlayerView* players;           // owned by the main window
    forms::ShareWindow* share;            // owned by the main window, sharing on 127.0.0.1
    const actions::Characters characters; // the sample party, for the fight's dialogs
    forms::AddEffect addEffect;
    forms::AddRechargePower addRechargePower;
    forms::SavingThrowsDialog savingThrows;
    forms::InitiativeBonuses initiativeBonuses;

private:
    // Sharing, so that the addresses and the code are shown: on 127.0.0.1, at an address of
    // the documentation's range.
    static forms::ShareWindow* sharing(TForm1& main)
    {
        forms::ShareWindow::Place place;
        place.listen = QHostAddress::LocalHost;
        place.firstPort = place.lastPort = 0;
        place.addresses = [] {
            return QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.10"))};
        };
        auto* window = new forms::ShareWindow(main.roster(), main.turnTracker(), &main, place);
        window->startSharing();
        return window;
    }

public:
    const std::vector<std::pair<QWidget*, const char*>> withCaptions;
};

} // namespace testing_support
