// The main window's part in turns and rounds: the roster model and the turn tracker kept for the
// run, the turn order window, and Next Turn.

#include "forms/Unit1.h"

#include "forms/Roster.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "ui/ErrorHandler.h"
#include "ui/OneWindow.h"

#include <QMetaObject>
#include <QWindow>

void TForm1::setUpTurns()
{
    roster_ = std::make_unique<forms::Roster>(ADOTable1);
    turnTracker_ = std::make_unique<forms::TurnTracker>(DataSource1, *roster_, party.history,
                                                        party.connection);
    turnTracker_->readEncounterAhead(std::move(encounterReading_));
    turnTracker_->setReadAgain([this] { party.readAgain(); });
    // A player's saves are asked for once the turn step that made them due is done.
    connect(
        turnTracker_.get(), &forms::TurnTracker::savesDue, this,
        [this] {
            ui::guarded([this] {
                if (!turnTracker_->dueSaves().empty()) AnswerSavesClick();
            })();
        },
        Qt::QueuedConnection);
    // A window shown but not yet painted is painted first: a long fight must not delay it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            ui::guarded([this] {
                if (isVisible() && !(windowHandle() && windowHandle()->isExposed()))
                    readEncounterAfterPaint_ = true;
                else
                    readEncounterFirst();
            })();
        },
        Qt::QueuedConnection);
}

void TForm1::readEncounterFirst()
{
    readEncounterAfterPaint_ = false;
    if (!turnTracker_->encounterRead()) turnTracker_->readEncounter();
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!readEncounterAfterPaint_) return;
    readEncounterAfterPaint_ = false;
    QMetaObject::invokeMethod(
        this, [this] { ui::guarded([this] { readEncounterFirst(); })(); }, Qt::QueuedConnection);
}

forms::TurnOrder* TForm1::turnOrder() const
{
    return turnOrder_;
}

void TForm1::TurnOrderClick()
{
    readEncounterFirst();
    ui::showOneWindow(turnOrder_, [this] {
        auto* turns = new forms::TurnOrder(*roster_, *turnTracker_, this);
        shareCommandsWith(turns);
        connectTurnOrder(turns);
        return turns;
    });
}

void TForm1::NextTurnClick()
{
    turnTracker_->nextTurn();
}

void TForm1::restInEncounter(bool extended)
{
    if (const std::optional<std::int64_t> id = currentCharacterId())
        turnTracker_->restOf(*id, extended);
}
