// The program's windows on the sample party, open as a master has them at the table: the main
// window with the turn order (an effect on its first character), the encounter log, the player view
// and a Dice window. The accessibility test reads them from outside, through the system's bridge,
// as a screen reader does. Usage: tavrix_open_windows FOLDER (an empty folder, which gets the party
// file).
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "store/Error.h"
#include "store/PartySchema.h"
#include "ui/Application.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    ui::Application application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: tavrix_open_windows FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    try {
        store::createPartyFile(folder + "/Mirel.mdb", true);
    }
    catch (const store::Error& e) {
        std::cerr << "tavrix_open_windows: " << e.what() << "\n";
        return 1;
    }
    TForm1 form(nullptr, folder + "/Tavrix");
    form.show();
    // An effect on the first character, so that the turn order has one to read.
    try {
        forms::TurnTracker& tracker = form.turnTracker();
        actions::Effect dazed;
        dazed.target = tracker.characters().all().at(0).id;
        dazed.condition = actions::Condition::Dazed;
        dazed.duration = actions::Duration::UntilRemoved;
        tracker.addEffect(dazed);
    }
    catch (const std::exception& e) {
        std::cerr << "tavrix_open_windows: " << e.what() << "\n";
        return 1;
    }
    form.TurnOrderClick();
    form.EncounterLogClick();
    form.PlayerViewClick();
    form.DiceClick();
    return application.exec();
}
