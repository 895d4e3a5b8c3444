// Turns and rounds in the windows: the turn order window (one per program, Ctrl+T and the
// roster's context menu), Next Turn from either window moving the main window's current record,
// batches taken as one turn, characters deleted mid-encounter, and turns as steps of the history.
#include "forms/TurnOrder.h"
#include "forms/Roster.h"

#include "actions/Health.h"
#include "forms/EncounterLog.h"
#include "forms/PlayerView.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "store/History.h"
#include "store/HistoryStep.h"
#include "tests/forms/MainWindowFixture.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RealMessageBoxes.h"
#include "ui/DBCheckBox.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/ModalDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

class TurnOrderWindow : public testing_support::MainWindow {
protected:
    // Brynn and Cale tie at 7 (Brynn first in the roster); two goblins of one batch at 5, the
    // second one down.
    testing_support::PartyBuilder party() const override
    {
        // clang-format off
        return testing_support::PartyBuilder{}
            .pc("Aldric").hp(30, 40).initiative(3).with("cp", 10)
            .pc("Brynn").hp(31, 31).initiative(7).with("cp", 4)
            .npc("Goblin.1").hp(8, 20).initiative(5)
            .pc("Cale").hp(25, 25).initiative(7).with("cp", 6)
            .npc("Goblin.2").hp(0, 20).initiative(5);
        // clang-format on
    }
    void SetUp() override
    {
        MainWindow::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A key pressed where the focus is, in the window of `where`, made the active one first.
    void keys(QWidget* where, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = where->window();
        target->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == target; }));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == target ? focus : where,
                        static_cast<Qt::Key>(key), modifiers);
    }
    forms::TurnOrder* openWindow()
    {
        control("DBGridEh1")->setFocus();
        keys(control("DBGridEh1"), Qt::Key_T, Qt::ControlModifier);
        forms::TurnOrder* turns = window->turnOrder();
        if (turns) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(turns));
        }
        return turns;
    }
    using Lines = std::vector<std::string>;
    static Lines lines(forms::TurnOrder* turns)
    {
        Lines out;
        for (int i = 0; i < turns->OrderTree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = turns->OrderTree()->topLevelItem(i);
            if (isTurn(item)) out.push_back(item->text(0).toStdString());
        }
        return out;
    }
    // A row of the order, not a section of those set apart below it.
    static bool isTurn(const QTreeWidgetItem* item)
    {
        const auto kind = static_cast<forms::TurnOrderRow::Kind>(
            item->data(0, forms::TurnOrder::KindRole).toInt());
        return kind == forms::TurnOrderRow::Kind::Character ||
               kind == forms::TurnOrderRow::Kind::Batch;
    }
    // The name cell of the row the table has chosen.
    static std::string currentLine(forms::TurnOrder* turns)
    {
        const QTreeWidgetItem* item = turns->OrderTree()->currentItem();
        return item ? item->text(0).toStdString() : std::string("(none)");
    }
    std::string currentName() { return window->ADOTable1.fieldByName("Name").value().toString(); }
    using MainWindow::press;
    // A click where a button takes it: on the caption of a check box laid out wider than it.
    static void press(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Next Turn until it is this character's turn.
    void takeTurnsUntil(forms::TurnOrder* turns, const std::string& name)
    {
        for (int i = 0; i < 10 && !(window->turnTracker().currentTurn() &&
                                    window->turnTracker().currentTurn()->name == name);
             ++i)
            press(turns->NextButton());
        ASSERT_EQ(currentName(), name);
    }
    static QAbstractButton* button(forms::TurnOrder* turns, const char* name)
    {
        auto* b = turns->findChild<QAbstractButton*>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // The log's lines without their times.
    QStringList logLines()
    {
        window->EncounterLogClick();
        QStringList out;
        static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d  "));
        for (int i = 0; i < window->encounterLog()->LogList()->count(); ++i)
            out << window->encounterLog()->LogList()->item(i)->text().remove(time);
        return out;
    }
};

TEST_F(TurnOrderWindow, CtrlTAndTheContextMenuOpenOneNonModalWindow)
{
    forms::TurnOrder* turns = openWindow();
    ASSERT_NE(turns, nullptr);
    EXPECT_TRUE(turns->isVisible());
    EXPECT_FALSE(turns->isModal());
    EXPECT_EQ(turns->windowTitle(), "Turn Order");
    turns->close();
    EXPECT_FALSE(turns->isVisible());
    EXPECT_EQ(openWindow(), turns);
    EXPECT_TRUE(turns->isVisible());
    QAction* item = window->command("TurnOrder");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(control<QMenu>("HistoryMenu")->actions().contains(item));
    EXPECT_EQ(item->text(), "Turn Order...");
    turns->close();
    item->trigger();
    EXPECT_EQ(window->turnOrder(), turns);
    EXPECT_TRUE(turns->isVisible());
    EXPECT_EQ(window->findChildren<forms::TurnOrder*>().size(), 1);
    // The main window goes on working while it is open.
    selectRow(0);
    type("Edit1", "2");
    click("Button5");
    EXPECT_EQ(row("CurHP", "Aldric"), "28");
}

// Opening the turn order moves nothing: until the master takes the first turn no turn is marked,
// the window says how to begin, and the boxes act on the character the master chose.
TEST_F(TurnOrderWindow, OpeningMovesNothingAndNoTurnIsMarkedUntilTheFirstIsTaken)
{
    forms::TurnOrder* turns = openWindow();
    EXPECT_EQ(currentName(), "Aldric");
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 1");
    EXPECT_TRUE(turns->StartLabel()->isVisible());
    EXPECT_EQ(turns->StartLabel()->text(), "No turn taken yet: Next Turn begins");
    EXPECT_EQ(lines(turns), (Lines{"Brynn", "Cale", "Goblin.1", "Goblin.2 – down", "Aldric"}));
    EXPECT_EQ(turns->OrderTree()->currentItem(), nullptr);
    EXPECT_EQ(window->turnTracker().currentTurn(), nullptr);
    EXPECT_TRUE(turns->NextButton()->isEnabled());
    EXPECT_FALSE(button(turns, "PreviousButton")->isEnabled());
    if (const QByteArray folder = qgetenv("TAVRIX_SHOTS"); !folder.isEmpty())
        turns->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("turn-order-start.png"));
    type("Edit1", "2");
    click("Button5");
    EXPECT_EQ(row("CurHP", "Aldric"), "28");
    // Next Turn begins with the first in order, and from then on the two agree.
    press(turns->NextButton());
    EXPECT_FALSE(turns->StartLabel()->isVisible());
    EXPECT_EQ(lines(turns).front(), "► Brynn");
    EXPECT_EQ(currentName(), "Brynn");
    EXPECT_EQ(window->party.history.nextUndo()->text, "Next Turn: Round 1, Brynn");
    // Taken back, the encounter has not begun again.
    control("DBGridEh1")->setFocus();
    keys(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(turns->StartLabel()->isVisible());
    EXPECT_EQ(lines(turns).front(), "Brynn");
}

TEST_F(TurnOrderWindow, ShowsTheRoundAndTheOrderWithTheCurrentAndTheFallenMarked)
{
    forms::TurnOrder* turns = openWindow();
    press(turns->NextButton());
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 1");
    EXPECT_EQ(lines(turns), (Lines{"► Brynn", "Cale", "Goblin.1", "Goblin.2 – down", "Aldric"}));
    QTreeWidget* tree = turns->OrderTree();
    EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), 0);
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(tree->topLevelItem(1)->font(0).bold());
    EXPECT_EQ(tree->topLevelItem(3)->background(0).color(), QColor(0, 255, 255));
    EXPECT_EQ(tree->topLevelItem(2)->background(0).style(), Qt::NoBrush);
    // Assistive technology reads the marks in words, with each character's numbers.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(tree);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Turn order");
    ASSERT_NE(a->tableInterface(), nullptr);
    ASSERT_EQ(a->tableInterface()->rowCount(), 5);
    const auto spoken = [&](int row, int column) {
        QAccessibleInterface* cell = a->tableInterface()->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name).toStdString() : std::string("(no cell)");
    };
    EXPECT_EQ(spoken(0, 0), "Brynn, current turn, initiative 7, hit points 31 of 31");
    EXPECT_EQ(spoken(3, 0), "Goblin.2, down, initiative 5, hit points 0 of 20");
    EXPECT_EQ(spoken(4, 0), "Aldric, initiative 3, hit points 30 of 40");
    EXPECT_EQ(spoken(4, forms::TurnOrder::HitPointsColumn), "Hit points 30/40");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(turns->RoundLabel())->text(QAccessible::Name),
              "Round 1");
    // The window opens with the focus on Next Turn.
    EXPECT_EQ(QApplication::focusWidget(), turns->NextButton());
}

// A character at 0 hit points or below is down, whatever its maximum: -1 of -5 is down in the
// turn order and in the player view alike, while the roster's row keeps its colour rule.
TEST_F(TurnOrderWindow, DownIsOneRuleForTheTurnOrderAndThePlayerView)
{
    file.sql("UPDATE Table1 SET TotalHP = -5, CurHP = -1 WHERE Name = 'Aldric'");
    window->ReloadClick();
    forms::TurnOrder* turns = openWindow();
    EXPECT_EQ(lines(turns).back(), "Aldric – down");
    window->PlayerViewClick();
    const auto& entries = window->playerView()->entries();
    const auto aldric =
        std::find_if(entries.begin(), entries.end(),
                     [](const forms::PlayerEntry& e) { return e.name == "Aldric"; });
    ASSERT_NE(aldric, entries.end());
    EXPECT_EQ(aldric->health, actions::Health::Down);
    EXPECT_EQ(aldric->spokenText(), "Aldric: -1/-5 hit points"); // a player character's numbers
    file.sql("UPDATE Table1 SET PC = 0 WHERE Name = 'Aldric'");
    window->ReloadClick();
    EXPECT_EQ(window->playerView()->entries().back().spokenText(), "Aldric: Down");
    // The row keeps the roster's colours: above half a negative maximum is pale blue.
    auto* grid = control<ui::DataGrid>("DBGridEh1");
    selectRow(1);
    grid->viewport()->repaint();
    const QImage picture = grid->viewport()->grab().toImage();
    const QRect aldricRow = grid->visualRect(grid->model()->index(0, 0));
    EXPECT_EQ(picture.pixelColor(aldricRow.center() + QPoint(aldricRow.width() / 2 - 3, 0)),
              QColor(240, 251, 255));
}

// Next Turn makes the next character current in the main window, as a click on its row would:
// every box then shows and acts on it. After the last, the next round begins at the first.
TEST_F(TurnOrderWindow, NextTurnMovesTheMainWindowsCurrentRecordAndWrapsIntoTheNextRound)
{
    forms::TurnOrder* turns = openWindow();
    const std::string before = file.contents();
    const struct {
        const char* name;
        const char* round;
        const char* cp;
        const char* line;
    } steps[] = {{"Brynn", "Round 1", "4", "► Brynn"},
                 {"Cale", "Round 1", "6", "► Cale"},
                 {"Goblin.1", "Round 1", "0", "► Goblin.1"},
                 {"Goblin.2", "Round 1", "0", "► Goblin.2 – down"},
                 {"Aldric", "Round 1", "10", "► Aldric"},
                 {"Brynn", "Round 2", "4", "► Brynn"},
                 {"Cale", "Round 2", "6", "► Cale"}};
    auto* grid = control<ui::DataGrid>("DBGridEh1");
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        press(turns->NextButton());
        EXPECT_EQ(currentName(), s.name);
        EXPECT_EQ(turns->RoundLabel()->text(), s.round);
        EXPECT_EQ(grid->currentIndex().row(), window->ADOTable1.recNo());
        EXPECT_EQ(control<ui::DBText>("DBText2")->text(), s.cp);
        EXPECT_EQ(currentLine(turns), s.line);
    }
    // Previous Turn walks back across the round boundary.
    press(button(turns, "PreviousButton"));
    press(button(turns, "PreviousButton"));
    EXPECT_EQ(currentName(), "Aldric");
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 1");
    // New Encounter goes back to round 1 with no turn taken, and leaves the cursor alone.
    press(button(turns, "NewEncounterButton"));
    EXPECT_EQ(currentName(), "Aldric");
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 1");
    EXPECT_TRUE(turns->StartLabel()->isVisible());
    EXPECT_FALSE(button(turns, "PreviousButton")->isEnabled());
    press(turns->NextButton());
    EXPECT_EQ(currentName(), "Brynn");
    EXPECT_FALSE(button(turns, "PreviousButton")->isEnabled()); // nothing before round 1's first
    // A turn is never written to the file.
    EXPECT_EQ(file.contents(), before);
}

TEST_F(TurnOrderWindow, CtrlNIsNextTurnInBothWindows)
{
    // In the main window, before the turn order window was ever opened.
    control("DBGridEh1")->setFocus();
    keys(control("DBGridEh1"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(currentName(), "Brynn");
    type("Edit1", "");
    keys(control("Edit1"), Qt::Key_N, Qt::ControlModifier); // from an edit too
    EXPECT_EQ(currentName(), "Cale");
    forms::TurnOrder* turns = openWindow();
    keys(turns, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(currentName(), "Goblin.1");
    turns->OrderTree()->setFocus();
    keys(turns, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(currentName(), "Goblin.2");
    // Enter on the focused button is Next Turn as well.
    turns->NextButton()->setFocus();
    keys(turns, Qt::Key_Return);
    EXPECT_EQ(currentName(), "Aldric");
    keys(turns, Qt::Key_Return);
    EXPECT_EQ(currentName(), "Brynn");
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 2");
}

TEST_F(TurnOrderWindow, NumberedMonstersOfOneBatchTakeOneTurnWhenGrouped)
{
    forms::TurnOrder* turns = openWindow();
    turns->GroupCheckBox()->setFocus();
    keys(turns, Qt::Key_Space);
    EXPECT_TRUE(turns->GroupCheckBox()->isChecked());
    EXPECT_TRUE(window->turnTracker().grouping());
    EXPECT_EQ(lines(turns), (Lines{"Brynn", "Cale", "Goblin ×2 – 1 of 2 down", "Aldric"}));
    EXPECT_EQ(turns->OrderTree()->topLevelItem(2)->data(0, Qt::AccessibleTextRole).toString(),
              "Goblin ×2, 1 of 2 down, initiative 5");
    press(turns->NextButton());
    EXPECT_EQ(lines(turns).front(), "► Brynn");
    press(turns->NextButton());
    press(turns->NextButton());
    EXPECT_EQ(currentName(), "Goblin.1"); // the first of the batch
    press(turns->NextButton());
    EXPECT_EQ(currentName(), "Aldric");
    // Grouping is a way of showing the order, not a step.
    EXPECT_EQ(window->party.history.nextUndo()->text, "Next Turn: Round 1, Aldric");
    press(turns->GroupCheckBox());
    EXPECT_FALSE(turns->GroupCheckBox()->isChecked());
    EXPECT_EQ(lines(turns).size(), 5u);
}

// A character deleted mid-encounter leaves its place at once; when it was the current one, the
// turn passes to the one that followed it, and the main window moves with the turn. Undoing the
// delete gives the character back its turn.
TEST_F(TurnOrderWindow, ACharacterDeletedOrAddedTakesOrLeavesItsPlaceAtOnce)
{
    forms::TurnOrder* turns = openWindow();
    takeTurnsUntil(turns, "Cale");
    click("Button9"); // "Delete Cale?" answered OK
    EXPECT_EQ(row("Name", "Cale"), "");
    EXPECT_EQ(lines(turns), (Lines{"Brynn", "► Goblin.1", "Goblin.2 – down", "Aldric"}));
    EXPECT_EQ(currentName(), "Goblin.1");
    press(turns->NextButton());
    EXPECT_EQ(currentName(), "Goblin.2");
    control("DBGridEh1")->setFocus();
    keys(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier); // the Next Turn
    EXPECT_EQ(currentName(), "Goblin.1");
    keys(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier); // the delete
    EXPECT_EQ(lines(turns), (Lines{"Brynn", "► Cale", "Goblin.1", "Goblin.2 – down", "Aldric"}));
    EXPECT_EQ(currentName(), "Cale");
    // Redone, the turn passes on again.
    keys(control("DBGridEh1"), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(lines(turns), (Lines{"Brynn", "► Goblin.1", "Goblin.2 – down", "Aldric"}));
    EXPECT_EQ(currentName(), "Goblin.1");
    keys(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(currentName(), "Cale");
    // One added by another program, read with Reload, takes its place too.
    file.sql("INSERT INTO Table1 (Name, TotalHP, CurHP, Initiative, PC) VALUES ('Dara', 10, 10, "
             "6, 1)");
    keys(control("DBGridEh1"), Qt::Key_F5);
    EXPECT_EQ(lines(turns),
              (Lines{"Brynn", "► Cale", "Dara", "Goblin.1", "Goblin.2 – down", "Aldric"}));
    // A character healed leaves the fallen.
    press(turns->NextButton());
    EXPECT_EQ(currentName(), "Dara");
    press(turns->NextButton());
    press(turns->NextButton());
    EXPECT_EQ(currentName(), "Goblin.2");
    type("Edit2", "5");
    click("Button5");
    EXPECT_EQ(lines(turns)[4], "► Goblin.2");
}

// Once a turn is taken, the marked turn and the roster's current record agree after every step:
// the reopen after a dialog, a delete and a walk over the roster happen as ever, and then the
// cursor returns to whose turn it is, so that the next damage hits the character the turn order
// marks. A character the master chose for an action, which the action left current, stays.
TEST_F(TurnOrderWindow, AfterDialogsDeletesAndWalksTheCursorReturnsToWhoseTurnItIs)
{
    forms::TurnOrder* turns = openWindow();
    takeTurnsUntil(turns, "Goblin.1");
    const auto inNextDialog = [](std::function<void(QDialog&)> steps) {
        ui::installModalRunner([steps](QDialog& d) {
            d.show();
            steps(d);
            ui::installModalRunner({});
            return d.isVisible() ? -1 : d.result();
        });
    };
    const auto chooseAldric = [&] {
        for (int recNo = 0; recNo < window->ADOTable1.recordCount(); ++recNo) {
            selectRow(recNo);
            if (currentName() == "Aldric") return;
        }
    };
    const struct {
        const char* label;
        std::function<void()> action;
        const char* afterwards; // the current record after the action
    } cases[] = {
        {"Add Char",
         [&] {
             inNextDialog([](QDialog& d) {
                 typeIn(d, "Edit1", "Dara");
                 typeIn(d, "Edit2", "9");
                 press(d, "Button1");
             });
             click("Button1");
         },
         "Goblin.1"},
        {"Add NPC",
         [&] {
             inNextDialog([](QDialog& d) {
                 typeIn(d, "Edit1", "Wolf");
                 press(d, "Button1");
             });
             click("Button13");
         },
         "Goblin.1"},
        {"Edit Char of another character",
         [&] {
             chooseAldric();
             inNextDialog([](QDialog& d) {
                 typeIn(d, "Edit2", "4");
                 press(d, "Button1");
             });
             click("Button3");
         },
         "Goblin.1"},
        {"Delete Char of another character",
         [&] {
             selectRow(window->ADOTable1.recordCount() - 1); // the wolf
             click("Button9");
         },
         "Goblin.1"},
        {"Group Short Rest", [&] { click("Button18"); }, "Goblin.1"},
        {"Range Initiative", [&] { click("Button4"); }, "Goblin.1"},
        {"damage on a character the master chose",
         [&] {
             chooseAldric();
             type("Edit1", "1");
             click("Button5");
         },
         "Aldric"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.action();
        EXPECT_EQ(currentName(), c.afterwards);
        EXPECT_EQ(currentLine(turns), "► Goblin.1");
    }
    EXPECT_EQ(row("Name", "Wolf.1"), "");
    EXPECT_EQ(row("Initiative", "Aldric"), "4");
    EXPECT_EQ(row("CurHP", "Aldric"), "39"); // Edit Char put him back at 40
    // Back on the turn, the next damage hits the one whose turn it is.
    window->NextTurnClick();
    EXPECT_EQ(currentName(), "Goblin.2");
    chooseAldric();
    click("Button4"); // moves nothing: the master's choice stays
    EXPECT_EQ(currentName(), "Aldric");
    EXPECT_EQ(row("Name", "Dara"), "Dara");
}

// Changing the initiative of the character whose turn it is reorders the turns, and the round
// goes on from where it stood: everyone who had not acted still acts in it.
TEST_F(TurnOrderWindow, ANewInitiativeForTheCurrentCharacterSkipsNobody)
{
    forms::TurnOrder* turns = openWindow();
    takeTurnsUntil(turns, "Cale");
    ui::installModalRunner([](QDialog& d) {
        d.show();
        typeIn(d, "Edit2", "1");
        press(d, "Button1");
        ui::installModalRunner({});
        return d.result();
    });
    click("Button3"); // Edit Char: Cale's initiative becomes 1
    EXPECT_EQ(row("Initiative", "Cale"), "1");
    EXPECT_EQ(lines(turns), (Lines{"Brynn", "Goblin.1", "Goblin.2 – down", "Aldric", "► Cale"}));
    EXPECT_EQ(currentName(), "Cale");
    const char* then[] = {"Goblin.1", "Goblin.2", "Aldric", "Brynn"};
    for (const char* name : then) {
        press(turns->NextButton());
        EXPECT_EQ(currentName(), name);
    }
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 2");
}

// A turn is a step: Ctrl+Z in the main window puts back the round and the current turn and
// makes that character current again; the log shows it, struck out when undone.
TEST_F(TurnOrderWindow, ATurnIsUndoneAndRedoneLikeAnyStep)
{
    forms::TurnOrder* turns = openWindow();
    for (int i = 0; i < 6; ++i)
        press(turns->NextButton()); // Round 2, Brynn
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 2");
    const std::string before = file.contents();
    auto* menu = control<QMenu>("HistoryMenu");
    emit menu->aboutToShow();
    EXPECT_EQ(window->command("Undo")->text(), "Undo Next Turn");

    control("DBGridEh1")->setFocus();
    keys(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 1");
    EXPECT_EQ(currentName(), "Aldric");
    EXPECT_EQ(lines(turns).back(), "► Aldric");
    emit menu->aboutToShow();
    EXPECT_EQ(window->command("Redo")->text(), "Redo Next Turn");
    keys(control("DBGridEh1"), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 2");
    EXPECT_EQ(currentName(), "Brynn");
    keys(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(file.contents(), before);

    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[0], "Next Turn: Round 1, Brynn");
    EXPECT_EQ(log[1], "Next Turn: Round 1, Cale");
    EXPECT_EQ(log[4], "Next Turn: Round 1, Aldric");
    EXPECT_EQ(log[5], "Next Turn: Round 2, Brynn  (undone)");
    EXPECT_TRUE(window->encounterLog()->LogList()->item(5)->font().strikeOut());
    EXPECT_FALSE(window->encounterLog()->LogList()->item(4)->font().strikeOut());

    // Steps of the file and turns go back in the one order.
    selectRow(0);
    type("Edit1", "4");
    click("Button5"); // damage on Aldric, the current one
    press(button(turns, "PreviousButton"));
    EXPECT_EQ(currentName(), "Goblin.2");
    control("DBGridEh1")->setFocus();
    keys(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(currentName(), "Aldric");
    EXPECT_EQ(row("CurHP", "Aldric"), "26");
    keys(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(row("CurHP", "Aldric"), "30");
    EXPECT_EQ(logLines().mid(6), (QStringList{"Damage 4 on Aldric: HP 30 → 26  (undone)",
                                              "Previous Turn: Round 1, Goblin.2  (undone)"}));
}

// A condition ticked and not yet posted is posted when Next Turn leaves the record, as a click
// on another row posts it; when the post is refused, the turn does not move.
TEST_F(TurnOrderWindow, APendingChangeIsPostedOrTheTurnStays)
{
    forms::TurnOrder* turns = openWindow();
    auto* prone = control<ui::DBCheckBox>("DBCheckBoxEh8");
    // The window opens on the encounter as it stands; the roster's cursor stays where the
    // master left it until a turn button moves it. New Encounter at the start moves nothing.
    EXPECT_EQ(currentName(), "Aldric");
    press(button(turns, "NewEncounterButton"));
    EXPECT_EQ(currentName(), "Aldric");
    EXPECT_TRUE(window->party.history.steps().empty());
    press(turns->NextButton());
    EXPECT_EQ(currentName(), "Brynn");
    prone->click();
    press(turns->NextButton());
    EXPECT_EQ(row("Prone", "Brynn"), "1");
    EXPECT_EQ(currentName(), "Cale");

    prone->click();
    file.sql("UPDATE Table1 SET Prone = 1 WHERE Name = 'Cale'"); // another program
    testing_support::RealMessageBoxes real;
    press(turns->NextButton());
    ASSERT_EQ(real.shown.size(), 1u);
    EXPECT_TRUE(real.shown[0].text.startsWith(
        "ADOTable1: The record was changed or deleted by another program since it was read"))
        << real.shown[0].text.toStdString();
    EXPECT_TRUE(real.shown[0].hadFocus);
    EXPECT_EQ(currentName(), "Cale");
    EXPECT_EQ(currentLine(turns), "► Cale");
    EXPECT_EQ(window->party.history.nextUndo()->text, "Next Turn: Round 1, Cale");
}

// While another action is being recorded (a dialog of it still open) a turn cannot be a step of
// its own: it is refused and nothing moves.
TEST_F(TurnOrderWindow, NoTurnIsTakenInsideAnotherAction)
{
    forms::TurnTracker& tracker = window->turnTracker();
    {
        const store::HistoryStep step(window->party.history, "Add Char");
        EXPECT_EQ(testing_support::errorOf([&] { tracker.nextTurn(); }),
                  "An action is still being recorded; Next Turn was not taken");
    }
    EXPECT_EQ(tracker.currentTurn(), nullptr);
    EXPECT_EQ(currentName(), "Aldric");
    ASSERT_EQ(window->party.history.steps().size(), 1u); // the action's own, and no turn
    EXPECT_EQ(window->party.history.steps().back().text, "Add Char: (no change)");
}

// The tracker tells its views once per change of the order, the round or the current turn; the
// roster model after every change of the records it read, so that a view showing more than the
// order follows those too.
TEST_F(TurnOrderWindow, TheTrackerTellsOncePerChange)
{
    forms::TurnTracker& tracker = window->turnTracker();
    QSignalSpy changed(&tracker, &forms::TurnTracker::changed);
    // The roster model tells of the records it read again, whole or one alone.
    QSignalSpy rosterReset(&window->roster(), &forms::Roster::reset);
    QSignalSpy recordChanged(&window->roster(), &forms::Roster::recordChanged);
    const struct {
        const char* label;
        std::function<void()> action;
        int changes;    // of the order, the round or the current turn
        bool rosterToo; // a change of the records followed
    } cases[] = {
        {"Next Turn", [&] { window->NextTurnClick(); }, 1, false},
        {"a cursor move", [&] { selectRow(0); }, 0, false},
        {"damage that leaves Aldric up",
         [&] {
             type("Edit1", "5");
             click("Button5");
         },
         0, true},
        {"damage that takes him down",
         [&] {
             type("Edit1", "40");
             click("Button5");
         },
         1, true},
        {"Reload", [&] { window->ReloadClick(); }, 0, true},
        {"grouping", [&] { tracker.setGrouping(true); }, 1, false},
        {"a second Next Turn", [&] { window->NextTurnClick(); }, 1, false},
        {"a third Next Turn", [&] { window->NextTurnClick(); }, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        changed.clear();
        rosterReset.clear();
        recordChanged.clear();
        c.action();
        EXPECT_EQ(changed.count(), c.changes);
        EXPECT_EQ(rosterReset.count() + recordChanged.count() > 0, c.rosterToo);
    }
    EXPECT_EQ(tracker.currentTurn()->name, "Goblin ×2");
    // Each record of a turn is read by its ID.
    std::vector<std::string> names;
    for (const std::int64_t id : tracker.currentTurn()->ids)
        EXPECT_TRUE(tracker.withRecord(id, [&](store::Dataset& r) {
            names.push_back(r.fieldByName("Name").value().toString() + " " +
                            r.fieldByName("CurHP").value().toString());
        }));
    EXPECT_EQ(names, (std::vector<std::string>{"Goblin.1 8", "Goblin.2 0"}));
    EXPECT_FALSE(tracker.withRecord(999, [](store::Dataset&) { FAIL(); }));
}

class EmptyRosterTurns : public TurnOrderWindow {
protected:
    testing_support::PartyBuilder party() const override { return {}; }
};

TEST_F(EmptyRosterTurns, AnEmptyRosterIsRoundOneWithNothingToMove)
{
    forms::TurnOrder* turns = openWindow();
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 1");
    EXPECT_EQ(turns->OrderTree()->topLevelItemCount(), 0);
    EXPECT_FALSE(turns->NextButton()->isEnabled());
    keys(turns, Qt::Key_N, Qt::ControlModifier);
    control("DBGridEh1")->setFocus();
    keys(control("DBGridEh1"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(window->party.history.steps().empty());
    EXPECT_EQ(turns->RoundLabel()->text(), "Round 1");
}

} // namespace
