// The main window's commands: each found by what it does, run by its button as by itself, shown
// in the roster's context menu, and answered by its keys in every window of the program.
#include "forms/EncounterLog.h"
#include "forms/PlayerView.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "store/History.h"
#include "tests/forms/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

#include <functional>

namespace {

class MainWindowCommands : public testing_support::MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::string lastStep() const
    {
        const auto& steps = window->party.history.steps();
        return steps.empty() ? std::string() : steps.back().name;
    }
    static void turnTo(QWidget* other)
    {
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    }
};

TEST_F(MainWindowCommands, ACommandFoundByWhatItDoesRunsAsItsButtonDoes)
{
    QAction* rest = window->command("GroupExtendedRest");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->text(), "Group Extended Rest");
    // The button keeps the caption of its layout; its click runs the command.
    EXPECT_EQ(control<QAbstractButton>("Button17")->text(), "Extended\nRest");
    QSignalSpy ran(rest, &QAction::triggered);
    click("Button17");
    EXPECT_EQ(ran.count(), 1);
    EXPECT_EQ(lastStep(), "Group Extended Rest");
    EXPECT_EQ(row("CurHP", "Aldric"), "40");

    // Run alone, it is the same step the click makes.
    selectRow(0); // the group action left the cursor on the last character
    type("Edit1", "7");
    window->command("ApplyHitPoints")->trigger();
    EXPECT_EQ(lastStep(), "Damage 7 on Aldric");
    EXPECT_EQ(row("CurHP", "Aldric"), "33");
    window->command("Undo")->trigger();
    EXPECT_EQ(row("CurHP", "Aldric"), "40");
    EXPECT_EQ(window->command("NoSuchCommand"), nullptr);
}

TEST_F(MainWindowCommands, TheRostersMenuIsMadeOfTheCommands)
{
    QStringList items;
    for (QAction* item : control<QMenu>("HistoryMenu")->actions())
        items << (item->isSeparator() ? QStringLiteral("-")
                                      : item->objectName() + " " + item->text() + " " +
                                            item->shortcut().toString());
    EXPECT_EQ(items,
              (QStringList{
                  "Undo Undo Ctrl+Z", "Redo Redo Ctrl+Y", "-", "AddEffect Add Effect... Ctrl+E",
                  "AddRechargePower Add Recharge Power... ", "RollInitiative Roll Initiative... ",
                  "AnswerSaves Answer Saves... ", "ClearFallenNpcs Clear Fallen NPCs ", "-",
                  "EncounterLog Encounter Log... Ctrl+L", "TurnOrder Turn Order... Ctrl+T",
                  "PlayerView Player View... Ctrl+Shift+P",
                  "ShareWithTable Share with the Table... Ctrl+Shift+S"}));
    EXPECT_EQ(window->command("Redo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
}

// Whichever of the program's windows the master turned to, its keys do what they do in the main
// window: the player view from the turn order, the turn order from the log, and so on.
TEST_F(MainWindowCommands, EveryWindowOfTheProgramAnswersTheProgramsKeys)
{
    const struct {
        const char* label;
        std::function<QWidget*()> open;
    } windows[] = {
        {"turn order",
         [&]() -> QWidget* {
             window->TurnOrderClick();
             return window->turnOrder();
         }},
        {"encounter log",
         [&]() -> QWidget* {
             window->EncounterLogClick();
             return window->encounterLog();
         }},
        {"player view",
         [&]() -> QWidget* {
             window->PlayerViewClick();
             return window->playerView();
         }},
    };
    const struct {
        const char* keys;
        std::function<bool()> done;
    } commands[] = {
        {"Ctrl+Shift+P", [&] { return window->playerView() && window->playerView()->isVisible(); }},
        {"Ctrl+T", [&] { return window->turnOrder() && window->turnOrder()->isVisible(); }},
        {"Ctrl+L", [&] { return window->encounterLog() && window->encounterLog()->isVisible(); }},
        {"Ctrl+N", [&] { return window->turnTracker().currentTurn() != nullptr; }},
        {"Ctrl+Z", [&] { return window->turnTracker().currentTurn() == nullptr; }},
        {"Ctrl+Shift+Z", [&] { return window->turnTracker().currentTurn() != nullptr; }},
        {"Ctrl+Z", [&] { return window->turnTracker().currentTurn() == nullptr; }},
        {"Ctrl+Y", [&] { return window->turnTracker().currentTurn() != nullptr; }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.label);
        start();
        // The party file keeps the last window's fight: each begins one of its own.
        window->turnTracker().newEncounter();
        window->activateWindow();
        QWidget* other = w.open();
        ASSERT_NE(other, nullptr);
        for (const auto& c : commands) {
            SCOPED_TRACE(c.keys);
            // Each window but the one the keys open is closed first, so that they have
            // something to do.
            for (QWidget* open : {static_cast<QWidget*>(window->turnOrder()),
                                  static_cast<QWidget*>(window->encounterLog()),
                                  static_cast<QWidget*>(window->playerView())})
                if (open && open != other) open->close();
            other->show();
            turnTo(other);
            QTest::keySequence(other, QKeySequence(QString::fromLatin1(c.keys)));
            EXPECT_TRUE(c.done());
        }
        EXPECT_EQ(row("CurHP", "Aldric"), "30"); // only the turn moved
    }
}

// Reload from another window reads what another program wrote, as F5 in the main window does.
TEST_F(MainWindowCommands, F5InTheTurnOrderReadsTheRosterAgain)
{
    window->TurnOrderClick();
    forms::TurnOrder* turns = window->turnOrder();
    ASSERT_NE(turns, nullptr);
    turnTo(turns);
    file.sql("UPDATE Table1 SET Name = 'Aldric the Bold' WHERE Name = 'Aldric'");
    QTest::keyClick(turns, Qt::Key_F5);
    bool found = false;
    for (const actions::Turn& turn : window->turnTracker().turns())
        found = found || turn.name == "Aldric the Bold";
    EXPECT_TRUE(found);
}

} // namespace
