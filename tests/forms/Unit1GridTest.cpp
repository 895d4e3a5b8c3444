// The roster grid at its edges: widths the master drags, cells too narrow for their text, and
// what assistive technology reads of them; the navigator from the keyboard.
#include "forms/Unit1.h"

#include "store/PartyStore.h"
#include "tests/forms/MainWindowFixture.h"
#include "ui/DBNavigator.h"
#include "ui/DataGrid.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

#include <string_view>

namespace {

// Fixture whose grid holds three characters chosen to test the edges: a short name, a name too
// long for its column, and an NPC whose HP and temporary HP print wider than the HP column.
class RosterGrid : public testing_support::MainWindow {
protected:
    // The cases below read these characters as rows 0, 1 and 2: Aldric, the long-named character
    // and Goblin.1.
    testing_support::PartyBuilder party() const override
    {
        testing_support::PartyBuilder party;
        party.pc("Aldric").hp(30, 40).initiative(3);
        // Every condition ticked but Dying and Surprised.
        party.pc("Brynnhildur Stormcaller of the Northern Reaches")
            .hp(31, 31)
            .temp(5)
            .initiative(7);
        // Each condition field is ticked except Dying and Surprised. Both sides of the test are
        // wrapped in string_view so the text is compared: comparing two const char* values would
        // compare addresses.
        for (const char* condition : store::conditionFields())
            party.with(condition, condition != std::string_view("Dying") &&
                                      condition != std::string_view("Surprised"));
        party.npc("Goblin.1").hp(-1000, 1000).temp(300).initiative(5);
        return party;
    }
    ui::DataGrid* grid() { return control<ui::DataGrid>("DBGridEh1"); }
    // Finds a column by its header title. If no title matches, it records a non-fatal failure and
    // returns 0, so the test goes on reading column 0.
    int column(const char* title)
    {
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            if (grid()->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
        ADD_FAILURE() << title;
        return 0;
    }
    // The tooltip a person resting the mouse on a cell sees; empty when none shows.
    QString tooltipOf(int row, int col)
    {
        // Any tooltip left from the previous cell is hidden first, with up to 2 s for it to go.
        // Otherwise an old tooltip could pass for this cell's.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QRect cell = grid()->visualRect(grid()->model()->index(row, col));
        // The help event carries the cell centre both in viewport coordinates and on screen. It is
        // sent synchronously, so isVisible() right after tells whether the grid chose to show a
        // tooltip.
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        grid()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(RosterGrid, DraggedWidthsLastThroughSortsAndReopens)
{
    QHeaderView* header = grid()->horizontalHeader();
    const int name = column("Name"), effects = column("Effects");
    // A drag of the right border of "Name", as the master does it.
    const int border = header->sectionViewportPosition(name) + header->sectionSize(name) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border, y));
    QTest::mouseMove(header->viewport(), QPoint(border + 60, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 60, y));
    // After a drag of 60 px, a width of 160 means Name started at 100.
    ASSERT_EQ(header->sectionSize(name), 160);
    header->resizeSection(effects, 140);

    // Sorting and reopening both refill the grid. The dragged widths must survive both, and HP,
    // never touched, keeps its 50.
    click("Button4"); // Range Initiative
    EXPECT_EQ(header->sectionSize(name), 160);
    EXPECT_EQ(header->sectionSize(effects), 140);
    window->ADOTable1.reopen();
    EXPECT_EQ(header->sectionSize(name), 160);
    EXPECT_EQ(header->sectionSize(effects), 140);
    EXPECT_EQ(header->sectionSize(column("HP")), 50);
}

TEST_F(RosterGrid, ACellTooNarrowShowsItsWholeTextAsTooltipAndToAssistiveTechnology)
{
    const int name = column("Name"), hp = column("HP"), effects = column("Effects"),
              ac = column("AC");
    const QString longName = QStringLiteral("Brynnhildur Stormcaller of the Northern Reaches");
    struct Case {
        int row, col;
        QString whole;
        bool cut;
    };
    // cut marks a cell too narrow for its text. The Effects text is taken from record 1's own
    // display text, so the case follows whatever that field shows.
    const Case cases[] = {
        {1, name, longName, true},
        {2, hp, QStringLiteral("-1000(1000) +300"), true},
        {1, effects,
         QString::fromStdString(window->ADOTable1.withRecord(
             1, [&] { return window->ADOTable1.fieldByName("Effects").displayText(); })),
         true},
        {0, name, QStringLiteral("Aldric"), false},
        {0, ac, QStringLiteral("0"), false},
    };
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole.toStdString());
        // cutText() and the tooltip give the whole text only for a cut cell and are empty for one
        // that fits. The accessible name is the whole text in every case.
        EXPECT_EQ(grid()->cutText(c.row, c.col), c.cut ? c.whole : QString());
        EXPECT_EQ(tooltipOf(c.row, c.col), c.cut ? c.whole : QString());
        QAccessibleInterface* cell = table->tableInterface()->cellAt(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), c.whole);
    }
    // Guards the Effects case against a text short enough to fit by chance.
    EXPECT_GT(cases[2].whole.size(), 10); // a long Effects text indeed
    // "Used SW" shows a check-box picture: its value reaches assistive technology as a text.
    QAccessibleInterface* usedSW = table->tableInterface()->cellAt(0, column("Used SW"));
    ASSERT_NE(usedSW, nullptr);
    EXPECT_FALSE(usedSW->text(QAccessible::Name).isEmpty());
}

TEST_F(RosterGrid, TheNavigatorIsTheSeventhStopAndWorksFromTheKeyboard)
{
    window->activateWindow();
    // Key clicks reach the focus widget only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* navigator = control<ui::DBNavigator>("DBNavigator1");
    // After the money box's "Apply" (tab 6) comes the navigator (7), then the inventory (8).
    control("Button8")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), navigator);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "DBGrid1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), navigator);

    ASSERT_EQ(window->ADOTable1.recNo(), 0);
    // End chooses button 3 without pressing it; Return presses it. Record 2 is the last of the
    // three.
    QTest::keyClick(navigator, Qt::Key_End); // "Last"
    EXPECT_EQ(navigator->chosenButton(), 3);
    QTest::keyClick(navigator, Qt::Key_Return);
    EXPECT_EQ(window->ADOTable1.recNo(), 2);
    // Left moves the choice one button down, from 3 to 2. Space on disabled Next leaves the record
    // at 2.
    QTest::keyClick(navigator, Qt::Key_Left); // "Next", disabled on the last record
    QTest::keyClick(navigator, Qt::Key_Space);
    EXPECT_EQ(window->ADOTable1.recNo(), 2);
    QTest::keyClick(navigator, Qt::Key_Left); // "Prior"
    QTest::keyClick(navigator, Qt::Key_Space);
    EXPECT_EQ(window->ADOTable1.recNo(), 1);
    QTest::keyClick(navigator, Qt::Key_Home); // "First"
    // Enter from the keypad presses the chosen button like Return.
    QTest::keyClick(navigator, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window->ADOTable1.recNo(), 0);
    // The navigator takes focus by Tab only, and its four buttons take none at all. So the whole
    // navigator is a single tab stop.
    EXPECT_EQ(navigator->focusPolicy() & Qt::ClickFocus, 0); // a click takes no focus
    EXPECT_EQ(navigator->accessibleName(), "Roster navigator");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(navigator->button(i)->focusPolicy(), Qt::NoFocus);
}

} // namespace
