// The main window's part in the history of steps: a step around each action of the master,
// undo and redo from the keyboard and the roster's context menu, and the encounter log. The
// same menu opens the player view and shares it with the table.

#include "forms/Unit1.h"

#include "forms/EncounterLog.h"
#include "forms/TurnTracker.h"
#include "store/History.h"
#include "store/PartyStore.h"
#include "ui/DataGrid.h"
#include "ui/ErrorHandler.h"
#include "ui/OneWindow.h"

#include "ui_Unit1.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

#include <algorithm>
#include <cstring>

namespace {

// How a click names its step: %1 is the current character, %2 the current item, %3 whose item
// it is. Buttons not named here act on the current character ("<caption> on %1"), or, in the
// group box, on every player character ("Group <caption>").
struct StepWording {
    const char* control;
    const char* wording;
};
const StepWording stepWordings[] = {
    {"Button1", "Add Char"},         {"Button13", "Add NPC"},
    {"Button3", "Edit %1"},          {"Button9", "Delete %1"},
    {"Button4", "Range Initiative"}, {"Button8", "Money on %1"},
    {"Button2", "Add Item to %1"},   {"Button10", "Delete Item %2 of %3"},
};

std::string textOf(store::Dataset& dataset, const char* field)
{
    if (!dataset.active() || dataset.isEmpty()) return {};
    return dataset.fieldByName(field).value().toString();
}

// A menu item's text shows an ampersand only when it is doubled.
QString menuText(const std::string& text)
{
    return QString::fromStdString(text).replace('&', QStringLiteral("&&"));
}

} // namespace

void TForm1::addShortcuts(std::initializer_list<Shortcut> shortcuts)
{
    shortcuts_.insert(shortcuts_.end(), shortcuts.begin(), shortcuts.end());
    for (const Shortcut& s : shortcuts)
        addShortcut(this, s);
}

void TForm1::shareShortcutsWith(QWidget* window)
{
    for (const Shortcut& s : shortcuts_)
        addShortcut(window, s);
}

void TForm1::addShortcut(QWidget* window, const Shortcut& s)
{
    connect(new QShortcut(s.keys, window), &QShortcut::activated, this,
            ui::guarded([this, h = s.handler] { (this->*h)(); }));
}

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
        dataset->subscribe([this, dataset](store::DatasetEvent event) {
            if (event == store::DatasetEvent::StateChanged &&
                dataset->state() == store::DatasetState::Browse)
                ui::guarded([this] { party.history.settle(); })();
        });

    // Typing in an edit keeps its own undo: the edits take these keys before the window does.
    addShortcuts({
        {QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::UndoClick},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &TForm1::RedoClick},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TForm1::RedoClick},
        {QKeySequence(Qt::CTRL | Qt::Key_L), &TForm1::EncounterLogClick},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &TForm1::PlayerViewClick},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TForm1::ShareWithTableClick},
    });

    HistoryMenu = new QMenu(this);
    HistoryMenu->setObjectName(QStringLiteral("HistoryMenu"));
    // Undo and Redo are named as the menu opens, after the steps they would take.
    const struct {
        const char* name;
        const char* text;
        QKeySequence keys;
        void (TForm1::*handler)();
    } items[] = {
        {"UndoItem", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::UndoClick},
        {"RedoItem", "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), &TForm1::RedoClick},
        {nullptr, nullptr, {}, nullptr},
        {"EncounterLogItem", "Encounter Log...", QKeySequence(Qt::CTRL | Qt::Key_L),
         &TForm1::EncounterLogClick},
        {"TurnOrderItem", "Turn Order...", QKeySequence(Qt::CTRL | Qt::Key_T),
         &TForm1::TurnOrderClick},
        {"PlayerViewItem", "Player View...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
         &TForm1::PlayerViewClick},
        {"ShareItem", "Share with the Table...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         &TForm1::ShareWithTableClick},
    };
    for (const auto& item : items) {
        if (!item.name) {
            HistoryMenu->addSeparator();
            continue;
        }
        QAction* action = HistoryMenu->addAction(QString::fromLatin1(item.text));
        action->setObjectName(item.name);
        action->setShortcut(item.keys);
        connect(action, &QAction::triggered, this,
                ui::guarded([this, h = item.handler](bool) { (this->*h)(); }));
    }
    connect(HistoryMenu, &QMenu::aboutToShow, this, [this] {
        const store::Step* undo = party.history.nextUndo();
        const store::Step* redo = party.history.nextRedo();
        QAction* undoItem = HistoryMenu->findChild<QAction*>("UndoItem");
        QAction* redoItem = HistoryMenu->findChild<QAction*>("RedoItem");
        undoItem->setText(undo ? "Undo " + menuText(undo->name) : QStringLiteral("Undo"));
        undoItem->setEnabled(undo != nullptr);
        redoItem->setText(redo ? "Redo " + menuText(redo->name) : QStringLiteral("Redo"));
        redoItem->setEnabled(redo != nullptr);
    });
    ui_->DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showHistoryMenu(position); });
}

void TForm1::runAsStep(QAbstractButton* control, void (TForm1::*handler)())
{
    postPendingChange();
    const store::HistoryStep step(party.history, stepName(control));
    // Once a turn is taken, an action that moved the cursor or the turn leaves the cursor on
    // whose turn it is.
    const forms::TurnTracker::Standing before = turnTracker_->standing();
    (this->*handler)();
    turnTracker_->returnToTurn(before);
}

bool TForm1::leavesHistoryKeyToWindow(QObject* watched, QEvent* event) const
{
    const auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return false;
    const QKeyCombination keys = static_cast<QKeyEvent*>(event)->keyCombination();
    const bool undo = keys == (Qt::CTRL | Qt::Key_Z);
    const bool redo = keys == (Qt::CTRL | Qt::Key_Y) || keys == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    if ((undo && !edit->isUndoAvailable()) || (redo && !edit->isRedoAvailable())) {
        event->ignore(); // the edit does not claim the keys: the window's shortcut runs
        return true;
    }
    return false;
}

void TForm1::showHistoryMenu(const QPoint& position)
{
    HistoryMenu->popup(ui_->DBGridEh1->viewport()->mapToGlobal(position));
}

std::string TForm1::stepName(QAbstractButton* control) const
{
    // Naming a step never stops the action it names.
    try {
        const std::string character = textOf(ADOTable1, "Name");
        const std::string on = character.empty() ? std::string() : " on " + character;
        if (control == ui_->Button5) {
            const struct {
                QLineEdit* edit;
                const char* word;
            } parts[] = {{ui_->Edit1, "Damage "}, {ui_->Edit2, "Heal "}, {ui_->Edit3, "Temp. HP "}};
            std::string name;
            for (const auto& p : parts)
                if (!p.edit->text().trimmed().isEmpty())
                    name += (name.empty() ? "" : ", ") + std::string(p.word) +
                            p.edit->text().trimmed().toStdString();
            return (name.empty() ? std::string("Apply") : name) + on;
        }
        const std::string caption =
            (control->accessibleName().isEmpty() ? control->text() : control->accessibleName())
                .toStdString();
        for (const StepWording& w : stepWordings)
            if (control->objectName() == QLatin1String(w.control)) {
                std::string name = w.wording;
                if (const auto at = name.find("%1"); at != std::string::npos)
                    name.replace(at, 2, character);
                if (const auto at = name.find("%2"); at != std::string::npos)
                    name.replace(at, 2, textOf(ADOTable3, "Item"));
                if (const auto at = name.find("%3"); at != std::string::npos)
                    name.replace(at, 2, textOf(ADOTable3, "Name"));
                while (!name.empty() && name.back() == ' ')
                    name.pop_back();
                return name;
            }
        if (control->parentWidget() == ui_->GroupBox5) return "Group " + caption;
        return caption + on;
    }
    catch (const std::exception&) {
        return control->text().toStdString();
    }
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
    if (!encounterLog_) encounterLog_ = new forms::EncounterLog(party.history, this);
    encounterLog_->setAttribute(Qt::WA_ShowWithoutActivating);
    encounterLog_->show();
    encounterLog_->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TForm1::EncounterLogClick()
{
    ui::showOneWindow(encounterLog_,
                      [this] { return new forms::EncounterLog(party.history, this); });
}
