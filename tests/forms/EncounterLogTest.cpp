// The encounter log: one window per program, opened with Ctrl+L, following the history live,
// saved as plain text or CSV, and read by assistive technology.
#include "forms/EncounterLog.h"
#include "forms/Unit1.h"
#include "store/Error.h"
#include "store/History.h"
#include "tests/forms/MainWindowFixture.h"
#include "ui/ModalDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <ostream>

// A failing comparison shows the lines as text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class EncounterLogWindow : public testing_support::MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { ui::installModalRunner({}); }

    forms::EncounterLog* openLog()
    {
        control("DBGridEh1")->setFocus();
        QTest::keyClick(control("DBGridEh1"), Qt::Key_L, Qt::ControlModifier);
        return window->encounterLog();
    }
    // The lines as shown, without their times, which the clock decides.
    QStringList lines(forms::EncounterLog* log)
    {
        QStringList out;
        static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d  "));
        for (int i = 0; i < log->LogList()->count(); ++i) {
            QString text = log->LogList()->item(i)->text();
            EXPECT_TRUE(time.match(text).hasMatch()) << text.toStdString();
            out << text.remove(time);
        }
        return out;
    }
    void damage(int row, const char* amount)
    {
        selectRow(row);
        type("Edit1", amount);
        click("Button5");
    }
    void undo()
    {
        control("DBGridEh1")->setFocus();
        QTest::keyClick(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier);
    }
    void redo()
    {
        control("DBGridEh1")->setFocus();
        QTest::keyClick(control("DBGridEh1"), Qt::Key_Y, Qt::ControlModifier);
    }
    // Saves through the window's own button, choosing the file and the type in its dialog.
    void saveAs(forms::EncounterLog* log, const QString& fileName, const QString& filter)
    {
        ui::installModalRunner([&](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return 0;
            dialog->selectNameFilter(filter);
            dialog->selectFile(fileName);
            return 1;
        });
        QTest::mouseClick(log->SaveButton(), Qt::LeftButton);
    }
    static QString contentOf(const QString& fileName)
    {
        QFile f(fileName);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fileName.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(EncounterLogWindow, CtrlLOpensOneNonModalWindow)
{
    forms::EncounterLog* log = openLog();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_FALSE(log->isModal());
    EXPECT_EQ(log->windowTitle(), "Encounter Log");
    EXPECT_EQ(log->LogList()->count(), 0);
    log->close();
    EXPECT_EQ(openLog(), log); // the same window again
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(window->findChildren<forms::EncounterLog*>().size(), 1);
    // The main window goes on working while the log is open.
    damage(0, "2");
    EXPECT_EQ(row("CurHP", "Aldric"), "28");
}

// The log follows the program: every step as it is made, undone steps marked and back on redo.
TEST_F(EncounterLogWindow, FollowsStepsUndoAndRedoLive)
{
    damage(0, "7");
    forms::EncounterLog* log = openLog();
    EXPECT_EQ(lines(log), QStringList{"Damage 7 on Aldric: HP 30 → 23"});
    click("Button17");
    selectRow(1);
    click("Button9");
    const QString rest = "Group Extended Rest: 2 characters; Aldric: HP 23 → 40, action points 0 → "
                         "1; Brynn: temporary 5 → 0, action points 0 → 1";
    EXPECT_EQ(lines(log),
              (QStringList{"Damage 7 on Aldric: HP 30 → 23", rest, "Delete Brynn: Brynn deleted"}));
    undo();
    undo();
    EXPECT_EQ(lines(log), (QStringList{"Damage 7 on Aldric: HP 30 → 23", rest + "  (undone)",
                                       "Delete Brynn: Brynn deleted  (undone)"}));
    EXPECT_EQ(log->StatusLabel()->text(), "Undone: Group Extended Rest");
    EXPECT_TRUE(log->LogList()->item(2)->font().strikeOut());
    redo();
    EXPECT_EQ(lines(log)[1], rest);
    EXPECT_EQ(log->StatusLabel()->text(), "Redone: Group Extended Rest");
    EXPECT_FALSE(log->LogList()->item(1)->font().strikeOut());
    // The newest line is the current one, in view.
    EXPECT_EQ(log->LogList()->currentRow(), 2);
}

TEST_F(EncounterLogWindow, SavesPlainTextAndCsv)
{
    damage(0, "7");
    type("Edit2", "3");
    type("Edit3", "4");
    click("Button5");
    undo();
    forms::EncounterLog* log = openLog();
    testing_support::TempFolder folder;
    const QString text = QString::fromStdString((folder.path() / "log.txt").string());
    saveAs(log, text, "Text files (*.txt)");
    const QStringList saved = contentOf(text).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(saved.size(), 3);
    // The date first: the lines carry only the time of day.
    const QDate day =
        QDateTime::fromSecsSinceEpoch(window->party.history.steps().front().time).date();
    EXPECT_EQ(saved[0], day.toString(Qt::ISODate));
    EXPECT_TRUE(saved[1].endsWith("  Damage 7 on Aldric: HP 30 → 23")) << saved[1].toStdString();
    EXPECT_TRUE(saved[2].endsWith("  Heal 3, Temp. HP 4 on Aldric: HP 23 → 26, temporary 0 → 4  "
                                  "(undone)"))
        << saved[2].toStdString();

    const QString csv = QString::fromStdString((folder.path() / "log.csv").string());
    saveAs(log, csv, "CSV files (*.csv)");
    const QStringList rows = contentOf(csv).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "Date,Time,Step,Changes,Undone");
    EXPECT_TRUE(rows[1].startsWith('"' + day.toString(Qt::ISODate) + "\","))
        << rows[1].toStdString();
    static const QRegularExpression row(
        QStringLiteral("^\"\\d{4}-\\d\\d-\\d\\d\",\"\\d\\d:\\d\\d\",\"Heal 3, Temp. HP 4 on "
                       "Aldric\",\"HP 23 → 26, "
                       "temporary 0 → 4\",yes$"));
    EXPECT_TRUE(row.match(rows[2]).hasMatch()) << rows[2].toStdString();
    EXPECT_TRUE(rows[1].endsWith(",\"Damage 7 on Aldric\",\"HP 30 → 23\",no"));

    // A quotation mark in a name is doubled inside its field.
    file.sql("UPDATE Table1 SET Name = 'Brynn \"Quick\"' WHERE Name = 'Brynn'");
    window->ADOTable1.reopen();
    damage(1, "1");
    log->saveTo(csv, true);
    EXPECT_TRUE(
        contentOf(csv).contains("\"Damage 1 on Brynn \"\"Quick\"\"\",\"temporary 5 → 4\",no"));
}

// Steps the history's memory budget dropped are marked in the log; Ctrl+Z past them says so in
// the log's status, the log showing itself without taking the focus, and no box stops the
// master.
TEST_F(EncounterLogWindow, StepsNoLongerKeptAreMarkedAndAnUndoPastThemSaysSo)
{
    for (int i = 0; i < 12; ++i)
        click("RbButton1"); // Group Add MS
    store::History& history = window->party.history;
    history.setBudget(history.bytes() / 3);
    int undone = 0;
    while (history.canUndo()) {
        undo();
        ++undone;
    }
    ASSERT_GT(undone, 0);
    ASSERT_LT(undone, 12);
    EXPECT_EQ(window->encounterLog(), nullptr); // nothing to say yet
    undo();
    forms::EncounterLog* log = window->encounterLog();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(window->isActiveWindow());
    EXPECT_EQ(log->StatusLabel()->text(), "Group Add MS can no longer be undone: the history keeps "
                                          "only the latest steps");
    const QStringList shown = lines(log);
    ASSERT_EQ(shown.size(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const bool kept = i >= 12 - undone;
        EXPECT_EQ(shown[i].endsWith("  (can no longer be undone)"), !kept);
        EXPECT_EQ(shown[i].endsWith("  (undone)"), kept);
        EXPECT_EQ(log->LogList()->item(i)->font().italic(), !kept);
    }
    EXPECT_TRUE(boxes.texts().empty());
    // The next step clears the status.
    click("RbButton1");
    EXPECT_EQ(log->StatusLabel()->text(), "");
}

// One step larger than the history keeps (a group rest over a very large party): its line says
// so, once, and an undo of it says so too.
TEST_F(EncounterLogWindow, AStepLargerThanTheHistoryKeepsSaysSoOnce)
{
    damage(0, "1");
    store::History& history = window->party.history;
    history.setBudget(history.bytes() + 64);
    click("Button17"); // Group Extended Rest
    damage(1, "1");
    undo();
    undo();
    forms::EncounterLog* log = window->encounterLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->StatusLabel()->text(),
              "Group Extended Rest cannot be undone: it changed more than the history keeps");
    const QStringList shown = lines(log);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].endsWith("  (can no longer be undone)")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("Group Extended Rest: 2 characters; "));
    EXPECT_TRUE(shown[1].endsWith("  (larger than the history keeps: cannot be undone)"));
    EXPECT_EQ(shown[2], "Damage 1 on Brynn: HP 31 → 30  (undone)");
    EXPECT_EQ(row("CurHP", "Aldric"), "40");
    EXPECT_TRUE(boxes.texts().empty());
}

// A group action counts the characters it ran on and names each it changed; an item deleted
// says whose it was; a name holding a line break keeps its step on one line of the saved log.
TEST_F(EncounterLogWindow, GroupActionsCountAndNameTheirCharacters)
{
    // clang-format off
    testing_support::PartyBuilder{}
        .pc("Cael").hp(20, 20)
        .pc("Dara").hp(22, 22)
        .item("Brynn", "Thieves' tools", 1)
        .writeTo(file);
    // clang-format on
    file.sql("UPDATE Table1 SET Marked = 1, Slowed = 1 WHERE Name = 'Brynn'");
    window->ReloadClick();
    click("Button18"); // Group Short Rest
    selectRow(1);
    window->ADOTable3.first();
    click("Button10");
    file.sql("UPDATE Table1 SET Name = 'Brynn' || char(10) || 'the Bold' WHERE Name = 'Brynn'");
    window->ReloadClick();
    damage(1, "1");
    click("Button18"); // nothing left to end
    forms::EncounterLog* log = openLog();
    EXPECT_EQ(
        lines(log),
        (QStringList{"Group Short Rest: 4 characters; Brynn: Marked yes → no, Slowed yes → no",
                     "Delete Item Thieves' tools of Brynn: Thieves' tools deleted",
                     "Damage 1 on Brynn↵the Bold: temporary 5 → 4",
                     "Group Short Rest: 4 characters (no change)"}));
    testing_support::TempFolder folder;
    const QString text = QString::fromStdString((folder.path() / "log.txt").string());
    log->saveTo(text, false);
    const QStringList saved = contentOf(text).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(saved.size(), 5);
    EXPECT_TRUE(saved[3].endsWith("  Damage 1 on Brynn↵the Bold: temporary 5 → 4"))
        << saved[3].toStdString();
}

TEST_F(EncounterLogWindow, ASaveThatFailsSaysWhere)
{
    forms::EncounterLog* log = openLog();
    testing_support::TempFolder folder;
    const QString missing = QString::fromStdString((folder.path() / "gone" / "log.txt").string());
    QString message;
    try {
        log->saveTo(missing, false);
    }
    catch (const store::Error& e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.startsWith("Could not save the log to '" + missing + "': "))
        << message.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}

// Assistive technology reads the list by its name and each line as shown.
TEST_F(EncounterLogWindow, ReachesAssistiveTechnology)
{
    damage(0, "7");
    forms::EncounterLog* log = openLog();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(log->LogList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Steps of this encounter");
    ASSERT_GE(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), log->LogList()->item(0)->text());
    QAccessibleInterface* save = QAccessible::queryAccessibleInterface(log->SaveButton());
    EXPECT_EQ(save->text(QAccessible::Name), "Save...");
    // Enter presses the focused button; Escape closes the window.
    log->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(log));
    QTest::keyClick(log, Qt::Key_Escape);
    EXPECT_FALSE(log->isVisible());
}

} // namespace
