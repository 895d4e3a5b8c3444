// The Saving Throws and Roll Initiative dialogs, driven from the keyboard alone.
#include "forms/SavingThrowsDialog.h"
#include "forms/InitiativeBonuses.h"

#include "tests/forms/KeyboardDialog.h"
#include "tests/support/RealMessageBoxes.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <string>
#include <vector>

namespace {

// Three rows; the second row's question is the one named in the refusal messages below, since
// those tests leave the second row empty or wrong.
const QStringList questions = {QStringLiteral("Brynn: Slowed (save ends, +2)"),
                               QStringLiteral("Brynn: Ongoing 5 fire (save ends)"),
                               QStringLiteral("Brynn: death saving throw")};

class SavingThrows : public testing_support::KeyboardDialog {
protected:
    // A die that rolls these numbers in turn, and counts the sides it was asked for.
    actions::RollDie die(std::vector<int> rolls)
    {
        // The lambda holds its own copy of the rolls and its own index, so each die starts at the
        // first roll; rolls.at throws std::out_of_range once they run out, so a die({}) makes any
        // Roll press fail the test.
        return [this, rolls, next = std::size_t{0}](int sides) mutable {
            // Stays true only while every call asked for 20 sides; a single other count turns it
            // false for good.
            asked20 = asked20 && sides == 20;
            return rolls.at(next++);
        };
    }
    bool asked20 = true;
    QWidget owner;
};

TEST_F(SavingThrows, ANumberAndEnterMoveOnAndTheLastEnterAnswersThemAll)
{
    // The results are optional: empty when the dialog is put off, otherwise one result per
    // question in row order.
    const auto results =
        asked([&] { return forms::SavingThrowsDialog::ask(&owner, questions, die({})); },
              [&](QDialog&) {
                  EXPECT_EQ(focusedName(), "ResultEdit1");
                  typed("9"), press(Qt::Key_Return);
                  EXPECT_EQ(focusedName(), "ResultEdit2");
                  // Key_Enter is the keypad's key and Key_Return the main one; both must move on,
                  // so each is pressed here.
                  typed("20"), press(Qt::Key_Enter); // the keypad's Enter too
                  EXPECT_EQ(focusedName(), "ResultEdit3");
                  // Enter on the last row answers the dialog rather than moving focus, so the
                  // script ends here with all three results.
                  typed("1"), press(Qt::Key_Return);
              });
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ(*results, (std::vector<int>{9, 20, 1}));
}

TEST_F(SavingThrows, RollPutsAD20InItsRowAndMovesOn)
{
    const auto results = asked(
        [&] {
            // Rolls 17 and 4 in turn: Roll in row 1 takes 17, row 2 is typed as 12, and Roll in
            // row 3 takes 4, giving {17, 12, 4}.
            return forms::SavingThrowsDialog::ask(&owner, questions, die({17, 4}));
        },
        [&](QDialog&) {
            press(Qt::Key_Tab); // to the first Roll
            EXPECT_EQ(focusedName(), "RollButton1");
            press(Qt::Key_Return);
            EXPECT_EQ(focusedName(), "ResultEdit2");
            // From the second result, three tabs pass Roll 2 and result 3 to reach Roll 3, the
            // focus order the next check expects.
            typed("12"), press(Qt::Key_Tab), press(Qt::Key_Tab), press(Qt::Key_Tab);
            EXPECT_EQ(focusedName(), "RollButton3");
            press(Qt::Key_Space);
            // After the last row is rolled, focus goes to OK instead of a next row, so one Return
            // answers.
            EXPECT_EQ(focusedName(), "OkButton");
            press(Qt::Key_Return);
        });
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ(*results, (std::vector<int>{17, 12, 4}));
    EXPECT_TRUE(asked20);
}

TEST_F(SavingThrows, AResultOutsideOneToTwentyOrNoneIsRefusedAndTypedAgain)
{
    struct Case {
        const char* typed;
        QString message;
    };
    // Out-of-range numbers get the range sentence; empty or non-numeric text gets the prompt
    // naming the question of the row being answered.
    const Case cases[] = {
        {"0", "A saving throw is a number from 1 to 20."},
        {"21", "A saving throw is a number from 1 to 20."},
        {"", "Type a die result from 1 to 20 for Brynn: Ongoing 5 fire (save ends)"},
        {"x", "Type a die result from 1 to 20 for Brynn: Ongoing 5 fire (save ends)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // New boxes and a new dialog each case, so texts() holds only this case's message and the
        // dialog starts empty.
        testing_support::ScriptedMessageBoxes boxes;
        forms::SavingThrowsDialog dialog(&owner, questions, die({}));
        open(dialog);
        typed("10"), press(Qt::Key_Return);
        typed(c.typed), press(Qt::Key_Return);
        EXPECT_EQ(boxes.texts(), std::vector<QString>{c.message});
        EXPECT_TRUE(dialog.isVisible());
        // A refused result keeps the dialog open and focus on the same row, so typing again
        // replaces it.
        EXPECT_EQ(focusedName(), "ResultEdit2");
        typed("10"), press(Qt::Key_Return);
        typed("5"), press(Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.results(), (std::vector<int>{10, 10, 5}));
    }
}

TEST_F(SavingThrows, OkWithAResultMissingShowsARealBoxAndGoesBackToIt)
{
    // The real message box is shown, and each one is recorded with its text and whether it had
    // focus.
    testing_support::RealMessageBoxes boxes;
    const auto results =
        asked([&] { return forms::SavingThrowsDialog::ask(&owner, questions, die({})); },
              [&](QDialog& dialog) {
                  // The second Return, on an empty second row, is what raises the box.
                  typed("3"), press(Qt::Key_Return), press(Qt::Key_Return); // the second left empty
                  ASSERT_EQ(boxes.shown.size(), 1u);
                  EXPECT_TRUE(boxes.shown[0].hadFocus);
                  EXPECT_EQ(boxes.shown[0].text,
                            "Type a die result from 1 to 20 for Brynn: Ongoing 5 fire (save ends)");
                  EXPECT_TRUE(dialog.isVisible());
                  dialog.activateWindow(); // as a window manager does when the box closes
                  // Focus returning to the empty row is only checked once the dialog is the active
                  // window again.
                  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                  EXPECT_EQ(focusedName(), "ResultEdit2");
                  typed("11"), press(Qt::Key_Return), typed("19"), press(Qt::Key_Return);
              });
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ(*results, (std::vector<int>{3, 11, 19}));
}

TEST_F(SavingThrows, EscapePutsThemOff)
{
    const auto results =
        asked([&] { return forms::SavingThrowsDialog::ask(&owner, questions, die({})); },
              [&](QDialog&) { typed("12"), press(Qt::Key_Return), press(Qt::Key_Escape); });
    EXPECT_FALSE(results.has_value());
}

TEST_F(SavingThrows, EachRowTellsItsQuestionAndResult)
{
    forms::SavingThrowsDialog dialog(&owner, questions, die({}));
    open(dialog);
    typed("7");
    shoot(dialog, "saving-throws.png");
    for (int row = 0; row < questions.size(); ++row) {
        SCOPED_TRACE(row);
        // Each result edit's accessible name is its question and its value the typed text, so row
        // 0 reads "7" and the others empty.
        QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(dialog.resultEdit(row));
        EXPECT_EQ(edit->text(QAccessible::Name), questions[row]);
        EXPECT_EQ(edit->text(QAccessible::Value), row == 0 ? "7" : "");
        QAccessibleInterface* roll = QAccessible::queryAccessibleInterface(dialog.rollButton(row));
        EXPECT_EQ(roll->text(QAccessible::Name), "Roll");
        EXPECT_EQ(roll->text(QAccessible::Description), "Roll a d20 for " + questions[row]);
    }
}

// ---------------------------------------------------------------- Roll Initiative

class RollInitiative : public testing_support::KeyboardDialog {
protected:
    QWidget owner;
};

TEST_F(RollInitiative, TheBonusesTypedAreRolledWithOnEnter)
{
    const std::vector<std::string> batches = {"Goblin", "Hobgoblin", "Wolf"};
    const auto bonuses = asked([&] { return forms::InitiativeBonuses::ask(&owner, batches); },
                               [&](QDialog&) {
                                   EXPECT_EQ(focusedName(), "BonusBox1");
                                   // Tab moves from the first bonus box to the second; the third
                                   // batch, never typed in, comes back as 0.
                                   typed("3"), press(Qt::Key_Tab), typed("-2"),
                                       press(Qt::Key_Return);
                               });
    ASSERT_TRUE(bonuses.has_value());
    EXPECT_EQ(*bonuses,
              (std::map<std::string, std::int32_t>{{"Goblin", 3}, {"Hobgoblin", -2}, {"Wolf", 0}}));
}

TEST_F(RollInitiative, TheBonusStaysWithinItsRangeAndEscapeRollsNothing)
{
    const auto bonuses = asked([&] { return forms::InitiativeBonuses::ask(&owner, {"Goblin"}); },
                               [&](QDialog& dialog) {
                                   auto* box = dialog.findChild<QSpinBox*>("BonusBox1");
                                   // The spin box bounds the bonus to -20..30.
                                   EXPECT_EQ(box->minimum(), -20);
                                   EXPECT_EQ(box->maximum(), 30);
                                   typed("3");
                                   press(Qt::Key_Escape);
                               });
    EXPECT_FALSE(bonuses.has_value());
    // Called directly rather than through asked, so with no batches it must return an empty map
    // without waiting on any key.
    const auto none = forms::InitiativeBonuses::ask(&owner, {});
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST_F(RollInitiative, EachBoxTellsItsBatchAndBonus)
{
    forms::InitiativeBonuses dialog(&owner, {"Goblin", "Hobgoblin"});
    open(dialog);
    typed("4");
    shoot(dialog, "roll-initiative.png");
    // The bonus box's accessible name is the batch name; its description repeats that name in the
    // sentence.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dialog.bonusBox(0));
    EXPECT_EQ(a->text(QAccessible::Name), "Goblin");
    EXPECT_EQ(a->text(QAccessible::Value), "4");
    EXPECT_EQ(a->text(QAccessible::Description), "Initiative bonus of Goblin");
}

} // namespace
