// The main window's part in the history of steps: steps recorded outside any command, undo and
// redo, the roster's context menu naming the steps they take, and the encounter log.

#include "forms/Unit1.h"

#include "forms/EncounterLog.h"
#include "forms/TurnTracker.h"
#include "store/History.h"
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
    // A record posted outside any click (a condition ticked, then another record chosen, or
    // the navigator's buttons) is a step of its own as soon as the dataset is browsing again.
    // A change of conditions alone is named after them: "Prone on Aria".
    party.history.setLooseStepNamer([this](const store::Step& step) -> std::string {
        const store::RowChange& row = step.rows.front();
        if (step.rows.size() > 1) return "Edit";
        if (row.kind == store::RowChange::Kind::Added) return "Add " + row.label;
        if (row.kind == store::RowChange::Kind::Deleted) return "Delete " + row.label;
        const auto& conditions = store::conditionFields();
        std::string named;
        for (int c : row.columns) {
            const std::string name = party.history.columnName(row.table, c);
            if (std::none_of(conditions.begin(), conditions.end(),
                             [&](const char* condition) { return name == condition; }))
                return "Edit " + row.label;
            named += (named.empty() ? "" : ", ") + name;
        }
        return named + " on " + row.label;
    });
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
    // A condition ticked and not yet posted is the last step: it is posted first.
    if (ADOTable1.active()) ADOTable1.settle();
    const store::History::Move move = undoing ? party.history.undo() : party.history.redo();
    // Steps the history no longer keeps are marked in the log, whose status says why nothing
    // was undone; the log shows itself for it, not a box that stops the master.
    if (move == store::History::Move::NotKept) showLogQuietly();
    if (move != store::History::Move::Done) return;
    const store::Step* moved = undoing ? party.history.nextRedo() : party.history.nextUndo();
    // A turn step wrote nothing to the file, and has put the roster's cursor where it belongs;
    // a step that changed nothing has nothing to read again.
    if (moved && (moved->memory || moved->noChange)) return;
    // A few characters changed in place are read again alone, quick enough to follow every
    // key press; a step that added or removed records, or changed items, reads everything.
    std::vector<std::int64_t> rowids;
    bool coins = false; // the sums and the weight count the characters' coins
    for (const store::RowChange& row : moved ? moved->rows : std::vector<store::RowChange>{}) {
        if (row.kind != store::RowChange::Kind::Changed ||
            party.history.tableName(row.table) != "Table1" || rowids.size() >= 64)
            return readAgain();
        rowids.push_back(row.rowid);
        for (int c : row.columns) {
            const std::string column = party.history.columnName(row.table, c);
            for (const char* coin : {"cp", "sp", "gp", "pp", "ad"})
                coins = coins || column == coin;
        }
    }
    if (rowids.empty() || !ADOTable1.refreshRecords(rowids)) return readAgain();
    if (!coins) return;
    for (store::Dataset* dataset : {&ADOTable2, &ADOTable4})
        if (dataset->active()) dataset->reopen();
}

void TForm1::readAgain()
{
    if (!ADOTable1.active()) return;
    const bool hadCurrent = !ADOTable1.isEmpty();
    const std::int32_t id = hadCurrent ? ADOTable1.fieldByName("ID").asInteger() : 0;
    const std::string sort = ADOTable1.sort();
    ADOTable1.reopen();
    if (!sort.empty()) ADOTable1.setSort(sort);
    // The current character stays current while it still exists.
    if (hadCurrent) {
        for (int recNo = 0; recNo < ADOTable1.recordCount(); ++recNo) {
            const bool found = ADOTable1.withRecord(
                recNo, [&] { return ADOTable1.fieldByName("ID").asInteger() == id; });
            if (found) {
                ADOTable1.moveTo(recNo);
                break;
            }
        }
    }
    for (store::Dataset* dataset : {&ADOTable2, &ADOTable3, &ADOTable4})
        if (dataset->active()) dataset->reopen();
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
