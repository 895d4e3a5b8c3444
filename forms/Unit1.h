#pragma once

#include "store/PartyStore.h"
#include "ui/DataSource.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QRect;

namespace actions {
class EncounterReading;
}
namespace Ui {
class TForm1;
}
namespace forms {
struct Command;
class EncounterLog;
class PlayerView;
class Roster;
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
    // Reload (and Esc in the roster after a change): drops the roster's pending change and
    // reads the roster and the sums again from the file, staying on the same character.
    void ReloadClick();
    // The history of steps: undo and redo the last step, open the encounter log.
    void UndoClick();
    void RedoClick();
    void EncounterLogClick();
    forms::EncounterLog* encounterLog() const; // the one log window, once opened
    // The player view for a screen facing the players.
    void PlayerViewClick();
    forms::PlayerView* playerView() const; // the one player view, once opened
    // The players follow the fight on their own devices.
    void ShareWithTableClick();
    forms::ShareWindow* shareWindow() const; // the one share window, once opened
    // Turns and rounds: the turn order window, Next Turn.
    void TurnOrderClick();
    void NextTurnClick();
    void AddEffectClick();
    void AddRechargePowerClick();
    void RollInitiativeClick();
    void AnswerSavesClick();
    void ClearFallenNpcsClick();
    forms::TurnOrder* turnOrder() const; // the one turn order window, once opened
    forms::TurnTracker& turnTracker() const { return *turnTracker_; }
    // The roster as the encounter's windows read it.
    forms::Roster& roster() const { return *roster_; }
    // The commands above and the buttons' handlers, their keys and their steps are declared
    // once, in the table of Unit1Commands.cpp. The action of a command, by what it does
    // ("GroupExtendedRest", "Undo"); nullptr for none.
    QAction* command(const char* name) const;
    // True when the amount edit may be used; otherwise warns, puts "0" back and focuses it.
    bool CheckNumericEdit(QLineEdit& edit);
    void DBGridEh1DrawColumnCell(ui::DataGrid& grid, const QRect& rect, int dataCol,
                                 const ui::GridColumn& column, const ui::CellState& state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpControls();
    void setUpGrid();
    void giveConditionHints();
    void healBy(std::int32_t amount); // puts a surge into the heal edit and applies it
    void postPendingChange();         // of a stored character, not of a record only begun
    void setUpCommands();
    // Runs a command's handler; a command that is a step of the history runs as one, after a
    // change still pending (a condition ticked) was posted as a step of its own.
    void runCommand(const forms::Command& command);
    std::string stepName(const forms::Command& command) const; // "Damage 7 on Aria"
    // Another window of the program answers the commands' keys as this one does.
    void shareCommandsWith(QWidget* window);
    void givePlayerViewMenu(QWidget* view); // its context menu, of the commands it offers
    void setUpHistory();
    void forEachPlayerCharacter(void (TForm1::*personalAction)());
    void moveInHistory(bool undoing);
    // Undo and Redo's keys in an edit that has no typing of its own to undo or redo (emptied
    // after it was applied) are the window's undo and redo.
    bool leavesHistoryKeyToWindow(QObject* watched, QEvent* event) const;
    void showLogQuietly(); // without taking the focus from the window the master works in
    forms::EncounterLog* newEncounterLog();
    void setUpTurns();
    // The party file the connection opens: beside the program.
    std::string partyFilePath() const;
    // The kept encounter is read at the first need of it, or just after the window is first
    // painted: a long fight must not delay the window.
    void readEncounterFirst();
    void restInEncounter(bool extended); // the current character's rest, in the encounter
    void addEffectOn(std::int64_t target);
    std::optional<std::int64_t> currentCharacterId(); // none on an empty roster or a new record
    void connectTurnOrder(forms::TurnOrder* turns);   // its dialogs are the main window's

    std::string executableFileName_;
    std::unique_ptr<Ui::TForm1> ui_;
    QSize designSize_;
    QPointer<forms::EncounterLog> encounterLog_;
    QPointer<forms::PlayerView> playerView_;
    QPointer<forms::ShareWindow> shareWindow_;
    QPointer<forms::TurnOrder> turnOrder_;
    QList<QAction*> keyedCommands_; // the commands that have keys, for every window
    bool readEncounterAfterPaint_ = false;
    std::vector<store::Subscription> settleWhenBrowsing_; // a posted record is a step at once
    // The roster model and whose turn it is, for the run; declared last, they go before the
    // datasets they follow.
    std::unique_ptr<forms::Roster> roster_;
    std::unique_ptr<forms::TurnTracker> turnTracker_;
    // The fight the file keeps, read from the window's start until the turn tracker takes it.
    std::unique_ptr<actions::EncounterReading> encounterReading_;
};
