// The Dice window: its layout, its rolls and its spin edit, driven as a person would.
#include "forms/Unit12.h"

#include "tests/support/AccessiblePress.h"
#include "ui/Random.h"
#include "ui/SpinEdit.h"

#include <QAccessible>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using forms::TForm12;

namespace {

// Each row ties a dice button's object name to its caption, the sides it must roll and its
// expected geometry, and several tests walk it by name, so a renamed or moved button has to change
// here as well.
struct ButtonRow {
    const char* name;
    const char* caption;
    int sides;
    QRect geometry;
};

// Rows are in caption order, not name order: Button10 is the 1d12 button, and Button7 (1d100) at x
// 228 stands left of Button6 (1d20) at 272, each button 40 wide and 44 pixels on from the last,
// starting at 8.
const ButtonRow diceButtons[] = {
    {"Button1", "1d4", 4, {8, 40, 40, 25}},      {"Button2", "1d6", 6, {52, 40, 40, 25}},
    {"Button3", "1d8", 8, {96, 40, 40, 25}},     {"Button4", "1d10", 10, {140, 40, 40, 25}},
    {"Button10", "1d12", 12, {184, 40, 40, 25}}, {"Button7", "1d100", 100, {228, 40, 40, 25}},
    {"Button6", "1d20", 20, {272, 40, 40, 25}},
};

// The rolls a roll text lists, and whether its sum is theirs.
std::vector<int> rollsOf(const QString& text, bool* sumMatches = nullptr)
{
    // Only text that splits on '=' into exactly two halves is read; the window's starting "0" has
    // no '=', so it gives no rolls and leaves sumMatches untouched.
    const QStringList halves = text.split(QLatin1Char('='));
    std::vector<int> rolls;
    if (halves.size() != 2) return rolls;
    int sum = 0;
    // SkipEmptyParts makes "0=" give no rolls with a sum of 0, which matches its "0" half; a piece
    // that is not a number counts as 0 through toInt.
    for (const QString& r : halves[1].split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        rolls.push_back(r.toInt());
        sum += r.toInt();
    }
    // The sum is compared as text, so "12=4+2+6" matches because 4+2+6 formats as "12", while a
    // padded or signed sum such as "+12" would not.
    if (sumMatches) *sumMatches = halves[0] == QString::number(sum);
    return rolls;
}

// The main window stands in as a plain owner; every Dice window is its child.
class DiceWindowTest : public ::testing::Test {
protected:
    // The window is parented to owner and never deleted here; it goes when the fixture is torn
    // down after the test, so no window outlives its test.
    TForm12* open()
    {
        auto* w = new TForm12(&owner);
        w->show();
        return w;
    }
    // Focus and typed keys only reach an active window; the wait is an EXPECT, so a window that
    // never activates is reported but the test still goes on with it.
    TForm12* openActive()
    {
        TForm12* w = open();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Types into the spin edit as a person does: click it, select all, type.
    static void typeCount(TForm12* w, const QString& text)
    {
        ui::SpinEdit* spin = w->SpinEdit1();
        // Selecting all and deleting clears the old value before typing, so the field ends up
        // holding exactly text; keyClicks sends each character as a key event, so the spin edit's
        // own input checks apply to it.
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, text);
    }
    static void click(TForm12* w, const char* name)
    {
        // An ASSERT inside a void helper only returns from click, so a missing button is reported
        // and the calling test carries on.
        QAbstractButton* b = w->button(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // A fresh fixture is built for each test, so this owner and every window opened on it are
    // destroyed at the end of each one.
    QWidget owner;
};

} // namespace

TEST_F(DiceWindowTest, IsLaidOutAsTheTableSays)
{
    TForm12* w = open();
    EXPECT_EQ(w->objectName(), "TForm12");
    EXPECT_EQ(w->windowTitle(), "Dice");
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), &owner);
    EXPECT_EQ(w->size(), QSize(317, 142)); // 325 x 176 outside, with a frame of 8 by 34 pixels
    EXPECT_EQ(w->pos(), QPoint(216, 124));
    // Differing minimum and maximum sizes are how the test tells that the window can be resized.
    EXPECT_NE(w->minimumSize(), w->maximumSize()); // sizeable
    EXPECT_EQ(w->font().pixelSize(), 11);
    EXPECT_EQ(w->font().families(), QStringList{"Liberation Sans"});
    // QFontInfo reports the family actually resolved, so this fails when the font is not installed
    // even though the requested family list matches.
    EXPECT_EQ(QFontInfo(w->font()).family(), "Liberation Sans");

    for (const auto& row : diceButtons) {
        QAbstractButton* b = w->button(QString::fromLatin1(row.name));
        ASSERT_NE(b, nullptr) << row.name;
        EXPECT_EQ(b->text(), row.caption) << row.name;
        EXPECT_EQ(b->geometry(), row.geometry) << row.name;
        EXPECT_EQ(b->font().pixelSize(), 11) << row.name;
    }
    // "1d100" stands left of "1d20".
    EXPECT_LT(w->button("Button7")->x(), w->button("Button6")->x());
    QAbstractButton* close = w->button("Button8");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    EXPECT_EQ(close->geometry(), QRect(4, 112, 75, 25));

    auto* label2 = w->findChild<QLabel*>("Label2");
    ASSERT_NE(label2, nullptr);
    EXPECT_EQ(label2->text(), "How many dice");
    EXPECT_EQ(label2->pos(), QPoint(4, 20));
    EXPECT_EQ(label2->buddy(), w->SpinEdit1());
    // The label must be at least as wide as its text in its own font, so nothing is cut off, yet
    // must end by x 84, where the spin edit begins.
    EXPECT_GE(label2->width(), QFontMetrics(label2->font()).horizontalAdvance(label2->text()));
    EXPECT_LE(label2->geometry().right(), 84); // clear of the spin edit

    ui::SpinEdit* spin = w->SpinEdit1();
    EXPECT_EQ(spin->objectName(), "SpinEdit1");
    EXPECT_EQ(spin->geometry(), QRect(84, 12, 73, 22));
    EXPECT_EQ(spin->minValue(), 1);
    EXPECT_EQ(spin->maxValue(), 10);
    EXPECT_EQ(spin->text(), "1");

    QLabel* label1 = w->Label1();
    EXPECT_EQ(label1->objectName(), "Label1");
    EXPECT_EQ(label1->text(), "0");
    EXPECT_EQ(label1->pos(), QPoint(8, 72));
    EXPECT_TRUE(label1->wordWrap());
    EXPECT_EQ(label1->font().pixelSize(), 32);
    EXPECT_TRUE(label1->font().bold());
    EXPECT_EQ(label1->font().families(), QStringList{"Liberation Serif"});
    EXPECT_EQ(QFontInfo(label1->font()).family(), "Liberation Serif");
    EXPECT_EQ(label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(QFontInfo(label1->font()).pixelSize(), 32);
    // Word wrap is on, but the height must equal one line of the 32-pixel bold font, so the text
    // may not wrap.
    EXPECT_EQ(label1->height(), QFontMetrics(label1->font()).height());
}

TEST_F(DiceWindowTest, TheTabOrderIsTheTables)
{
    TForm12* w = open();
    const QStringList expected = {"Button1", "Button2", "Button3",  "Button4",  "Button6",
                                  "Button7", "Button8", "Button10", "SpinEdit1"};
    // For each expected name the current widget is recorded, then the focus chain is followed past
    // widgets without Tab focus, not direct children of the window, or hidden; after nine steps it
    // must be back at Button1, so the loop holds exactly these nine.
    QWidget* at = w->button("Button1");
    QStringList order;
    for (int i = 0; i < expected.size(); ++i) {
        order << at->objectName();
        do
            at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || at->parentWidget() != w ||
               !at->isVisibleTo(w));
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(at->objectName(), "Button1"); // and round again
}

TEST_F(DiceWindowTest, TheRollTextIsTheSumThenEveryRoll)
{
    EXPECT_EQ(TForm12::rollText({7}), "7=7");
    EXPECT_EQ(TForm12::rollText({4, 2, 6}), "12=4+2+6");
    EXPECT_EQ(TForm12::rollText({}), "0=");
}

TEST_F(DiceWindowTest, OneDieOfTwentyShowsItsRollTwice)
{
    TForm12* w = open();
    // Seeding, drawing, then seeding again to the same value predicts the click, provided it draws
    // below(sides) + 1 for each die in order; one die gives the same number on both sides, as in
    // "13=13".
    ui::random::seed(31);
    const int expected = ui::random::below(20) + 1;
    ui::random::seed(31);
    click(w, "Button6");
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("%1=%1").arg(expected));
    EXPECT_EQ(w->SpinEdit1()->text(), "1"); // the spin edit keeps its value
}

TEST_F(DiceWindowTest, TenDiceOfAHundredAreJoinedByNinePlusSigns)
{
    TForm12* w = openActive();
    typeCount(w, "10");
    // Ten draws of below(100) + 1 from seed 4242; the click must take them from the generator in
    // the same order for the texts to match.
    ui::random::seed(4242);
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(ui::random::below(100) + 1);
    ui::random::seed(4242);
    click(w, "Button7");
    const QString text = w->Label1()->text();
    EXPECT_EQ(text.count(QLatin1Char('+')), 9);
    EXPECT_EQ(text, TForm12::rollText(expected));
    EXPECT_FALSE(text.contains(QLatin1Char(' ')));
    bool sumMatches = false;
    const auto rolls = rollsOf(text, &sumMatches);
    EXPECT_TRUE(sumMatches);
    for (const int r : rolls) {
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 100);
    }
    EXPECT_EQ(w->SpinEdit1()->text(), "10");
    // The label stands on one line, as wide as its text, and the window has grown to show
    // every roll in full.
    const QFontMetrics fm(w->Label1()->font());
    // One line high, at least as wide as its text, and lying wholly inside the window's rect: the
    // window must widen to show all ten rolls rather than the label wrapping or clipping.
    EXPECT_GE(w->Label1()->width(), fm.horizontalAdvance(text));
    EXPECT_EQ(w->Label1()->height(), fm.height());
    EXPECT_TRUE(w->rect().contains(w->Label1()->geometry()))
        << w->width() << " " << w->Label1()->geometry().right();
}

TEST_F(DiceWindowTest, AssistiveTechnologyHearsTheRollText)
{
    TForm12* w = openActive();
    // The interface is fetched once, before any roll, and read again after it, so it has to report
    // the label's current text, not the text it had when fetched.
    QAccessibleInterface* roll = QAccessible::queryAccessibleInterface(w->Label1());
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->text(QAccessible::Name), "Roll: 0");
    EXPECT_EQ(roll->text(QAccessible::Value), "0");
    ASSERT_NE(roll->textInterface(), nullptr);
    typeCount(w, "3");
    click(w, "Button6");
    const QString shown = w->Label1()->text();
    ASSERT_NE(shown, "0");
    // The roll is in the name and is the text, whichever a screen reader reads.
    EXPECT_EQ(roll->text(QAccessible::Name), "Roll: " + shown);
    EXPECT_EQ(roll->text(QAccessible::Value), shown);
    QAccessibleTextInterface* text = roll->textInterface();
    EXPECT_EQ(text->characterCount(), shown.size());
    EXPECT_EQ(text->text(0, text->characterCount()), shown);
}

TEST_F(DiceWindowTest, EveryButtonRollsDiceOfTheSidesItsCaptionGives)
{
    TForm12* w = openActive();
    typeCount(w, "3");
    for (const auto& row : diceButtons) {
        // A separate seed per button, 1004 for 1d4 up to 1100 for 1d100, keeps each expectation
        // free of the draws made for earlier buttons.
        ui::random::seed(1000 + row.sides);
        std::vector<int> expected;
        for (int i = 0; i < 3; ++i)
            expected.push_back(ui::random::below(row.sides) + 1);
        ui::random::seed(1000 + row.sides);
        click(w, row.name);
        EXPECT_EQ(w->Label1()->text(), TForm12::rollText(expected)) << row.caption;
    }
}

// Button1Click is called directly with each button as the sender, with no click and no change of
// focus, so the sides must come from the sender it is passed.
TEST_F(DiceWindowTest, EveryKindRollsFromOneToItsSidesWithEveryValueSeen)
{
    TForm12* w = openActive();
    typeCount(w, "10");
    ui::random::seed(8);
    for (const auto& row : diceButtons) {
        std::set<int> seen;
        // Six clicks per side at ten dice each is sixty rolls per face on average, 6000 rolls for
        // 1d100, and with seed 8 every face from 1 to sides must turn up.
        const int clicks = row.sides * 6;
        for (int i = 0; i < clicks; ++i) {
            w->Button1Click(w->button(QString::fromLatin1(row.name)));
            bool sumMatches = false;
            const auto rolls = rollsOf(w->Label1()->text(), &sumMatches);
            // ASSERTs stop at the first bad click instead of reporting thousands of failures from
            // this loop.
            ASSERT_EQ(rolls.size(), 10u) << row.caption;
            ASSERT_TRUE(sumMatches) << w->Label1()->text().toStdString();
            for (const int r : rolls) {
                ASSERT_GE(r, 1) << row.caption;
                ASSERT_LE(r, row.sides) << row.caption;
                seen.insert(r);
            }
        }
        EXPECT_EQ(static_cast<int>(seen.size()), row.sides) << row.caption;
    }
}

TEST_F(DiceWindowTest, TwentyFiveBecomesTenWhenADiceButtonIsClicked)
{
    TForm12* w = openActive();
    // The typed "25" is kept even though the maximum is 10; only leaving the field brings it into
    // range.
    typeCount(w, "25");
    EXPECT_EQ(w->SpinEdit1()->text(), "25");
    click(w, "Button2"); // "1d6" takes the focus: the spin edit brings 25 into range first
    EXPECT_EQ(w->SpinEdit1()->text(), "10");
    const auto rolls = rollsOf(w->Label1()->text());
    EXPECT_EQ(rolls.size(), 10u);
    for (const int r : rolls) {
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 6);
    }
}

TEST_F(DiceWindowTest, APressThatLeavesTheFocusInTheCountStillRollsAtMostTen)
{
    // Assistive technology presses a button without moving the focus: the count is never left,
    // so the roll must bring it into range itself instead of rolling two thousand million dice.
    TForm12* w = openActive();
    // 2147483647 is the largest int, so any roll that skipped the clamp would try to make that
    // many rolls.
    typeCount(w, "2147483647");
    testing_support::pressAsAssistiveTechnology(w->button("Button1"));
    // The press may be handled later, so the test waits for the label to leave "0" instead of
    // reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Label1()->text() != "0"; }));
    // The focus never left the count, yet its text already reads "10", so the roll itself brought
    // the count into range.
    EXPECT_EQ(QApplication::focusWidget(), w->SpinEdit1());
    EXPECT_EQ(w->SpinEdit1()->text(), "10");
    EXPECT_EQ(rollsOf(w->Label1()->text()).size(), 10u);
}

TEST_F(DiceWindowTest, ALoneMinusRollsOneDieAndStays)
{
    TForm12* w = openActive();
    // A lone "-" is kept as typed; the roll counts it as one die and leaves the text as it is.
    typeCount(w, "-");
    EXPECT_EQ(w->SpinEdit1()->text(), "-");
    click(w, "Button3"); // "1d8"
    EXPECT_EQ(w->SpinEdit1()->text(), "-");
    const auto rolls = rollsOf(w->Label1()->text());
    ASSERT_EQ(rolls.size(), 1u);
    EXPECT_GE(rolls[0], 1);
    EXPECT_LE(rolls[0], 8);
}

TEST_F(DiceWindowTest, TheSpinEditStepsAndRefusesAsItShould)
{
    TForm12* w = openActive();
    ui::SpinEdit* spin = w->SpinEdit1();
    typeCount(w, "9");
    // From 9 the first Up reaches 10 and the second is held there by the maximum.
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->text(), "10");
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->text(), "9");
    // The "a" is refused, so the text stays "9", and Return triggers no roll.
    QTest::keyClicks(spin, "a");
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(spin->text(), "9");
    EXPECT_EQ(w->Label1()->text(), "0"); // Enter rolls nothing
}

TEST_F(DiceWindowTest, TwoWindowsRollIndependentlyAtTheSamePlace)
{
    TForm12* first = openActive();
    TForm12* second = openActive();
    // Both windows open at the same place, so the second is activated explicitly before typing to
    // be sure the keys reach it.
    EXPECT_EQ(first->pos(), second->pos());
    EXPECT_EQ(first->geometry(), second->geometry());

    second->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    typeCount(second, "4");
    click(second, "Button1");
    const QString secondText = second->Label1()->text();
    EXPECT_EQ(rollsOf(secondText).size(), 4u);
    // The first window keeps its starting label and count, so rolls and counts are held per
    // window.
    EXPECT_EQ(first->Label1()->text(), "0");
    EXPECT_EQ(first->SpinEdit1()->text(), "1");

    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    click(first, "Button4");
    EXPECT_EQ(rollsOf(first->Label1()->text()).size(), 1u);
    EXPECT_EQ(second->Label1()->text(), secondText);
    EXPECT_EQ(second->SpinEdit1()->text(), "4");
}

TEST_F(DiceWindowTest, CreatingAWindowSeedsTheGeneratorFromTheClock)
{
    // The first four draws after seed 5 are recorded; seeding 5 again and opening a window must
    // change the next four, so construction reseeds, and draws below 1000000 make a chance match
    // of all four unlikely.
    ui::random::seed(5);
    std::vector<int> fixed;
    for (int i = 0; i < 4; ++i)
        fixed.push_back(ui::random::below(1000000));
    ui::random::seed(5);
    open();
    std::vector<int> after;
    for (int i = 0; i < 4; ++i)
        after.push_back(ui::random::below(1000000));
    EXPECT_NE(after, fixed);
}

TEST_F(DiceWindowTest, CloseHidesTheWindowWhichItsOwnerDestroys)
{
    // A separate owner, not the fixture's, lets the test delete it midway and see both windows go.
    auto* ownerWindow = new QWidget;
    QPointer<TForm12> w = new TForm12(ownerWindow);
    w->show();
    // QPointer turns null when its window is destroyed, so a non-null but invisible window was
    // hidden, not deleted.
    click(w, "Button8");
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    QPointer<TForm12> boxClosed = new TForm12(ownerWindow);
    boxClosed->show();
    boxClosed->close(); // the close box
    ASSERT_FALSE(boxClosed.isNull());
    EXPECT_FALSE(boxClosed->isVisible());
    // Deleting the owner destroys both hidden windows with it, which their guarded pointers show
    // by becoming null.
    delete ownerWindow;
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(boxClosed.isNull());
}
