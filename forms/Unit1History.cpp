// The main window's part in the history of steps: steps recorded outside any command, undo and
// redo, the roster's context menu naming the steps they take, and the encounter log.

#include "forms/Unit1.h"

#include "forms/EncounterLog.h"
#include "forms/StepWords.h"
#include "forms/TurnTracker.h"
#include "store/History.h"
#include "store/HistoryStep.h"
#include "store/PartyStore.h"
#include "ui/ErrorHandler.h"
#include "ui/OneWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace {

// A menu item's text shows an ampersand only when it is doubled.
QString menuText(const std::string& text)
{
    return QString::fromStdString(text).replace('&', QStringLiteral("&&"));
}

} // namespace

void TForm1::setUpHistory()
{
    // The log's words for every step (StepWords). A record posted outside any click (a
    // condition ticked, then another record chosen, or the navigator's buttons) is a step of
    // its own as soon as the dataset is browsing again.
    party.history.setWording(std::make_unique<forms::StepWords>(party));
    for (store::Dataset* dataset : {&ADOTable1, &ADOTable3})
        settleWhenBrowsing_.push_back(
            dataset->subscribe([this, dataset](store::DatasetEvent event) {
                if (event == store::DatasetEvent::StateChanged &&
                    dataset->state() == store::DatasetState::Browse)
                    ui::guarded([this] { party.history.settle(); })();
            }));

    // Undo and Redo are named in the roster's menu after the steps they would take, and offered
    // there only when there is one; their keys go on working whatever the menu showed.
    connect(HistoryMenu, &QMenu::aboutToShow, this, [this] {
        const store::Step* undo = party.history.nextUndo();
        const store::Step* redo = party.history.nextRedo();
        command("Undo")->setText(undo ? "Undo " + menuText(undo->name) : QStringLiteral("Undo"));
        command("Undo")->setEnabled(undo != nullptr);
        command("Redo")->setText(redo ? "Redo " + menuText(redo->name) : QStringLiteral("Redo"));
        command("Redo")->setEnabled(redo != nullptr);
    });
    connect(HistoryMenu, &QMenu::aboutToHide, this, [this] {
        for (const char* name : {"Undo", "Redo"})
            command(name)->setEnabled(true);
    });
}

bool TForm1::leavesHistoryKeyToWindow(QObject* watched, QEvent* event) const
{
    const auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return false;
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    const bool undo = command("Undo")->shortcuts().contains(keys);
    const bool redo = command("Redo")->shortcuts().contains(keys);
    if ((undo && !edit->isUndoAvailable()) || (redo && !edit->isRedoAvailable())) {
        event->ignore(); // the edit does not claim the keys: the window's shortcut runs
        return true;
    }
    return false;
}

void TForm1::UndoClick()
{
    const forms::TurnTracker::Standing before = turnTracker_->standing();
    moveInHistory(true);
    turnTracker_->returnToTurn(before);
}

void TForm1::RedoClick()
{
    const forms::TurnTracker::Standing before = turnTracker_->standing();
    moveInHistory(false);
    turnTracker_->returnToTurn(before);
}

void TForm1::moveInHistory(bool undoing)
{
    // The store posts a pending change first and reads again what the step changed.
    const store::History::Move move = undoing ? party.undo() : party.redo();
    turnTracker_->historyMoved();
    // Steps the history no longer keeps are marked in the log, whose status says why nothing
    // was undone; the log shows itself for it, not a box that stops the master.
    if (move == store::History::Move::NotKept) showLogQuietly();
}

forms::EncounterLog* TForm1::encounterLog() const
{
    return encounterLog_;
}

void TForm1::showLogQuietly()
{
    if (encounterLog_ && encounterLog_->isVisible()) return;
    if (!encounterLog_) encounterLog_ = newEncounterLog();
    encounterLog_->setAttribute(Qt::WA_ShowWithoutActivating);
    encounterLog_->show();
    encounterLog_->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TForm1::EncounterLogClick()
{
    ui::showOneWindow(encounterLog_, [this] { return newEncounterLog(); });
}

forms::EncounterLog* TForm1::newEncounterLog()
{
    auto* log = new forms::EncounterLog(party.history, this);
    shareCommandsWith(log);
    return log;
}
