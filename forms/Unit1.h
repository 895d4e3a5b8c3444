#pragma once

#include "store/PartyStore.h"
#include "ui/DataSource.h"

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;
class QRect;

namespace Ui {
class TForm1;
}
namespace forms {
class EncounterLog;
class PlayerView;
class ShareWindow;
class TurnOrder;
class TurnTracker;
} // namespace forms
namespace ui {
class DBCheckBox;
class DataGrid;
struct GridColumn;
struct CellState;
} // namespace ui

// The main window: the roster grid at the top, and below and beside it the boxes through
// which the master acts on the current character or on the whole party. It owns the
// connection, the four datasets and their data sources, and every window it opens.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The first position of the window's frame on the screen.
    static constexpr int firstLeft = 272;
    static constexpr int firstTop = 228;

    // Creating the window runs FormCreate on the party file beside the executable (the file
    // the program was started by, a link to it included, unless another is named, in the
    // system's own bytes); a failure there is reported and the window is shown all the same.
    explicit TForm1(QWidget* parent = nullptr, std::string executableFileName = {});
    TForm1(QWidget* parent, const QString& executableFileName);
    ~TForm1() override;

    store::PartyStore party;
    store::Connection& ADOConnection1;
    store::Dataset& ADOTable1;
    store::Dataset& ADOTable2;
    store::Dataset& ADOTable3;
    store::Dataset& ADOTable4;
    ui::DataSource DataSource1;
    ui::DataSource DataSource2;
    ui::DataSource DataSource3;
    ui::DataSource DataSource4;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* HistoryMenu = nullptr; // the roster's context menu: undo, redo, the windows

    int SurgeBonus = 0; // chosen from either surge menu, used by both surge buttons

    void FormCreate();
    void DBCheckBoxEh1Click(ui::DBCheckBox* sender);
    bool Edit1KeyDown(int key); // true when the key was handled
    void JvDice1Click();
    void DiceClick();
    void SpeedButton1Click();
    void Button4Click();
    void Button5Click();
    void JvArrowButton1Click();
    void JvArrowButton2Click();
    void Button7Click();
    void Button26Click();
    void N01Click(QAction* item);
    void MenuItem11Click(QAction* item);
    void Button12Click();
    void Button14Click();
    void Button15Click();
    void Button16Click();
    void Button6Click();
    void Button11Click();
    void Button23Click();
    void Button24Click();
    void Button25Click();
    void Button22Click();
    void Button21Click();
    void Button20Click();
    void Button19Click();
    void Button18Click();
    void Button17Click();
    void Button1Click();
    void Button3Click();
    void Button9Click();
    void Button13Click();
    void Button8Click();
    void Button2Click();
    void Button10Click();
    // Reload (F5, and Esc in the roster after a change): drops the roster's pending change and
    // reads the roster and the sums again from the file, staying on the same character.
    void ReloadClick();
    // The history of steps: undo and redo the last step, open the encounter log.
    void UndoClick();
    void RedoClick();
    void EncounterLogClick();
    forms::EncounterLog* encounterLog() const; // the one log window, once opened
    // The player view for a screen facing the players (Ctrl+Shift+P, the roster's menu).
    void PlayerViewClick();
    forms::PlayerView* playerView() const; // the one player view, once opened
    // The players follow the fight on their own devices (Ctrl+Shift+S, the roster's menu and
    // the player view's).
    void ShareWithTableClick();
    forms::ShareWindow* shareWindow() const; // the one share window, once opened
    // Turns and rounds: the turn order window (Ctrl+T), Next Turn (Ctrl+N).
    void TurnOrderClick();
    void NextTurnClick();
    forms::TurnOrder* turnOrder() const; // the one turn order window, once opened
    forms::TurnTracker& turnTracker() const { return *turnTracker_; }
    // The step a click on the control makes: "Damage 7 on Aria", "Group Extended Rest".
    std::string stepName(QAbstractButton* control) const;
    // True when the amount edit may be used; otherwise warns, puts "0" back and focuses it.
    bool CheckNumericEdit(QLineEdit& edit);
    void DBGridEh1DrawColumnCell(ui::DataGrid& grid, const QRect& rect, int dataCol,
                                 const ui::GridColumn& column, const ui::CellState& state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpControls();
    void setUpGrid();
    void giveConditionHints();
    void healBy(std::int32_t amount); // puts a surge into the heal edit and applies it
    void postPendingChange();         // of a stored character, not of a record only begun
    void setUpHistory();
    // Runs a click's handler as one step of the history, after a change still pending (a
    // condition ticked) was posted as a step of its own.
    void runAsStep(QAbstractButton* control, void (TForm1::*handler)());
    void forEachPlayerCharacter(void (TForm1::*personalAction)());
    void moveInHistory(bool undoing);
    // Ctrl+Z and Ctrl+Y in an edit that has no typing of its own to undo or redo (emptied
    // after it was applied) are the window's undo and redo.
    bool leavesHistoryKeyToWindow(QObject* watched, QEvent* event) const;
    void showLogQuietly(); // without taking the focus from the window the master works in
    void readAgain();      // every dataset, keeping the current character and the roster's order
    void showHistoryMenu(const QPoint& position);
    void setUpTurns();
    // Keys the whole window answers to, each running a handler as its button would.
    struct Shortcut {
        QKeySequence keys;
        void (TForm1::*handler)();
    };
    void addShortcuts(std::initializer_list<Shortcut> shortcuts);
    // The same keys in another of the program's windows, running the same handlers.
    void shareShortcutsWith(QWidget* window);
    void addShortcut(QWidget* window, const Shortcut& shortcut);

    std::string executableFileName_;
    std::unique_ptr<Ui::TForm1> ui_;
    QSize designSize_;
    QPointer<forms::EncounterLog> encounterLog_;
    QPointer<forms::PlayerView> playerView_;
    QPointer<forms::ShareWindow> shareWindow_;
    QPointer<forms::TurnOrder> turnOrder_;
    std::vector<Shortcut> shortcuts_;
    // Whose turn it is, for the run; declared last, it goes before the datasets it follows.
    std::unique_ptr<forms::TurnTracker> turnTracker_;
};
