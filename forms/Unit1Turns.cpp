// The main window's part in turns and rounds: the roster model and the turn tracker kept for the
// run, the turn order window, and Next Turn.

#include "forms/Unit1.h"

#include "forms/Roster.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "ui/OneWindow.h"

void TForm1::setUpTurns()
{
    roster_ = std::make_unique<forms::Roster>(ADOTable1);
    turnTracker_ = std::make_unique<forms::TurnTracker>(DataSource1, *roster_, party.history,
                                                        party.connection);
}

forms::TurnOrder* TForm1::turnOrder() const
{
    return turnOrder_;
}

void TForm1::TurnOrderClick()
{
    ui::showOneWindow(turnOrder_, [this] {
        auto* turns = new forms::TurnOrder(*roster_, *turnTracker_, this);
        shareCommandsWith(turns);
        return turns;
    });
}

void TForm1::NextTurnClick()
{
    turnTracker_->nextTurn();
}
