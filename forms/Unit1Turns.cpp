// The main window's part in turns and rounds: the roster model and the turn tracker kept for the
// run, the turn order window, and Next Turn.

#include "forms/Unit1.h"

#include "forms/Roster.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "ui/ErrorHandler.h"
#include "ui/OneWindow.h"

#include <QTimer>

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

void TForm1::restInEncounter(bool extended)
{
    const store::Value id = ADOTable1.active() && !ADOTable1.isEmpty()
                                ? ADOTable1.fieldByName("ID").value()
                                : store::Value();
    if (id.type() == store::ValueType::Integer) turnTracker_->restOf(id.integer(), extended);
}
