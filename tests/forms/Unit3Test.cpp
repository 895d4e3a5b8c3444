/*
 * Tests for the item dialog TForm3, run over a party file that holds one character, Aldric,
 * carrying a Sword of weight 4. Each test passes addItem a lambda that types, presses keys or
 * clicks while the dialog is modal. Afterwards the test reads the Inventory table as text, the
 * items dataset state and the SumWeight total. Message boxes are captured in boxes unless a round
 * installs RealMessageBoxes, and beeps are counted through a handler installed for that round.
 */
#include "forms/Unit3.h"

#include "tests/forms/DialogFixture.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/RealMessageBoxes.h"
#include "ui/Beep.h"
#include "ui/DataSource.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include <functional>

namespace {

using testing_support::DialogTest;

class ItemDialog : public DialogTest {
protected:
    // The file is written before the base SetUp runs, and DataSource3 is bound to party.items only
    // after it, so every TForm3 built in addItem reads the items through that binding.
    void SetUp() override
    {
        // clang-format off
        testing_support::PartyBuilder{}
            .pc("Aldric").hp(40, 40)
            .item("Aldric", "Sword", 4)
            .writeTo(file);
        // clang-format on
        DialogTest::SetUp();
        DataSource3.setDataset(&party.items);
    }
    // "Add Item" as the main window runs it: the blank item appended and in edit state, the
    // dialog over it, the item posted after "Add", and the weight read again in any case.
    int addItem(const std::function<void(QDialog&)>& steps)
    {
        // The new row takes its Name from the current roster record, here Aldric, with an empty
        // item name and weight 0; these are the "" and "0" the edits show when the dialog opens.
        party.items.appendValues(
            {party.roster.fieldValue("Name"), store::Value(""), store::Value(0)});
        // The row is left unposted while the dialog runs, and addItem itself never cancels it, so
        // when a cancel round finds one record again the append was taken back during runModal.
        party.items.edit();
        TForm3 d(&owner, DataSource3);
        const int result = runModal(d, steps);
        if (result == ui::mrOk) party.items.post();
        // Reopened whether or not anything was posted, so SumWeight is always fresh: 4 after a
        // cancel, 4 + 10 = 14 after the rope is added.
        party.itemWeight.reopen();
        return result;
    }
    // ID order puts each appended row after the sword; every value, weight included, comes back as
    // text.
    Rows items() const { return file.rows("SELECT Name, Item, Weight FROM Inventory ORDER BY ID"); }
    std::string sumWeight() { return party.itemWeight.fieldByName("SumWeight").displayText(); }

    // Bound in SetUp and handed to every dialog the fixture builds.
    ui::DataSource DataSource3;
};

TEST_F(ItemDialog, AddWritesTheTypedNameAndWeight)
{
    const int result = addItem([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Add Item");
        // Focus opens in the name edit.
        EXPECT_EQ(w.focusWidget(), control(w, "DBEditEh1"));
        EXPECT_EQ(control<QLineEdit>(w, "DBEditEh1")->text(), "");
        EXPECT_EQ(control<QLineEdit>(w, "DBEditEh2")->text(), "0");
        // A comma, an apostrophe and double quotes must reach the table exactly as typed.
        type(w, "DBEditEh1", "Rope, 50' \"hempen\"");
        type(w, "DBEditEh2", "10");
        click(w, "Button1");
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(items(), (Rows{{"Aldric", "Sword", "4"}, {"Aldric", "Rope, 50' \"hempen\"", "10"}}));
    EXPECT_EQ(sumWeight(), "14");
    // A plain add raises no message box of any kind.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ItemDialog, AddWithoutTypingKeepsABlankItemOfNoWeight)
{
    // Add with nothing typed still posts the row as it was appended: empty name, weight 0.
    EXPECT_EQ(addItem([&](QDialog& w) { click(w, "Button1"); }), ui::mrOk);
    EXPECT_EQ(items(), (Rows{{"Aldric", "Sword", "4"}, {"Aldric", "", "0"}}));
    // Browse state shows that the post in addItem left nothing pending.
    EXPECT_EQ(party.items.state(), store::DatasetState::Browse);
}

TEST_F(ItemDialog, CancelAndTheCloseBoxTakeTheItemOutAgain)
{
    struct Case {
        const char* label;
        std::function<void(QDialog&)> close;
    };
    // Three ways out that must each give mrCancel: a mouse click, Space on the focused Cancel
    // button, and the window's close box.
    const Case cases[] = {
        {"Cancel clicked", [](QDialog& w) { click(w, "Button2"); }},
        {"Space on Cancel",
         [](QDialog& w) {
             control(w, "Button2")->setFocus();
             QTest::keyClick(control(w, "Button2"), Qt::Key_Space);
         }},
        {"the close box", [](QDialog& w) { w.close(); }},
    };
    // Each round starts from the lone sword row, so a round that leaves anything behind fails the
    // next round's checks too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int result = addItem([&](QDialog& w) {
            type(w, "DBEditEh1", "Lantern");
            type(w, "DBEditEh2", "3");
            c.close(w);
        });
        EXPECT_EQ(result, ui::mrCancel);
        EXPECT_EQ(items(), (Rows{{"Aldric", "Sword", "4"}}));
        EXPECT_EQ(party.items.state(), store::DatasetState::Browse);
        // One record and a total of 4 show the typed Lantern was dropped entirely, not just left
        // unposted.
        EXPECT_EQ(party.items.recordCount(), 1);
        EXPECT_EQ(sumWeight(), "4");
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ItemDialog, EnterAndEscPressNoButton)
{
    const int result = addItem([&](QDialog& w) {
        type(w, "DBEditEh1", "Lantern");
        // Return in an edit does not press Add as a default button would.
        QTest::keyClick(control(w, "DBEditEh1"), Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        // Esc in an edit takes back what was typed there; the dialog stays.
        QTest::keyClick(control(w, "DBEditEh1"), Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(control<QLineEdit>(w, "DBEditEh1")->text(), "");
        // Esc on either button does not act as Cancel.
        for (const char* button : {"Button1", "Button2"}) {
            control(w, button)->setFocus();
            QTest::keyClick(control(w, button), Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible()) << button;
        }
        type(w, "DBEditEh1", "Torch");
        control(w, "Button1")->setFocus();
        // Return on the focused Add button does press it; the weight was never typed, so Torch is
        // stored with 0.
        QTest::keyClick(control(w, "Button1"), Qt::Key_Return);
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(items(), (Rows{{"Aldric", "Sword", "4"}, {"Aldric", "Torch", "0"}}));
}

TEST_F(ItemDialog, TheItemNameTakesNoMoreThanTheColumnHolds)
{
    // 250 a's plus nine letters is 259 characters, four past the limit, so the stored name is the
    // 250 a's followed by "bcdef".
    const QString typed = QString(250, 'a') + "bcdefghij";
    const int result = addItem([&](QDialog& w) {
        auto* name = control<QLineEdit>(w, "DBEditEh1");
        // The edit's own limit cuts the typing at 255, and no warning follows.
        EXPECT_EQ(name->maxLength(), 255);
        type(w, "DBEditEh1", typed);
        EXPECT_EQ(name->text(), typed.left(255));
        click(w, "Button1");
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(file.scalar("SELECT Item FROM Inventory ORDER BY ID DESC LIMIT 1"),
              typed.left(255).toStdString());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ItemDialog, TheWeightStaysAWholeNumber)
{
    struct Case {
        const char* label;
        std::function<void(QLineEdit&)> typing;
        std::vector<QString> warnings;
        const char* left;
        const char* stored;
        int beeps; // characters refused before any check
    };
    // Keystrokes and pastes are checked differently: a refused key beeps and is dropped with no
    // box, while a paste is checked as a whole value and cut back with one warning per value it
    // rejects, so "2.5" warns for "2.5", then "2.", and leaves 2. A lone minus gets no beep but
    // warns and stores NULL; a pasted -3 passes silently.
    const Case cases[] = {
        {"2.5 typed: the separator is refused",
         [](QLineEdit& e) { QTest::keyClicks(&e, "2.5"); },
         {},
         "25",
         "25",
         1},
        {"a letter typed", [](QLineEdit& e) { QTest::keyClicks(&e, "7a"); }, {}, "7", "7", 1},
        {"2.5 pasted: cut back to a whole number",
         [](QLineEdit& e) {
             QApplication::clipboard()->setText("2.5");
             QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
         },
         {"2.5 is not numeric value", "2. is not numeric value"},
         "2",
         "2",
         0},
        {"a lone minus",
         [](QLineEdit& e) { QTest::keyClick(&e, '-'); },
         {"- is not numeric value"},
         "",
         "NULL",
         0},
        {"a pasted negative weight",
         [](QLineEdit& e) {
             QApplication::clipboard()->setText("-3");
             QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
         },
         {},
         "-3",
         "-3",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears whatever an earlier case added so the single blank-named row queried below
        // belongs to this case.
        file.sql("DELETE FROM Inventory WHERE Item <> 'Sword'");
        party.items.reopen();
        boxes.shown.clear();
        int beeps = 0;
        // Beeps are counted for this case only; the empty handler installed after addItem stops
        // later code from touching the local counter.
        ui::installBeepHandler([&] { ++beeps; });
        const int result = addItem([&](QDialog& w) {
            auto* weight = control<QLineEdit>(w, "DBEditEh2");
            // Empties the default 0 first so the case's keys start from nothing.
            type(w, "DBEditEh2", "");
            c.typing(*weight);
            EXPECT_EQ(beeps, c.beeps);
            EXPECT_EQ(weight->text(), c.left);
            EXPECT_EQ(w.focusWidget(), weight);
            // After any refusal or cut, the focus stays in the weight edit with the caret at the
            // end of what is left.
            EXPECT_EQ(weight->cursorPosition(), weight->text().size());
            click(w, "Button1");
        });
        ui::installBeepHandler({});
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(boxes.texts(), c.warnings);
        // Reads the weight of the new blank-named row; a lone minus leaves no number and reads
        // back as NULL.
        EXPECT_EQ(file.scalar("SELECT Weight FROM Inventory WHERE Item = ''"), c.stored);
    }
}

// The same bad weights with real message boxes, checking that each warning holds the focus while
// it is shown.
TEST_F(ItemDialog, ABadWeightGivesItsWarningsOnlyWhenTheyTakeTheFocus)
{
    struct Case {
        const char* label;
        QString typed; // pasted whole, or a single key
        std::vector<QString> warnings;
        const char* stored;
    };
    const Case cases[] = {
        {"a lone minus typed", "-", {"- is not numeric value"}, "NULL"},
        {"2.5 pasted", "2.5", {"2.5 is not numeric value", "2. is not numeric value"}, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        file.sql("DELETE FROM Inventory WHERE Item <> 'Sword'");
        party.items.reopen();
        // Real boxes for this round only; each records its text and whether it had the focus.
        testing_support::RealMessageBoxes real;
        const int result = addItem([&](QDialog& w) {
            auto* weight = control<QLineEdit>(w, "DBEditEh2");
            type(w, "DBEditEh2", "");
            // One character goes in as a keystroke and longer text as a paste, as the same values
            // reached the edit in the previous test.
            if (c.typed.size() == 1) {
                QTest::keyClick(weight, c.typed.at(0).toLatin1());
            }
            else {
                QApplication::clipboard()->setText(c.typed);
                QTest::keyClick(weight, Qt::Key_V, Qt::ControlModifier);
            }
            click(w, "Button1");
        });
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(real.texts(), c.warnings);
        for (const auto& box : real.shown)
            EXPECT_TRUE(box.hadFocus) << box.text.toStdString();
        EXPECT_EQ(file.scalar("SELECT Weight FROM Inventory WHERE Item = ''"), c.stored);
    }
}

TEST_F(ItemDialog, EscInEitherEditPutsTheRecordsValueBackAndSelectsIt)
{
    const int result = addItem([&](QDialog& w) {
        const std::pair<const char*, const char*> typed[] = {{"DBEditEh1", "Rope"},
                                                             {"DBEditEh2", "12"}};
        for (const auto& [name, text] : typed) {
            SCOPED_TRACE(name);
            auto* edit = control<QLineEdit>(w, name);
            type(w, name, text);
            QTest::keyClick(edit, Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible());
            // The expected text comes from the record itself: after Esc each edit must show the
            // row's value, empty for the name and 0 for the weight, fully selected.
            const QString value = QString::fromStdString(
                party.items.fieldByName(edit == control(w, "DBEditEh1") ? "Item" : "Weight")
                    .displayText());
            EXPECT_EQ(edit->text(), value);
            EXPECT_EQ(edit->selectedText(), value);
        }
        EXPECT_EQ(control<QLineEdit>(w, "DBEditEh2")->text(), "0");
        click(w, "Button1");
    });
    EXPECT_EQ(result, ui::mrOk);
    // Esc took back both typed values, so Add stores the blank row.
    EXPECT_EQ(items(), (Rows{{"Aldric", "Sword", "4"}, {"Aldric", "", "0"}}));
}

TEST_F(ItemDialog, WindowTabOrderAndWhatAssistiveTechnologyIsTold)
{
    addItem([&](QDialog& w) {
        EXPECT_EQ(w.size(), QSize(376, 97));
        // Equal minimum and maximum sizes keep the window from being resized.
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        EXPECT_EQ(w.pos(), QPoint(487, 316));
        EXPECT_EQ(control(w, "DBEditEh1")->width(), 309);
        EXPECT_EQ(control(w, "DBEditEh2")->width(), 49);
        const char* const labelled[][3] = {{"Label1", "Item Name", "DBEditEh1"},
                                           {"Label2", "Item Weight", "DBEditEh2"}};
        for (const auto& [label, caption, edit] : labelled) {
            SCOPED_TRACE(caption);
            EXPECT_EQ(control<QLabel>(w, label)->text(), caption);
            // Each caption must fit within its label's width.
            EXPECT_LE(control<QLabel>(w, label)->sizeHint().width(), control(w, label)->width());
            EXPECT_EQ(control<QLabel>(w, label)->buddy(), control(w, edit));
            EXPECT_EQ(
                QAccessible::queryAccessibleInterface(control(w, edit))->text(QAccessible::Name),
                caption);
        }
        EXPECT_EQ(control<QAbstractButton>(w, "Button1")->text(), "Add");
        EXPECT_EQ(control<QAbstractButton>(w, "Button2")->text(), "Cancel");
        // Tab runs from the name to the weight, Add, Cancel and back to the name.
        for (const char* next : {"DBEditEh2", "Button1", "Button2", "DBEditEh1"}) {
            QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(w.focusWidget(), control(w, next)) << next;
        }
        click(w, "Button2");
    });
}

} // namespace
