// The main window's part in turns and rounds: the turn tracker kept for the run, the turn order
// window from the keyboard and the roster's context menu, and Next Turn from the keyboard.

#include "forms/Unit1.h"

#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "ui/OneWindow.h"

void TForm1::setUpTurns()
{
    turnTracker_ = std::make_unique<forms::TurnTracker>(DataSource1, party.history);

    addShortcuts({
        {QKeySequence(Qt::CTRL | Qt::Key_T), &TForm1::TurnOrderClick},
        {QKeySequence(Qt::CTRL | Qt::Key_N), &TForm1::NextTurnClick},
    });
}

forms::TurnOrder* TForm1::turnOrder() const
{
    return turnOrder_;
}

void TForm1::TurnOrderClick()
{
    ui::showOneWindow(turnOrder_, [this] { return new forms::TurnOrder(*turnTracker_, this); });
}

void TForm1::NextTurnClick()
{
    turnTracker_->nextTurn();
}
