// The main window's roster and inventory editing: the character, NPC and item dialogs as its
// buttons open them, "Delete Char", "Delete Item" and the money box's "Apply".
#include "forms/Unit1.h"
#include "tests/forms/MainWindowFixture.h"
#include "tests/support/RealMessageBoxes.h"
#include "ui/DBCheckBox.h"
#include "ui/DBText.h"
#include "ui/ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>

#include <functional>
#include <optional>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds a hook that drives the next modal dialog, dataset reopen helpers, and records of the last
// dialog's caption and result.
class MainWindowEditing : public testing_support::MainWindow {
protected:
    // A result no closed dialog returns, recorded when the steps leave the dialog visible.
    static constexpr int stillOpen = -1;

    // The installed runner captures this fixture; replacing it with an empty one keeps later
    // dialogs from calling into a destroyed fixture.
    void TearDown() override { ui::installModalRunner({}); }

    // The master's steps in the next dialog the window opens; records its caption and the
    // result the window acts on (stillOpen when the steps left it open).
    void inNextDialog(std::function<void(QDialog&)> steps)
    {
        // The window's dialogs run through this callable, which returns the result the window acts
        // on instead of a real modal loop.
        ui::installModalRunner([this, steps = std::move(steps)](QDialog& d) {
            d.show();
            d.activateWindow();
            // The dialog must be active before the steps, or the typed keys and presses would not
            // reach it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            // The caption is read before the steps, so a step that closes the dialog cannot hide
            // it.
            caption = d.windowTitle();
            steps(d);
            // A visible dialog has no final result yet, so stillOpen is recorded in its place.
            dialogResult = d.isVisible() ? stillOpen : d.result();
            return *dialogResult;
        });
    }
    std::string shown(const char* dbText) { return control<QLabel>(dbText)->text().toStdString(); }
    QString edit(const char* name) { return control<QLineEdit>(name)->text(); }
    // After rows were changed behind the window's back: every dataset reads the file again.
    void readAgain()
    {
        // All four datasets are reopened, so sums, items and the roster reflect the SQL just run.
        for (store::Dataset* d :
             {&window->ADOTable1, &window->ADOTable2, &window->ADOTable3, &window->ADOTable4})
            d->reopen();
    }
    void emptyTheRoster()
    {
        // Only Table1 is emptied; Inventory keeps its rows, as the later count of 2 items relies
        // on.
        file.sql("DELETE FROM Table1");
        readAgain();
    }
    ui::DBCheckBox* condition(const QString& name)
    {
        // Finds the check box by its caption; an unknown caption fails the test and yields
        // nullptr.
        for (auto* box : window->findChildren<ui::DBCheckBox*>())
            if (box->text() == name) return box;
        ADD_FAILURE() << name.toStdString();
        return nullptr;
    }
    // Ordered by ID, so the rows come back in the order they were added.
    Rows items() const { return file.rows("SELECT Name, Item, Weight FROM Inventory ORDER BY ID"); }
    // Reads the carried weight as shown in its label, parsed as a double.
    double weightShown() { return std::stod(shown("DBText13")); }

    QString caption;
    std::optional<int> dialogResult;
};

TEST_F(MainWindowEditing, AddedCharactersAndNpcsShowInTheReopenedRoster)
{
    inNextDialog([](QDialog& d) {
        typeIn(d, "Edit1", "Cael");
        typeIn(d, "Edit3", "22");
        press(d, "Button1");
    });
    click("Button1");
    EXPECT_EQ(caption, "Add new character");
    // A new character gets CurHP equal to the typed TotalHP of 22, TempHP 0 and PC 1.
    EXPECT_EQ(row("TotalHP, CurHP, TempHP, PC", "Cael"), "22/22/0/1");
    // The three starting rows plus Cael make 4.
    EXPECT_EQ(window->ADOTable1.recordCount(), 4);
    EXPECT_EQ(window->ADOTable1.recNo(), 0); // a reopen makes the first record current

    inNextDialog([](QDialog& d) {
        typeIn(d, "Edit1", "Orc");
        typeIn(d, "Edit3", "15");
        typeQuantity(d, "3");
        press(d, "Button1");
    });
    click("Button13");
    EXPECT_EQ(caption, "Add NPC");
    // A quantity of 3 adds three non-player rows, numbered from ".1", each with the typed hit
    // points.
    EXPECT_EQ(file.rows("SELECT Name, CurHP, PC FROM Table1 WHERE Name LIKE 'Orc%' ORDER BY ID"),
              (Rows{{"Orc.1", "15", "0"}, {"Orc.2", "15", "0"}, {"Orc.3", "15", "0"}}));
    // 4 + 3 = 7 records after the reopen.
    EXPECT_EQ(window->ADOTable1.recordCount(), 7);
    EXPECT_TRUE(boxes.shown.empty());
}

// A batch refused part-way says how many NPCs were added and why the rest were not, in a real
// box that takes the focus; the ones added show in the roster.
TEST_F(MainWindowEditing, ABatchRefusedPartWaySaysHowManyWereAdded)
{
    // 252 letters plus ".99" make 255 characters and are stored; ".100" makes 256 and is refused.
    const QString base(252, 'n'); // with ".100" one character past what a name holds
    inNextDialog([&](QDialog& d) {
        typeIn(d, "Edit1", base);
        typeIn(d, "Edit3", "15");
        typeQuantity(d, "120");
        press(d, "Button1");
    });
    testing_support::RealMessageBoxes real;
    click("Button13");
    ASSERT_EQ(real.shown.size(), 1u);
    // 99 were added before number 100 failed, and 120 - 100 = 20 were never tried.
    EXPECT_EQ(real.shown[0].text.toStdString(),
              "99 of the 120 NPCs were added. Number 100 was refused: Name is longer than 255 "
              "characters, so the change was not saved. The 20 after it were not added.");
    EXPECT_TRUE(real.shown[0].hadFocus);
    // The dialog still closes with OK although part of the batch was refused.
    EXPECT_EQ(dialogResult, ui::mrOk);
    // Only the 99 stored rows exist; the refused one left nothing behind.
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1 WHERE PC = 0 AND Name LIKE 'nnn%'"), "99");
    EXPECT_EQ(window->ADOTable1.recordCount(), 3 + 99);
}

// Edit Char refused because another program changed the character: Cancel reads it again, so
// that the next Edit Char shows it as stored and saves; one it deleted leaves the roster.
TEST_F(MainWindowEditing, EditCharRefusedForAnotherProgramsChangeReadsTheRecordAgain)
{
    selectRow(1);
    inNextDialog([&](QDialog& d) {
        typeIn(d, "Edit4", "19");
        // Another program changes the row while the dialog is open, so the pressed OK is refused
        // and the dialog stays open.
        file.sql("UPDATE Table1 SET Name = 'Brynn the Bold', Will = 12 WHERE Name = 'Brynn'");
        press(d, "Button1");
        EXPECT_TRUE(d.isVisible());
        press(d, "Button2");
    });
    testing_support::RealMessageBoxes real;
    click("Button3");
    ASSERT_EQ(real.shown.size(), 1u);
    EXPECT_EQ(real.shown[0].text.toStdString(),
              "ADOQuery2: The character was changed by another program since this dialog "
              "opened, so this change was not saved; press Cancel to read it again as now "
              "stored, then Edit Char to change it.");
    EXPECT_TRUE(real.shown[0].hadFocus);
    // Cancel re-read the record: the roster now shows the other program's name, still at the same
    // position.
    EXPECT_EQ(window->ADOTable1.fieldByName("Name").displayText(), "Brynn the Bold");
    EXPECT_EQ(window->ADOTable1.recNo(), 1);

    inNextDialog([&](QDialog& d) {
        // The dialog now starts from the stored values, including the other program's Will of 12.
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "Brynn the Bold");
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit7")->text(), "12");
        typeIn(d, "Edit4", "19");
        press(d, "Button1");
    });
    click("Button3");
    EXPECT_EQ(dialogResult, ui::mrOk);
    EXPECT_EQ(row("AC, Will", "Brynn the Bold"), "19/12");
    // This save showed no new box: the first refusal is still the only one.
    EXPECT_EQ(real.shown.size(), 1u);

    // Deleted meanwhile: Cancel drops it from the roster.
    selectRow(2);
    inNextDialog([&](QDialog& d) {
        // The row is deleted while the dialog is open; the OK is refused and Cancel follows.
        file.sql("DELETE FROM Table1 WHERE Name = 'Goblin.1'");
        press(d, "Button1");
        press(d, "Button2");
    });
    click("Button3");
    ASSERT_EQ(real.shown.size(), 2u);
    EXPECT_EQ(real.shown[1].text.toStdString(),
              "ADOQuery2: The character was deleted by another program since this dialog "
              "opened, so this change was not saved; press Cancel and the roster drops it.");
    // The deleted goblin has left both the roster and the file: 3 - 1 = 2.
    EXPECT_EQ(window->ADOTable1.recordCount(), 2);
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "2");
}

TEST_F(MainWindowEditing, EditCharResetsCurrentHitPointsAndKeepsTemporaryOnes)
{
    file.sql("UPDATE Table1 SET TempHP = 6 WHERE Name = 'Aldric'");
    window->ADOTable1.reopen();
    inNextDialog([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "Aldric");
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit3")->text(), "40");
        typeIn(d, "Edit3", "45");
        press(d, "Button1");
    });
    click("Button3");
    EXPECT_EQ(caption, "Edit Char");
    // Raising TotalHP to 45 also sets CurHP to 45, while TempHP keeps 6.
    EXPECT_EQ(row("TotalHP, CurHP, TempHP, PC", "Aldric"), "45/45/6/1");
    // Only the current character changes; Brynn keeps 31.
    EXPECT_EQ(row("CurHP", "Brynn"), "31");
}

TEST_F(MainWindowEditing, EditCharOnAnEmptyRosterAddsAPlayerCharacter)
{
    emptyTheRoster();
    inNextDialog([](QDialog& d) { press(d, "Button1"); });
    click("Button3");
    EXPECT_EQ(caption, "Add new character");
    // OK without typing stores the dialog's default name as a player character.
    EXPECT_EQ(file.rows("SELECT Name, PC FROM Table1"), (Rows{{"New name", "1"}}));
}

// A ticked condition is posted before a dialog opens, so the reopen after OK cannot drop it.
TEST_F(MainWindowEditing, AConditionTickedJustBeforeADialogIsKept)
{
    struct Case {
        const char* button;
        const char* closeWith;
    };
    // Each of the three dialog buttons, closed once with OK and once with Cancel.
    const Case cases[] = {{"Button1", "Button1"}, {"Button1", "Button2"},  {"Button3", "Button1"},
                          {"Button3", "Button2"}, {"Button13", "Button1"}, {"Button13", "Button2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " closed by " + c.closeWith);
        file.sql("UPDATE Table1 SET Dazed = 0");
        window->ADOTable1.reopen();
        QTest::mouseClick(condition("Dazed"), Qt::LeftButton);
        // The tick leaves ADOTable1 editing with an unposted change before the dialog opens.
        ASSERT_TRUE(window->ADOTable1.editing());
        inNextDialog([&](QDialog& d) { press(d, c.closeWith); });
        click(c.button);
        // Whichever way the dialog closes, Dazed is stored as 1 and nothing is left editing.
        EXPECT_EQ(row("Dazed", "Aldric"), "1");
        EXPECT_FALSE(window->ADOTable1.editing());
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowEditing, DeleteCharAsksAndReadsTheSumsAgain)
{
    EXPECT_EQ(shown("DBText7"), "14"); // cp of the party: 10 + 4
    boxes.answers = {ui::mrCancel};
    // The Cancel answer leaves all three rows.
    click("Button9");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Delete Aldric?");
    EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Confirmation);
    EXPECT_TRUE(boxes.shown[0].withCancel);
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "3");

    boxes.answers = {ui::mrOk};
    click("Button9");
    EXPECT_EQ(file.scalar("SELECT group_concat(Name) FROM Table1"), "Brynn,Goblin.1");
    // With Aldric gone the cp sum is Brynn's 4 alone.
    EXPECT_EQ(shown("DBText7"), "4");
    // The items stay in the file with their owner's name.
    EXPECT_EQ(items(), (Rows{{"Aldric", "Sword", "4"}, {"Aldric", "Shield", "6"}}));

    // With nobody left there is no name to ask about.
    emptyTheRoster();
    boxes.shown.clear();
    // With no current row the name cannot be read, and the conversion error is shown in place of
    // the question.
    click("Button9");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(boxes.shown[0].text, "Could not convert variant of type (Null) into type (String)");
}

TEST_F(MainWindowEditing, ApplyAddsEveryAmountOnceOrNothing)
{
    struct Case {
        const char* label;
        // Pairs of edit name and text typed into it before Apply.
        std::vector<std::pair<const char*, const char*>> typed; // amount edit, text
        const char* coins;                                      // cp/sp/gp/pp/ad of Aldric after
        std::vector<QString> warnings; // the first bad edit is set to "0" and has the focus
        const char* focused;
        std::vector<std::pair<const char*, const char*>> after; // edits' texts after Apply
    };
    const Case cases[] = {
        {"amounts in several coins",
         {{"Edit4", "5"}, {"Edit6", "-2"}},
         "15/NULL/3/NULL/NULL",
         {},
         nullptr,
         {{"Edit4", "0"}, {"Edit6", "0"}}},
        {"a bad edit stops before any change",
         {{"Edit4", "5"}, {"Edit5", "x"}},
         "10/NULL/5/NULL/NULL",
         {"x is not numeric value"},
         "Edit5",
         {{"Edit4", "5"}, {"Edit5", "0"}}},
        {"of two bad edits only the first is reported",
         {{"Edit5", "1a"}, {"Edit7", "y"}},
         "10/NULL/5/NULL/NULL",
         {"1a is not numeric value"},
         "Edit5",
         {{"Edit5", "0"}, {"Edit7", "y"}}},
        {"an empty edit adds nothing",
         {{"Edit4", ""}, {"Edit6", "1"}},
         "10/NULL/6/NULL/NULL",
         {},
         nullptr,
         {{"Edit4", "0"}, {"Edit6", "0"}}},
        {"a coin without a value stays without one",
         {{"Edit5", "3"}, {"Edit8", "2"}},
         "10/NULL/5/NULL/NULL",
         {},
         nullptr,
         {{"Edit5", "0"}, {"Edit8", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the same coins, two of them NULL, and from reread datasets.
        file.sql("UPDATE Table1 SET cp = 10, sp = NULL, gp = 5, pp = NULL, ad = NULL "
                 "WHERE Name = 'Aldric'");
        readAgain();
        boxes.shown.clear();
        // All five amount edits start at "0" so only the typed ones add anything.
        for (const char* e : {"Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
            control<QLineEdit>(e)->setText("0");
        for (const auto& [e, text] : c.typed)
            type(e, text);
        click("Button8");
        // Here Edit4 adds to cp and Edit6 to gp: 10 + 5 = 15 and 5 - 2 = 3. With a bad edit no
        // coin changes, even a valid one, and an empty edit adds nothing.
        EXPECT_EQ(row("cp, sp, gp, pp, ad", "Aldric"), c.coins);
        EXPECT_EQ(boxes.texts(), c.warnings);
        for (const auto& [e, text] : c.after)
            EXPECT_EQ(edit(e), text) << e;
        if (c.focused) {
            EXPECT_EQ(QApplication::focusWidget(), control(c.focused));
        }
        EXPECT_FALSE(window->ADOTable1.editing());
        // The party's sums and the carried weight (coins included) are read again after each
        // post: reading everything anew shows nothing else.
        EXPECT_EQ(shown("DBText7"), file.scalar("SELECT sum(cp) FROM Table1"));
        // The gp sum is checked against the file as well as the cp sum.
        EXPECT_EQ(shown("DBText9"), file.scalar("SELECT sum(gp) FROM Table1"));
        const std::string weight = shown("DBText13");
        readAgain();
        // The weight shown before rereading matches the weight after, so Apply had already
        // refreshed it.
        EXPECT_EQ(shown("DBText13"), weight);
    }
}

TEST_F(MainWindowEditing, ARefusedApplyIsPostedOnceWhenPressedAgain)
{
    // The trigger makes every update of cp fail, so the post is refused by the store itself.
    file.sql("CREATE TRIGGER refuse BEFORE UPDATE OF cp ON Table1 "
             "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    type("Edit4", "5");
    click("Button8");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(boxes.shown[0].text.contains("database or disk is full"));
    EXPECT_EQ(edit("Edit4"), "0");
    // The edit was already reset to 0, but the unposted cp of 15 stays pending in the dataset.
    EXPECT_TRUE(window->ADOTable1.editing());
    EXPECT_EQ(row("cp", "Aldric"), "10");

    file.sql("DROP TRIGGER refuse");
    click("Button8");
    // The second Apply adds nothing new and posts the pending 15 once, not 20.
    EXPECT_EQ(row("cp", "Aldric"), "15");
    // 15 + Brynn's 4 = 19.
    EXPECT_EQ(shown("DBText7"), "19");
}

TEST_F(MainWindowEditing, NoCharacterNoCoinsAndNoItems)
{
    emptyTheRoster();
    type("Edit4", "5");
    // With no character, Apply writes nothing and shows no box.
    click("Button8");
    bool opened = false;
    inNextDialog([&](QDialog& d) {
        opened = true;
        press(d, "Button1");
    });
    click("Button2");
    // Adding an item opens no dialog when there is no owner.
    EXPECT_FALSE(opened);
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "0");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Inventory"), "2");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(window->ADOTable3.editing());
}

TEST_F(MainWindowEditing, ItemsAddedCancelledClosedAndDeleted)
{
    const double before = weightShown();
    const Rows start{{"Aldric", "Sword", "4"}, {"Aldric", "Shield", "6"}};
    struct Case {
        const char* label;
        const char* name;   // typed, or left blank
        const char* weight; // typed, or left at 0
        std::function<void(QDialog&)> close;
        bool kept;
    };
    const auto add = [](QDialog& d) { press(d, "Button1"); };
    // The first name is stored exactly as typed; a blank name is stored as "" with weight 0;
    // Cancel and the close box store nothing.
    const Case cases[] = {
        {"added", "Rope; DROP TABLE Inventory; --'\"", "2", add, true},
        {"added without typing", nullptr, nullptr, add, true},
        {"cancelled", "Lantern", "3", [](QDialog& d) { press(d, "Button2"); }, false},
        {"closed by its close box", "Lantern", "3", [](QDialog& d) { d.close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Items added by an earlier case are removed so each case starts from the sword and
        // shield.
        file.sql("DELETE FROM Inventory WHERE Item NOT IN ('Sword', 'Shield')");
        readAgain();
        inNextDialog([&](QDialog& d) {
            if (c.name) typeIn(d, "DBEditEh1", c.name);
            if (c.weight) typeIn(d, "DBEditEh2", c.weight);
            c.close(d);
        });
        click("Button2");
        Rows expected = start;
        if (c.kept) expected.push_back({"Aldric", c.name ? c.name : "", c.weight ? c.weight : "0"});
        EXPECT_EQ(items(), expected);
        EXPECT_FALSE(window->ADOTable3.editing());
        EXPECT_EQ(window->ADOTable3.recordCount(), static_cast<int>(expected.size()));
        // Only a kept item with a typed weight of 2 changes the shown weight.
        EXPECT_DOUBLE_EQ(weightShown(), before + (c.kept && c.weight ? 2 : 0));
    }
    EXPECT_TRUE(boxes.shown.empty());

    file.sql("DELETE FROM Inventory WHERE Item NOT IN ('Sword', 'Shield')");
    readAgain();
    // Makes the second item, the shield, current for the delete.
    window->ADOTable3.moveTo(1);
    // Another program makes the sword heavier: even a cancelled delete reads the weight again.
    file.sql("UPDATE Inventory SET Weight = 5 WHERE Item = 'Sword'");
    // The first delete is answered Cancel, the second OK.
    boxes.answers = {ui::mrCancel, ui::mrOk};
    click("Button10");
    EXPECT_EQ(items(), (Rows{{"Aldric", "Sword", "5"}, {"Aldric", "Shield", "6"}}));
    // The cancelled delete still rereads: the sword's 4 became 5, so the weight is one more.
    EXPECT_DOUBLE_EQ(weightShown(), before + 1);
    click("Button10");
    EXPECT_EQ(boxes.texts(), (std::vector<QString>{"Delete Shield?", "Delete Shield?"}));
    EXPECT_EQ(items(), (Rows{{"Aldric", "Sword", "5"}}));
    // The confirmed delete removes the shield's 6 from the weight.
    EXPECT_DOUBLE_EQ(weightShown(), before + 1 - 6);

    // A character without items has nothing to name in the question.
    window->ADOTable1.moveTo(1); // Brynn
    boxes.shown.clear();
    // Brynn has no items, so the item name reads as NULL and the conversion error replaces the
    // question.
    click("Button10");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(boxes.shown[0].text, "Could not convert variant of type (Null) into type (String)");
}

TEST_F(MainWindowEditing, ABoxTickedOnAnEmptyRosterIsNoCharacterForTheDialogs)
{
    struct Case {
        const char* button;
        const char* closeWith;
        const char* rowsAfter; // the names in the file afterwards
        bool pendingAfter;     // the begun record still pending in the roster
    };
    // OK stores the begun record as "New name" and ends browsing; Cancel stores nothing and leaves
    // the insert pending.
    const Case cases[] = {{"Button1", "Button1", "New name", false},
                          {"Button1", "Button2", "", true},
                          {"Button3", "Button1", "New name", false},
                          {"Button3", "Button2", "", true},
                          {"Button13", "Button2", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " closed by " + c.closeWith);
        emptyTheRoster();
        QTest::mouseClick(condition("Prone"), Qt::LeftButton);
        // Ticking a box on an empty roster begins a new record in Insert state.
        ASSERT_EQ(window->ADOTable1.state(), store::DatasetState::Insert);
        inNextDialog([&](QDialog& d) { press(d, c.closeWith); });
        click(c.button);
        std::string names;
        for (const auto& r : file.rows("SELECT ifnull(Name, '<none>') FROM Table1 ORDER BY ID"))
            names += (names.empty() ? "" : ",") + r[0];
        EXPECT_EQ(names, c.rowsAfter);
        EXPECT_EQ(window->ADOTable1.state(),
                  c.pendingAfter ? store::DatasetState::Insert : store::DatasetState::Browse);
        EXPECT_TRUE(boxes.shown.empty());
        // Drops any pending insert so the next case starts from a browsing, empty roster.
        window->ADOTable1.cancel();
    }
}

TEST_F(MainWindowEditing, ReloadAndEscDropARefusedChangeAndReadTheRecordAgain)
{
    const char* const ways[] = {"F5", "Esc in the roster"};
    for (const std::string way : ways) {
        SCOPED_TRACE(way);
        // Every row is reset to 31 so each pass starts from the same hit points.
        file.sql("UPDATE Table1 SET CurHP = 31, TempHP = 0");
        readAgain();
        // The sort makes Goblin.1 the second row, which the selection then picks.
        window->ADOTable1.setSort("Initiative DESC"); // Brynn, Goblin.1, Aldric
        selectRow(1);
        ASSERT_EQ(window->ADOTable1.fieldByName("Name").displayText(), "Goblin.1");
        // Another program wounds the goblin; this one, still holding 31, damages it by 3.
        file.sql("UPDATE Table1 SET CurHP = 20 WHERE Name = 'Goblin.1'");
        boxes.shown.clear();
        type("Edit1", "3");
        click("Button5");
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_TRUE(boxes.texts()[0].contains("F5 (Reload) or Esc in the roster"))
            << boxes.texts()[0].toStdString();
        // The refused change stays pending, leaving the dataset in Edit state.
        ASSERT_EQ(window->ADOTable1.state(), store::DatasetState::Edit);

        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        if (way == "F5") {
            control("Edit2")->setFocus();
            // F5 is sent to whichever control has the focus, here Edit2.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        }
        else {
            control("DBGridEh1")->setFocus();
            QTest::keyClick(control("DBGridEh1"), Qt::Key_Escape);
        }
        EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Browse);
        EXPECT_EQ(window->ADOTable1.fieldByName("Name").displayText(), "Goblin.1");
        // The pending change is dropped and the record is read again, showing the other program's
        // 20.
        EXPECT_EQ(window->ADOTable1.fieldByName("CurHP").asInteger(), 20);
        EXPECT_EQ(window->ADOTable1.sort(), "Initiative DESC");
        // The sort and the grid position survive the reread.
        EXPECT_EQ(control<QTableView>("DBGridEh1")->currentIndex().row(), 1);

        // The next action on the record goes through.
        type("Edit1", "3");
        click("Button5");
        // This damage goes through without a new box: 20 - 3 = 17.
        EXPECT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(row("CurHP", "Goblin.1"), "17");
    }
}

TEST_F(MainWindowEditing, CoinsLeavingTheirRangeAreRefusedAndNothingIsWritten)
{
    file.sql("UPDATE Table1 SET cp = 22, sp = 3 WHERE Name = 'Aldric'");
    readAgain();
    // 22 + 2147483647 = 2147483669 passes the largest 32-bit value; sp 3 + 5 would fit but is
    // refused with it.
    type("Edit4", "2147483647");
    type("Edit5", "5");
    click("Button8");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(boxes.shown[0].text, "The cp would become 2147483669, beyond what a coin can hold "
                                   "(-2147483648 to 2147483647), so no coin was changed.");
    EXPECT_EQ(row("cp, sp", "Aldric"), "22/3");
    EXPECT_EQ(shown("DBText2"), "22");
    // Unlike a valid Apply, a refused one keeps the typed amount.
    EXPECT_EQ(edit("Edit4"), "2147483647"); // left to be put right
    EXPECT_FALSE(window->ADOTable1.editing());
    // Hit points keep their plain wrapping arithmetic.
    file.sql("UPDATE Table1 SET CurHP = -2147483648, TempHP = 0 WHERE Name = 'Aldric'");
    readAgain();
    type("Edit1", "1");
    click("Button5");
    // -2147483648 - 1 wraps around to 2147483647.
    EXPECT_EQ(row("CurHP", "Aldric"), "2147483647");
}

TEST_F(MainWindowEditing, MessageBoxesShowNamesAsTypedNotAsMarkup)
{
    file.sql("UPDATE Table1 SET Name = '<b>Big</b> Ogre' WHERE Name = 'Aldric'");
    readAgain();
    testing_support::RealMessageBoxes real;
    type("Edit1", "<i>x</i>");
    // The tagged text is not a number, so this shows the warning with the text as typed.
    click("Button5");
    click("Button9"); // answered with OK: deleted
    ASSERT_EQ(real.shown.size(), 2u);
    EXPECT_EQ(real.shown[0].text, "<i>x</i> is not numeric value");
    EXPECT_EQ(real.shown[1].text, "Delete <b>Big</b> Ogre?");
    for (const auto& box : real.shown) {
        // Each box shows its text as plain text, not as rich text, and had the focus.
        EXPECT_FALSE(box.markup) << box.text.toStdString();
        EXPECT_TRUE(box.hadFocus) << box.text.toStdString();
    }
    // The delete was confirmed: no row with the tagged name is left.
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1 WHERE Name = '<b>Big</b> Ogre'"), "0");
}

} // namespace
