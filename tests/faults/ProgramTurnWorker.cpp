// The program itself taking one turn of a long fight, as the master's Next Turn takes it: the
// main window on the party file, the encounter read, one Next Turn (the turn's ongoing damage,
// regeneration, effects ending and saves all in one step), then the end. Killed at a chosen
// write by the tests, it shows that the program's own step is wholly done or wholly undone.
//   tavrix_turn_worker PARTY_FILE
#include "actions/Dice.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "ui/ModalDialogs.h"

#include <QApplication>
#include <QDialog>

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tavrix_turn_worker PARTY_FILE\n";
        return 64;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A player's saves the turn makes due are put off, as Esc in their dialog does.
    ui::installModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    const std::filesystem::path party(argv[1]);
    TForm1 window(nullptr, (party.parent_path() / "Tavrix").string());
    forms::TurnTracker& tracker = window.turnTracker();
    tracker.setDice(actions::seededDice(5));
    try {
        tracker.readEncounter();
        std::cout << "writing" << std::endl;
        tracker.nextTurn();
    }
    catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 2;
    }
    std::cout << "done" << std::endl;
    return 0;
}
