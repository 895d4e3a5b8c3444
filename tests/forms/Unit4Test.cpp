/*
 * Tests for the NPC dialog TForm4, which writes rows straight to Table1 through the party
 * connection with a prepared insert. Each test builds a dialog, types into the numbered edits and
 * the SpinEdit1 quantity box inside runModal, and reads Table1 back as text. One OK inserts
 * quantity rows named with the base name, a dot and a running number from 1. The cases cover the 1
 * to 1000 quantity range, rejected numbers, an insert refused part way through a batch, a full
 * disk at commit, and layout and accessibility.
 */
#include "forms/Unit4.h"

#include "tests/forms/DialogFixture.h"
#include "tests/support/AccessiblePress.h"
#include "tests/support/WriteFaults.h"
#include "ui/SpinEdit.h"

#include <QAccessible>
#include <QLabel>

#include <sqlite3.h>

#include <functional>
#include <optional>

namespace {

using testing_support::DialogTest;

class NpcDialog : public DialogTest {
protected:
    // A fresh dialog on each call, owned by the caller, so a test can run several in turn with
    // nothing carried between them.
    std::unique_ptr<TForm4> dialog() { return std::make_unique<TForm4>(&owner, party.connection); }
    // The quantity typed over what the box shows, key by key.
    static void typeQuantity(QDialog& w, const QString& text)
    {
        auto* spin = control(w, "SpinEdit1");
        spin->setFocus();
        // Ctrl+A then Backspace empties the box, so the new text replaces its 1 rather than adding
        // to it.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, text);
    }
    Rows npcs() const
    {
        // TempHP is not named by the insert yet is read here, and every expected row shows it as
        // 0.
        return file.rows("SELECT Name, TotalHP, CurHP, TempHP, Initiative, AC, Ref, Fort, Will, PC "
                         "FROM Table1 ORDER BY ID");
    }
};

TEST_F(NpcDialog, InsertsANumberedBatch)
{
    struct Case {
        const char* label;
        const char* name;                // typed over "New name", or left as it is
        std::optional<QString> quantity; // typed into the box, or left at 1
        std::vector<std::string> names;
    };
    // Names keep the base name exactly as typed, quotes, SQL words and blanks included, and add .1
    // to .n; an empty or non-whole quantity counts as 1, so "Orc" with "2.5" gives only Orc.1.
    const Case cases[] = {
        {"three goblins", "Goblin", "3", {"Goblin.1", "Goblin.2", "Goblin.3"}},
        {"the quantity as it opens", nullptr, std::nullopt, {"New name.1"}},
        {"an empty base name", "", "2", {".1", ".2"}},
        {"an empty quantity counts as one", "Orc", "", {"Orc.1"}},
        {"a quantity that is no whole number counts as one", "Orc", "2.5", {"Orc.1"}},
        {"a name with quotes and SQL words",
         "O'Hara \"the\" '); DELETE FROM Table1; --",
         "2",
         {"O'Hara \"the\" '); DELETE FROM Table1; --.1",
          "O'Hara \"the\" '); DELETE FROM Table1; --.2"}},
        {"blanks kept", "  Kobold ", "1", {"  Kobold .1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        file.sql("DELETE FROM Table1");
        auto d = dialog();
        const int result = runModal(*d, [&](QDialog& w) {
            if (c.name) type(w, "Edit1", c.name);
            type(w, "Edit3", "12"); // TotalHP
            type(w, "Edit4", "15"); // AC
            if (c.quantity) typeQuantity(w, *c.quantity);
            click(w, "Button1");
        });
        EXPECT_EQ(result, ui::mrOk);
        Rows expected;
        for (const std::string& name : c.names)
            expected.push_back({name, "12", "12", "0", "0", "15", "0", "0", "0", "0"});
        EXPECT_EQ(npcs(), expected);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NpcDialog, RunsItsPreparedInsertAsWrittenWithTheDeclaredParameters)
{
    using store::ValueType;
    auto d = dialog();
    const store::Statement& insert = d->insertStatement();
    // The SQL is compared exactly, line break and spacing included.
    EXPECT_EQ(insert.sql(),
              "INSERT INTO Table1 ( Name, TotalHP, CurHP, Initiative, AC, Ref, Fort, Will, PC )\n"
              "   VALUES (:Name, :TotalHP, :CurHP, :Initiative, :AC, :Ref, :Fort, :Will, :PC );");
    EXPECT_TRUE(insert.prepared());
    const auto S = ValueType::String, I = ValueType::Integer, B = ValueType::Boolean;
    EXPECT_EQ(declaredParameters(insert), (DeclaredParameters{{"Name", S},
                                                              {"TotalHP", I},
                                                              {"CurHP", I},
                                                              {"Initiative", I},
                                                              {"AC", I},
                                                              {"Ref", I},
                                                              {"Fort", I},
                                                              {"Will", I},
                                                              {"PC", B}}));
    // PC is bound to false before the dialog has been run at all.
    ASSERT_EQ(insert.parameters().back().name(), "PC");
    EXPECT_EQ(insert.parameters().back().value(), store::Value(false));
}

TEST_F(NpcDialog, EnterAtOnceInsertsOneNewName)
{
    auto d = dialog();
    const int result = runModal(*d, [&](QDialog& w) {
        // Focus opens on OK, so Return adds one NPC from the defaults: New name.1 with every
        // number 0.
        EXPECT_EQ(w.focusWidget(), control(w, "Button1"));
        QTest::keyClick(control(w, "Button1"), Qt::Key_Return);
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(npcs(), (Rows{{"New name.1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}}));
}

TEST_F(NpcDialog, AQuantityPastTheLimitIsBroughtToAThousandWhenTheBoxIsLeft)
{
    auto d = dialog();
    const int result = runModal(*d, [&](QDialog& w) {
        type(w, "Edit1", "Goblin");
        type(w, "Edit3", "7");
        // 5000 is past the box's maximum of 1000; clicking OK takes the focus out of the box, and
        // the text then reads 1000.
        typeQuantity(w, "5000");
        click(w, "Button1");
        EXPECT_EQ(control<ui::SpinEdit>(w, "SpinEdit1")->text(), "1000");
    });
    EXPECT_EQ(result, ui::mrOk);
    // One query checks 1000 rows, 1000 distinct names, consecutive IDs (min equals max minus 999),
    // no PC set, and TotalHP and CurHP both 7 on every row.
    EXPECT_EQ(file.rows("SELECT count(*), count(DISTINCT Name), min(ID) = max(ID) - 999, sum(PC), "
                        "sum(TotalHP = 7 AND CurHP = 7) FROM Table1"),
              (Rows{{"1000", "1000", "1", "0", "1000"}}));
    const Rows names = file.rows("SELECT Name FROM Table1 ORDER BY ID");
    ASSERT_EQ(names.size(), 1000u);
    // The names run from Goblin.1 to Goblin.1000 in ID order.
    for (int n = 1; n <= 1000; ++n)
        ASSERT_EQ(names[n - 1][0], "Goblin." + std::to_string(n));
}

TEST_F(NpcDialog, APressThatLeavesTheFocusInTheQuantityStillInsertsAtMostAThousand)
{
    // Assistive technology presses OK without moving the focus out of the quantity box.
    auto d = dialog();
    const int result = runModal(*d, [&](QDialog& w) {
        // 2147483647, the largest 32-bit int, still yields exactly 1000 rows.
        typeQuantity(w, "2147483647");
        testing_support::pressAsAssistiveTechnology(control(w, "Button1"));
        // Allows up to 30 seconds for the dialog to close after the press.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 30000));
        EXPECT_EQ(control<ui::SpinEdit>(w, "SpinEdit1")->text(), "1000");
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(file.rows("SELECT count(*), max(Name = 'New name.1000') FROM Table1"),
              (Rows{{"1000", "1"}}));
}

TEST_F(NpcDialog, EscCancelAndTheCloseBoxWriteNothing)
{
    struct Case {
        const char* label;
        std::function<void(QDialog&)> close;
    };
    const Case cases[] = {
        {"Esc in an edit",
         [](QDialog& w) { QTest::keyClick(control(w, "Edit3"), Qt::Key_Escape); }},
        {"Esc in the quantity box",
         [](QDialog& w) { QTest::keyClick(control(w, "SpinEdit1"), Qt::Key_Escape); }},
        {"Cancel clicked", [](QDialog& w) { click(w, "Button2"); }},
        {"the close box", [](QDialog& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto d = dialog();
        const int result = runModal(*d, [&](QDialog& w) {
            type(w, "Edit1", "Goblin");
            typeQuantity(w, "4");
            // Return in an edit or in the quantity box does not press OK.
            for (const char* edit : {"Edit1", "Edit5", "SpinEdit1"}) {
                QTest::keyClick(control(w, edit), Qt::Key_Return);
                EXPECT_TRUE(w.isVisible()) << edit;
            }
            c.close(w);
        });
        EXPECT_EQ(result, ui::mrCancel);
    }
    // Checked once after all four rounds: none of them wrote a row.
    EXPECT_TRUE(npcs().empty());
}

TEST_F(NpcDialog, EveryNumberEditTakesBackWhatIsNotAWholeNumber)
{
    auto d = dialog();
    runModal(*d, [&](QDialog& w) {
        // Each number edit gets "7a": the letter is taken back to leave 7, one warning names the
        // whole text, and the focus stays in that edit.
        for (const char* edit : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}) {
            SCOPED_TRACE(edit);
            boxes.shown.clear();
            type(w, edit, "7a");
            EXPECT_EQ(control<QLineEdit>(w, edit)->text(), "7");
            EXPECT_EQ(boxes.texts(), (std::vector<QString>{"7a is not numeric value"}));
            EXPECT_EQ(w.focusWidget(), control(w, edit));
        }
    });
}

TEST_F(NpcDialog, AFailedOkKeepsTheDialogOpenUntilSomethingIsWritten)
{
    // Names are held to 255 characters: with this base name the first nine fit and the
    // tenth does not.
    const std::string fitsNine(253, 'n');
    struct Case {
        const char* label;
        std::string name;
        const char* emptied; // a number edit left empty, or none
        const char* message; // the conversion error as shown; empty for the database's own
        int inserted;
        int result;
    };
    // 253 n's plus ".9" is 255 characters and fits, but ".10" makes 256, so nine rows go in; 254
    // n's plus ".1" is already 256, so that case is refused at the first row.
    const Case cases[] = {
        {"empty TotalHP", "Goblin", "Edit3", "'' is not a valid integer value.", 0, stillOpen},
        {"empty Will", "Goblin", "Edit7", "'' is not a valid integer value.", 0, stillOpen},
        {"the first name refused", std::string(254, 'n'), nullptr, "", 0, stillOpen},
        {"refused in the middle of the batch", fitsNine, nullptr,
         "9 of the 12 NPCs were added. Number 10 was refused: Name is longer than 255 characters, "
         "so the change was not saved. The 2 after it were not added.",
         9, ui::mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        file.sql("DELETE FROM Table1");
        boxes.shown.clear();
        auto d = dialog();
        const int result = runModal(*d, [&](QDialog& w) {
            type(w, "Edit1", QString::fromStdString(c.name));
            type(w, "Edit4", "15");
            if (c.emptied) type(w, c.emptied, "");
            typeQuantity(w, "12");
            click(w, "Button1");
            if (w.isVisible()) { // everything typed is still there
                EXPECT_EQ(control<QLineEdit>(w, "Edit1")->text().toStdString(), c.name);
                EXPECT_EQ(control<QLineEdit>(w, "Edit4")->text(), "15");
                EXPECT_EQ(control<ui::SpinEdit>(w, "SpinEdit1")->value(), 12);
            }
        });
        // A refusal before anything is written keeps the dialog open, while once part of the batch
        // is in, the dialog closes with mrOk after its one error box.
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Error);
        // An empty expected message checks only that one error box appeared; the database's
        // wording is not compared.
        if (*c.message) {
            EXPECT_EQ(boxes.shown[0].text.toStdString(), c.message);
        }
        EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), std::to_string(c.inserted));
        // The last row written is .9, so the batch stopped exactly at the refused row.
        if (c.inserted > 0) {
            EXPECT_EQ(file.scalar("SELECT Name FROM Table1 ORDER BY ID DESC LIMIT 1"),
                      c.name + ".9");
        }
    }
}

// The batch is one step: the disk full when it is committed, none of it is written, the error
// says so, and the dialog stays open with everything typed so that OK can try again.
TEST_F(NpcDialog, ADiskFullWhenTheBatchIsCommittedWritesNoneOfItAndKeepsTheDialogOpen)
{
    // Set up before the file is reopened so the connection's writes pass through it.
    testing_support::WriteFaults disk;
    party.connection.close();
    file.open(party); // through the disk that can fill up
    int commits = 0;
    // Counts commits on the connection, showing that the retried batch goes in as one transaction.
    sqlite3_commit_hook(
        party.connection.handle(),
        [](void* count) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &commits);
    // Raw file bytes before the attempt, compared afterwards to show the failed commit changed
    // nothing on disk.
    const std::string before = file.bytes();
    auto d = dialog();
    const int result = runModal(*d, [&](QDialog& w) {
        type(w, "Edit1", "Orc");
        type(w, "Edit3", "15");
        typeQuantity(w, "8");
        // Armed only after the typing, so the failure strikes when OK writes.
        disk.arm(SQLITE_FULL);
        click(w, "Button1");
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Error);
        EXPECT_EQ(boxes.shown[0].text.toStdString(),
                  "Nothing of this step was saved: The disk holding '" + file.path() +
                      "' is full, so the change was not saved; free some space and try again.");
        EXPECT_EQ(file.bytes(), before);
        EXPECT_EQ(file.scalar("PRAGMA integrity_check"), "ok");
        // With room again the same batch goes through, once, in one commit.
        disk.disarm();
        // Reset so only the retry's commits are counted.
        commits = 0;
        click(w, "Button1");
    });
    sqlite3_commit_hook(party.connection.handle(), nullptr, nullptr);
    EXPECT_EQ(result, ui::mrOk);
    // One commit for all eight rows, and the names appear once each, with nothing left over from
    // the failed attempt.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(file.scalar("SELECT group_concat(Name) FROM Table1"),
              "Orc.1,Orc.2,Orc.3,Orc.4,Orc.5,Orc.6,Orc.7,Orc.8");
}

TEST_F(NpcDialog, WindowTabOrderAndWhatAssistiveTechnologyIsTold)
{
    auto d = dialog();
    runModal(*d, [&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Add NPC");
        EXPECT_EQ(w.size(), QSize(199, 247));
        EXPECT_EQ(w.pos(), QPoint(208, 135));
        // The font is set in pixels, 11 high.
        EXPECT_EQ(w.font().pixelSize(), 11);
        auto* spin = control<ui::SpinEdit>(w, "SpinEdit1");
        EXPECT_EQ(spin->minValue(), 1);
        EXPECT_EQ(spin->maxValue(), 1000);
        EXPECT_EQ(spin->value(), 1);
        const char* const labelled[][3] = {
            {"Label8", "Quantity", "SpinEdit1"}, {"Label1", "Name", "Edit1"},
            {"Label2", "Initiative", "Edit2"},   {"Label3", "TotalHP", "Edit3"},
            {"Label4", "AC", "Edit4"},           {"Label5", "Fort", "Edit5"},
            {"Label6", "Ref", "Edit6"},          {"Label7", "Will", "Edit7"},
        };
        // Starting texts in the same order as labelled; each is compared only where the control
        // casts to QLineEdit.
        const char* initial[] = {"1", "New name", "0", "0", "0", "0", "0", "0"};
        int i = 0;
        for (const auto& [label, caption, edit] : labelled) {
            SCOPED_TRACE(caption);
            auto* l = control<QLabel>(w, label);
            EXPECT_EQ(l->text(), caption);
            EXPECT_LE(l->sizeHint().width(), l->width());
            EXPECT_EQ(l->buddy(), control(w, edit));
            EXPECT_EQ(
                QAccessible::queryAccessibleInterface(control(w, edit))->text(QAccessible::Name),
                caption);
            if (auto* e = qobject_cast<QLineEdit*>(control(w, edit))) {
                EXPECT_EQ(e->text(), initial[i]);
            }
            ++i;
        }
        // Focus starts on OK, so the first Tab lands on Cancel, and the cycle returns to OK after
        // the quantity box.
        const char* order[] = {"Button2", "Edit1", "Edit2", "Edit3",     "Edit4",
                               "Edit5",   "Edit6", "Edit7", "SpinEdit1", "Button1"};
        for (const char* next : order) {
            QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
            QWidget* focused = w.focusWidget();
            // The box's own line edit takes the focus for it.
            if (focused && focused->parentWidget() == spin) focused = spin;
            EXPECT_EQ(focused, control(w, next)) << next;
        }
        // A resizable border; the controls keep their places when it is resized.
        EXPECT_NE(w.minimumSize(), w.maximumSize());
        const QRect ok = control(w, "Button1")->geometry();
        const QRect name = control(w, "Edit1")->geometry();
        // Growing the window must neither move nor stretch OK or the name edit.
        w.resize(320, 400);
        EXPECT_EQ(control(w, "Button1")->geometry(), ok);
        EXPECT_EQ(control(w, "Edit1")->geometry(), name);
    });
}

} // namespace
