/*
 * Drives the main party window through GoogleTest cases: a fixture built on MainWindow opens a
 * window over a party file, and each test finds controls by object name, clicks or types into
 * them, then checks the widgets, the datasets and the rows in the file. The layout tests compare
 * every control with a table of rectangles and captions, then check tab order, resizing and the
 * condition hints. The start tests spoil a fresh party file before constructing TForm1 and check
 * the one error box, which datasets opened, and that the file's bytes are unchanged. The rest
 * cover when ticked condition boxes are written, Enter and bad input in the hit point edits, row
 * colours, range initiative and a read-only grid.
 */
#include "forms/Unit1.h"

#include "forms/ConditionHints.h"

#include "tests/forms/MainWindowFixture.h"
#include "tests/support/CrashedStep.h"
#include "tests/support/PartyBuilder.h"
#include "ui/ArrowButton.h"
#include "ui/DBCheckBox.h"
#include "ui/DataGrid.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using testing_support::MainWindow;

// One row of the layout table: the control's object name, the caption it must show, and its
// rectangle in the coordinates of its parent, so controls inside a group box such as Label1 or
// Edit1 carry small offsets like 28,16.
struct Placed {
    const char* name;
    const char* caption; // nullptr: the control shows data, not a caption
    int x, y, w, h;
};

// Every control of the window where the layout puts it, with its caption.
const Placed layout[] = {
    {"DBGridEh1", nullptr, 8, 8, 766, 209},
    {"Button1", "Add Char", 779, 8, 84, 25},
    {"Button13", "Add NPC", 779, 36, 84, 25},
    {"Button3", "Edit Char", 778, 64, 86, 25},
    {"Button9", "Delete Char", 779, 92, 85, 25},
    {"DBNavigator1", nullptr, 779, 156, 84, 29},
    {"Button4", "Range Initiative", 780, 192, 84, 25},
    {"GroupBox3", "Heal&&Damage", 8, 224, 333, 121},
    {"GroupBox2", "Effects", 344, 224, 345, 153},
    {"GroupBox6", "Personal Action", 688, 224, 85, 285},
    {"GroupBox5", "Group Action", 776, 224, 85, 285},
    {"GroupBox1", "Money", 8, 348, 269, 161},
    {"JvDice1", nullptr, 280, 348, 29, 29},
    {"SpeedButton1", nullptr, 312, 348, 29, 29},
    {"GroupBox4", "Inventory", 280, 380, 405, 129},
    {"Label1", "Damage", 28, 16, 40, 13},
    {"Edit1", "", 72, 12, 57, 21},
    {"Edit2", "", 72, 36, 57, 21},
    {"Edit3", "", 72, 60, 57, 21},
    {"Button5", "Apply", 132, 12, 37, 69},
    {"Label4", "Healing surges used", 176, 14, 96, 13},
    {"DBText1", nullptr, 276, 14, 29, 17},
    {"Button26", "Use Second Wind", 176, 28, 149, 25},
    {"Button7", "Spend healing surges", 176, 56, 149, 25},
    {"JvArrowButton1", "Use HS with bonus 0", 8, 88, 125, 25},
    {"JvArrowButton2", "Apply HS value with bonus 0", 140, 88, 189, 25},
    {"DBCheckBoxEh15", "Blinded", 16, 24, 97, 17},
    {"DBCheckBoxEh14", "Weakened", 240, 120, 97, 17},
    {"DBText12", nullptr, 192, 20, 65, 17},
    {"Edit8", "0", 152, 36, 29, 21},
    {"Edit4", "0", 152, 132, 29, 21},
    {"Button8", "Apply", 188, 36, 73, 117},
    {"DBGrid1", nullptr, 4, 12, 313, 113},
    {"Button2", "Add Item", 324, 12, 75, 25},
    {"Button10", "Delete Item", 324, 44, 75, 25},
    {"Label13", "Sum weight", 328, 80, 55, 13},
    {"DBText13", nullptr, 320, 100, 81, 17},
    {"RbButton3", "Add MS", 8, 16, 69, 25},
    {"Button25", nullptr, 8, 244, 69, 33},
    {"Dice", "Dice", 8, 252, 69, 25},
};

// Adds nothing to MainWindow; it only gives the layout tests their own fixture name in the report.
class MainWindowLayout : public MainWindow {};

TEST_F(MainWindowLayout, ControlsStandWhereTheLayoutPutsThem)
{
    // The title and client size are checked first because every rectangle below assumes the 867 by
    // 515 window; the widening test shows the right column moves when the width changes.
    EXPECT_EQ(window->windowTitle(), "Tavrix");
    EXPECT_EQ(window->size(), QSize(867, 515));
    for (const Placed& p : layout) {
        SCOPED_TRACE(p.name);
        // ASSERT ends the whole test at the first missing name, since every check below would
        // dereference a null widget.
        QWidget* w = control(p.name);
        ASSERT_NE(w, nullptr);
        const QRect laid(p.x, p.y, p.w, p.h);
        // Plain labels are checked loosely: their rectangle must contain the laid-out one, their
        // top must match, and their width must fit the rendered text, so a font wider than the
        // layout's grows the caption instead of failing. DBText is excluded here by name because
        // the next branch handles it.
        if (qobject_cast<QLabel*>(w) && !w->inherits("ui::DBText")) {
            // A caption may grow past its laid-out width rather than be clipped, never shrink.
            EXPECT_TRUE(w->geometry().contains(laid))
                << w->geometry().x() << "," << w->geometry().width();
            EXPECT_EQ(w->y(), p.y);
            EXPECT_GE(w->width(),
                      w->fontMetrics().horizontalAdvance(qobject_cast<QLabel*>(w)->text()));
        }
        else if (w->inherits("ui::DBText") && (laid.x() == 276 || laid.x() == 192)) {
            // A value beside a caption that grew moves right just enough to stay clear of it.
            EXPECT_GE(w->x(), p.x);
            EXPECT_LE(w->x(), p.x + 8);
            EXPECT_EQ(w->y(), p.y);
            EXPECT_EQ(w->size(), laid.size());
        }
        else {
            // Every other control must match its laid-out rectangle exactly.
            EXPECT_EQ(w->geometry(), laid);
        }
        // A null caption marks a data control, which is only checked for position.
        if (!p.caption) continue;
        // The caption is read from whichever text property the widget's type has, tried in this
        // order; a widget of none of these types leaves shown empty, which fails against any
        // non-empty caption.
        QString shown;
        if (auto* box = qobject_cast<QGroupBox*>(w))
            shown = box->title();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            shown = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            shown = e->text();
        // GroupBox3 is compared with its doubled ampersand, the form Qt stores to display a single
        // one.
        EXPECT_EQ(shown, p.caption);
    }
    // Button25 has no caption in the table, so its accessible name is checked on its own.
    EXPECT_EQ(control<QAbstractButton>("Button25")->accessibleName(), "Use Daily(Item)");
}

TEST_F(MainWindowLayout, TabRunsThroughTheBoxesInTheirOrder)
{
    // Inside the hit point box: "Spend healing surges", "Apply", the three edits, "Use Second
    // Wind".
    const char* chain[] = {"Button7", "Button5",  "Edit1",         "Edit2",
                           "Edit3",   "Button26", "DBCheckBoxEh1", "DBCheckBoxEh2"};
    // Each Tab is sent to whichever widget currently has focus, so one wrong step makes every
    // later comparison fail as well. After Use Second Wind, focus leaves the hit point box for the
    // first two condition boxes.
    control(chain[0])->setFocus();
    for (std::size_t i = 1; i < std::size(chain); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Checked for null because the comparison on the next line dereferences the focus widget.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), chain[i]);
    }
    // The money edits run from the bottom row up, then "Apply".
    const char* money[] = {"Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Button8"};
    control(money[0])->setFocus();
    for (std::size_t i = 1; i < std::size(money); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), money[i]);
    }
    // These two buttons take no focus, so Tab never lands on them.
    EXPECT_EQ(control("JvArrowButton1")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(control("SpeedButton1")->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowLayout, WideningMovesTheRightColumnAndStretchesTheGridAndEffects)
{
    // Widening by 100 pixels (867 to 967) shows which controls are anchored: the grid grows from
    // 766 to 866 and the effects box from 345 to 445, the buttons on the right move from x 779 to
    // 879, while the group action and money boxes stay put. The height also grows, from 515 to
    // 600, yet no checked height changes.
    window->resize(967, 600);
    EXPECT_EQ(control("DBGridEh1")->geometry(), QRect(8, 8, 866, 209));
    EXPECT_EQ(control("GroupBox2")->geometry(), QRect(344, 224, 445, 153));
    EXPECT_EQ(control("Button1")->geometry(), QRect(879, 8, 84, 25));
    EXPECT_EQ(control("DBNavigator1")->geometry(), QRect(879, 156, 84, 29));
    EXPECT_EQ(control("Button4")->geometry(), QRect(880, 192, 84, 25));
    EXPECT_EQ(control("GroupBox5")->geometry(), QRect(776, 224, 85, 285)); // stays
    EXPECT_EQ(control("GroupBox1")->geometry(), QRect(8, 348, 269, 161));
    // Going back to the first size returns Button1 to x 779, so the anchoring works in both
    // directions.
    window->resize(867, 515);
    EXPECT_EQ(control("Button1")->geometry(), QRect(779, 8, 84, 25));
}

TEST_F(MainWindowLayout, ConditionBoxesCarryTheirHints)
{
    // Expected line count of each condition box's hint, keyed by object name.
    const struct {
        const char* box;
        int lines;
    } hints[] = {
        {"DBCheckBoxEh15", 4}, {"DBCheckBoxEh1", 3},  {"DBCheckBoxEh2", 2},  {"DBCheckBoxEh3", 3},
        {"DBCheckBoxEh4", 3},  {"DBCheckBoxEh5", 1},  {"DBCheckBoxEh6", 1},  {"DBCheckBoxEh7", 5},
        {"DBCheckBoxEh8", 6},  {"DBCheckBoxEh9", 4},  {"DBCheckBoxEh10", 1}, {"DBCheckBoxEh11", 3},
        {"DBCheckBoxEh12", 3}, {"DBCheckBoxEh13", 5}, {"DBCheckBoxEh14", 1},
    };
    for (const auto& h : hints) {
        SCOPED_TRACE(h.box);
        // The hint is looked up by the box's caption, not its object name.
        const QString hint = forms::conditionHint(control<QCheckBox>(h.box)->text());
        // Lines are separated by the two characters newline then carriage return, in that order.
        const QStringList lines = hint.split(QStringLiteral("\n\r"));
        EXPECT_EQ(lines.size(), h.lines);
        for (int i = 0; i < lines.size(); ++i) {
            // Each line starts as a dash item, except the third line of the Helpless hint, which
            // must start as a note.
            const bool note =
                QStringLiteral("Helpless") == control<QCheckBox>(h.box)->text() && i == 2;
            EXPECT_TRUE(lines[i].startsWith(note ? "Note: " : "- ")) << lines[i].toStdString();
        }
        // Each box must carry a tooltip; its content is not compared here.
        EXPECT_FALSE(control(h.box)->toolTip().isEmpty());
    }
    // Surprised and Stunned share one hint text.
    EXPECT_EQ(forms::conditionHint("Surprised"), forms::conditionHint("Stunned"));
    // Neither the window nor the hint lookups raised a message box.
    EXPECT_TRUE(boxes.shown.empty());
}

// ---------------------------------------------------------------- failed starts

struct BadStart {
    // Label shown in the failure trace for the case.
    const char* what;
    // Changes the freshly written party file before the window opens.
    std::function<void(testing_support::PartyFile&)> spoil;
    const char* message; // what the error box says, the folder standing for %
    const char* open;    // the datasets open after it: Roster, Money sums, Inventory, Weight
};

// A party file's first bytes, then bytes that are no database at all.
std::string withBody(const std::string& head, std::size_t headBytes, std::size_t bodyBytes)
{
    // Keeps the first headBytes of a real party file, 100 in the only call, so the header stays
    // valid, and appends bodyBytes pseudo-random bytes behind it.
    std::string bytes = head.substr(0, headBytes);
    // A fixed seed makes every run write the same bytes, so a failure reproduces.
    std::uint32_t x = 2463534242u;
    for (std::size_t i = 0; i < bodyBytes; ++i) {
        // One xorshift step with shifts 13, 17 and 5; the top byte of the new state is appended
        // each round.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        bytes += static_cast<char>(x >> 24);
    }
    return bytes;
}
// Replaces the whole file: trunc drops the old contents and binary keeps the bytes from newline
// translation.
void overwrite(const testing_support::PartyFile& f, const std::string& bytes)
{
    std::ofstream(f.path(), std::ios::binary | std::ios::trunc) << bytes;
}

TEST(MainWindowStart, EachFailedStartShowsOneErrorAndTheWindow)
{
    // The open column traces the opening order Roster, Money sums, Inventory, Weight and stops at
    // the first failure: with Inventory missing, Roster and Money sums are already open (RM--) and
    // nothing after it opens. A roster column that is missing or of the wrong type leaves even the
    // roster closed. The random-body case writes 100 header bytes plus 16284 random ones, 16384
    // bytes in all.
    const BadStart cases[] = {
        {"no file", [](auto& f) { std::filesystem::remove(f.path()); },
         "Could not find file '%/Mirel.mdb'.", "----"},
        {"empty file", [](auto& f) { std::ofstream(f.path(), std::ios::trunc); },
         "Could not open '%/Mirel.mdb': the file is empty, not a party file.", "----"},
        {"text file", [](auto& f) { std::ofstream(f.path(), std::ios::trunc) << "not a party"; },
         "Could not open '%/Mirel.mdb': file is not a database.", "----"},
        {"truncated", [](auto& f) { overwrite(f, f.bytes().substr(0, 3000)); },
         "Could not open '%/Mirel.mdb': database disk image is malformed.", "----"},
        {"random bytes behind a valid header",
         [](auto& f) { overwrite(f, withBody(f.bytes(), 100, 16284)); },
         "Could not open '%/Mirel.mdb': database disk image is malformed.", "----"},
        {"no roster", [](auto& f) { f.sql("DROP VIEW SumMoney; DROP TABLE Table1"); },
         "no such table: Table1.", "----"},
        {"no money sums", [](auto& f) { f.sql("DROP VIEW SumMoney"); }, "no such table: SumMoney.",
         "R---"},
        {"no inventory", [](auto& f) { f.sql("DROP VIEW Weight; DROP TABLE Inventory"); },
         "no such table: Inventory.", "RM--"},
        {"no weight query", [](auto& f) { f.sql("DROP VIEW Weight"); }, "no such table: Weight.",
         "RMI-"},
        {"a roster column missing", [](auto& f) { f.sql("ALTER TABLE Table1 DROP COLUMN Prone"); },
         "ADOTable1: Field 'Prone' not found.", "----"},
        {"a column of the wrong type",
         [](auto& f) {
             // SQLite cannot change a column's type, so TempHP is renamed away and added again as
             // TEXT, leaving a column with the right name and the wrong type.
             f.sql("ALTER TABLE Table1 RENAME COLUMN TempHP TO OldTempHP;"
                   "ALTER TABLE Table1 ADD COLUMN TempHP TEXT");
         },
         "ADOTable1: Type mismatch for field 'TempHP', expecting: Integer actual: WideString.",
         "----"},
    };
    for (const BadStart& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own fresh file holding one NPC, so no case sees another's
        // damage.
        testing_support::PartyFile file;
        testing_support::PartyBuilder{}.npc("Aldric").writeTo(file);
        c.spoil(file);
        // The bytes after spoiling are kept so the end of the case can prove the failed start
        // wrote nothing.
        const std::string before = file.bytes();
        // Collects the message boxes shown while it is in scope, in order, with kind, caption and
        // text.
        testing_support::ScriptedMessageBoxes boxes;
        {
            // The window is given a path inside the party file's folder; the expected messages
            // name Mirel.mdb in that folder.
            TForm1 window(nullptr, QString::fromStdString((file.folder() / "Tavrix").string()));
            window.show();
            std::string expected = c.message;
            // Only the first % is replaced, with this case's folder.
            if (const auto at = expected.find('%'); at != std::string::npos)
                expected.replace(at, 1, file.folder().string());
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Error);
            EXPECT_EQ(boxes.shown[0].caption, "Tavrix");
            EXPECT_EQ(boxes.shown[0].text.toStdString(), expected);
            EXPECT_TRUE(window.isVisible());
            // Builds the four-letter pattern in the same order as the case table's open column.
            const std::string open{
                window.ADOTable1.active() ? 'R' : '-', window.ADOTable2.active() ? 'M' : '-',
                window.ADOTable3.active() ? 'I' : '-', window.ADOTable4.active() ? 'W' : '-'};
            EXPECT_EQ(open, c.open);
            // The conditions carry no hints after a failed start.
            EXPECT_TRUE(window.findChild<QWidget*>("DBCheckBoxEh8")->toolTip().isEmpty());
            // With the roster closed, Spend healing surges must report the closed dataset in a
            // second box.
            if (!window.ADOTable1.active()) {
                QTest::mouseClick(window.findChild<QAbstractButton*>("Button7"), Qt::LeftButton);
                ASSERT_EQ(boxes.shown.size(), 2u);
                EXPECT_EQ(boxes.shown[1].text,
                          "ADOTable1: Cannot perform this operation on a closed dataset.");
            }
        }
        // Checked after the window's scope ends, so anything written while closing is included.
        EXPECT_EQ(file.bytes(), before);
    }
}

// An older party file still under a write-ahead log leaves it when the program opens it alone,
// and the fight it keeps is read beside the window's first paint as from any other file: the
// reading of the fight begins once the file is the program's, never racing the open for it.
TEST(MainWindowStart, AFileUnderALogLeavesItAndItsFightIsReadBeside)
{
    // Repeated ten times because the order of the open and the read may differ between runs.
    for (int start = 0; start < 10; ++start) {
        SCOPED_TRACE(start);
        testing_support::PartyFile file;
        testing_support::PartyBuilder{}.pc("Aldric").writeTo(file);
        // Writes 2000 effects for the one character, then switches the file to WAL mode so it
        // opens under a write-ahead log.
        file.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO EncounterEffect (ID, TargetID, Condition, Duration) "
                 "SELECT i, (SELECT ID FROM Table1), 'Dazed', 'until removed' FROM n;"
                 "PRAGMA journal_mode=WAL");
        testing_support::ScriptedMessageBoxes boxes;
        {
            TForm1 window(nullptr, QString::fromStdString((file.folder() / "Tavrix").string()));
            window.show();
            // The fight is read here before its effects are counted.
            window.turnTracker().readEncounter();
            // The connection must have left WAL mode once it holds the file alone.
            EXPECT_FALSE(window.ADOConnection1.keepsLog());
            EXPECT_EQ(window.turnTracker().encounter().effects.size(), 2000u);
        }
        EXPECT_TRUE(boxes.shown.empty());
        // Read after the window closes, the file reports the delete journal mode, so the switch
        // out of WAL was stored in the file.
        EXPECT_EQ(file.scalar("PRAGMA journal_mode"), "delete");
    }
}

// A party file a crash left in the middle of a step (its pages part written, the journal of
// what they held beside it) opens with the step taken back, and the fight it keeps is the
// fight before the step: nothing of the half-written step is read ahead of the opening.
TEST(MainWindowStart, AFileACrashLeftMidStepOpensWithTheStepTakenBack)
{
    testing_support::PartyFile file;
    testing_support::PartyBuilder{}.pc("Aldric").writeTo(file);
    file.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
             "INSERT INTO EncounterEffect (ID, TargetID, Condition, Duration) "
             "SELECT i, (SELECT ID FROM Table1), 'Dazed', 'until removed' FROM n");
    // Runs the update and leaves the file as a crash in the middle of writing it would, with the
    // journal beside it.
    testing_support::leaveStepInterrupted(
        file.path(), "UPDATE EncounterEffect SET Condition = 'Prone', Text = 'a step cut short'");
    // The journal must exist before the window opens, or nothing would need taking back.
    ASSERT_TRUE(std::filesystem::exists(file.path() + "-journal"));
    testing_support::ScriptedMessageBoxes boxes;
    {
        TForm1 window(nullptr, QString::fromStdString((file.folder() / "Tavrix").string()));
        window.show();
        // Every effect must still read Dazed with empty text, the values from before the
        // interrupted update that set Prone and a text.
        window.turnTracker().readEncounter();
        const auto& effects = window.turnTracker().encounter().effects;
        ASSERT_EQ(effects.size(), 2000u);
        EXPECT_TRUE(std::all_of(effects.begin(), effects.end(), [](const actions::Effect& e) {
            return e.condition == actions::Condition::Dazed && e.text.empty();
        }));
    }
    EXPECT_TRUE(boxes.shown.empty());
    // Opening took the step back and removed the journal.
    EXPECT_FALSE(std::filesystem::exists(file.path() + "-journal"));
    // Read after the window closes, the file itself also holds all 2000 rows as Dazed.
    EXPECT_EQ(file.scalar("SELECT count(*) FROM EncounterEffect WHERE Condition = 'Dazed'"),
              "2000");
}

// ---------------------------------------------------------------- conditions and keys

class MainWindowConditions : public MainWindow {};

TEST_F(MainWindowConditions, ATickedBoxIsWrittenWhenTheRosterMoves)
{
    // The Prone box of the current row, Aldric.
    auto* prone = control<ui::DBCheckBox>("DBCheckBoxEh8");
    QTest::mouseClick(prone, Qt::LeftButton);
    EXPECT_TRUE(prone->isChecked());
    // Ticking puts the roster into Edit and updates the Effects text at once, yet nothing reaches
    // the file until the record is posted.
    EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Edit);
    EXPECT_EQ(window->ADOTable1.fieldByName("Effects").displayText(), "Pr");
    EXPECT_EQ(row("Prone", "Aldric"), "0"); // not yet written
    // Moving to Brynn's row posts Aldric's edit; the box then shows Brynn's own value.
    selectRow(1);
    EXPECT_EQ(row("Prone", "Aldric"), "1");
    EXPECT_FALSE(prone->isChecked()); // Brynn's value, nothing written for her
    EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Browse);
    EXPECT_EQ(row("Prone", "Brynn"), "0");
}

TEST_F(MainWindowConditions, ApplyWithNothingTypedPostsTheTickedBoxToo)
{
    QTest::mouseClick(control<ui::DBCheckBox>("DBCheckBoxEh8"), Qt::LeftButton);
    click("Button5");
    // Apply with all edits empty still posts the pending tick: Prone becomes 1 while CurHP stays
    // at 30.
    EXPECT_EQ(row("Prone, CurHP", "Aldric"), "1/30");
    EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Browse);
}

TEST_F(MainWindowConditions, ClosingTheWindowKeepsATickedBox)
{
    QTest::mouseClick(control<ui::DBCheckBox>("DBCheckBoxEh1"), Qt::LeftButton);
    // Closing and destroying the window posts the pending tick; the row is read from the file only
    // after reset.
    window->close();
    window.reset();
    EXPECT_EQ(row("Dazed", "Aldric"), "1");
}

// On an empty roster a tick only begins a record: closing the window drops it, as the reopen
// after a dialog does, and the file keeps no nameless character.
class EmptyRosterConditions : public MainWindow {
protected:
    // An empty builder, so this fixture's party has no characters at all.
    testing_support::PartyBuilder party() const override { return {}; }
};

TEST_F(EmptyRosterConditions, ClosingTheWindowDropsARecordBegunByATick)
{
    auto* prone = control<ui::DBCheckBox>("DBCheckBoxEh8");
    QTest::mouseClick(prone, Qt::LeftButton);
    // With no record to edit, ticking begins an insert.
    EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Insert);
    QTest::mouseClick(control("Edit1"), Qt::LeftButton); // the box's value reaches the record
    // modified() shows the tick reached the new record, yet closing drops the insert without a row
    // or a box.
    EXPECT_TRUE(window->ADOTable1.modified());
    window->close();
    window.reset();
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Table1"), "0");
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(MainWindowConditions, EnterInAnyHitPointEditApplies)
{
    // Edit1 takes damage, Edit2 healing and Edit3 temporary hit points: from 30/0, a 3 gives 27/0,
    // 33/0 and 30/3. With Alt held, Enter in Edit1 gives the same 27/0 as without a modifier.
    const struct {
        const char* edit;
        Qt::KeyboardModifiers modifiers;
        const char* after; // CurHP/TempHP of Aldric
    } cases[] = {
        {"Edit1", Qt::NoModifier, "27/0"},
        {"Edit2", Qt::ShiftModifier, "33/0"},
        {"Edit3", Qt::ControlModifier, "30/3"},
        {"Edit1", Qt::AltModifier, "27/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        // Each case starts from 30 current and 0 temporary hit points, written to the file and
        // read again so the window sees them.
        file.sql("UPDATE Table1 SET CurHP = 30, TempHP = 0 WHERE Name = 'Aldric'");
        window->ADOTable1.reopen();
        type(c.edit, "3");
        QTest::keyClick(control(c.edit), Qt::Key_Return, c.modifiers);
        EXPECT_EQ(row("CurHP, TempHP", "Aldric"), c.after);
        // Applying clears the edit it came from.
        EXPECT_TRUE(control<QLineEdit>(c.edit)->text().isEmpty());
    }
}

TEST_F(MainWindowConditions, BadEntriesWarnInOrderAndTheLastBadEditHasTheFocus)
{
    // Edit2's valid 5 is still applied as healing, CurHP 30 to 35, while the two bad entries only
    // warn, in edit order.
    type("Edit1", "abc");
    type("Edit2", "5");
    type("Edit3", "1x"); // "x1" would be hexadecimal 1
    click("Button5");
    EXPECT_EQ(boxes.texts(),
              (std::vector<QString>{"abc is not numeric value", "1x is not numeric value"}));
    EXPECT_EQ(boxes.shown[0].kind, ui::MessageKind::Warning);
    EXPECT_EQ(row("CurHP", "Aldric"), "35");
    for (const char* e : {"Edit1", "Edit2", "Edit3"})
        EXPECT_TRUE(control<QLineEdit>(e)->text().isEmpty()) << e;
    // Every edit is cleared, valid or not, and focus lands on Edit3, the last edit that warned.
    EXPECT_EQ(QApplication::focusWidget(), control("Edit3"));
}

// ---------------------------------------------------------------- the roster grid

TEST_F(MainWindowConditions, RowsAreColouredByTheirHitPoints)
{
    // At 20 total hit points, 11 keeps the first colour, 10 or 1 turns red, 0 or below turns the
    // third colour; at 7 total, 4 keeps the first colour and 3 turns red, so red starts at half of
    // the total or less. A negative total with current at -1 keeps the first colour.
    const struct {
        int total, cur;
        QRgb colour;
    } cases[] = {
        {20, 11, qRgb(240, 251, 255)}, {20, 10, qRgb(255, 0, 0)},     {20, 1, qRgb(255, 0, 0)},
        {20, 0, qRgb(0, 255, 255)},    {20, -3, qRgb(0, 255, 255)},   {7, 4, qRgb(240, 251, 255)},
        {7, 3, qRgb(255, 0, 0)},       {-5, -1, qRgb(240, 251, 255)},
    };
    auto* grid = control<ui::DataGrid>("DBGridEh1");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cur) + " of " + std::to_string(c.total));
        file.sql("UPDATE Table1 SET TotalHP = " + std::to_string(c.total) +
                 ", CurHP = " + std::to_string(c.cur) + " WHERE Name = 'Brynn'");
        window->ADOTable1.reopen();
        selectRow(1); // the selected row shows the same colour as the others
        const QImage image = grid->grab().toImage();
        // Samples a pixel 3 in from the right and top edges of row 1, column 1, mapped from
        // viewport to grid coordinates because grab() renders the whole grid widget.
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        const QPoint inside =
            grid->viewport()->mapTo(grid, cell.topLeft() + QPoint(cell.width() - 3, 3));
        // The alpha byte is masked off both sides so only the colour is compared.
        EXPECT_EQ(image.pixel(inside) & 0xFFFFFF, c.colour & 0xFFFFFF);
    }
    // Null hit points take the same colour as zero or below.
    file.sql("UPDATE Table1 SET TotalHP = NULL, CurHP = NULL WHERE Name = 'Brynn'");
    window->ADOTable1.reopen();
    const QImage image = grid->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    EXPECT_EQ(
        image.pixel(grid->viewport()->mapTo(grid, cell.topLeft() + QPoint(cell.width() - 3, 3))) &
            0xFFFFFF,
        qRgb(0, 255, 255) & 0xFFFFFF);
}

TEST_F(MainWindowConditions, RangeInitiativeHoldsUntilTheRosterIsReopened)
{
    // Range Initiative reorders the loaded rows without moving the current record.
    click("Button4");
    const auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < window->ADOTable1.recordCount(); ++i)
            out.push_back(window->ADOTable1.withRecord(
                i, [&] { return window->ADOTable1.fieldByName("Name").displayText(); }));
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Brynn", "Goblin.1", "Aldric"}));
    EXPECT_EQ(window->ADOTable1.fieldByName("Name").displayText(), "Aldric"); // still current
    // A second press keeps the same order.
    click("Button4");
    EXPECT_EQ(names(), (std::vector<std::string>{"Brynn", "Goblin.1", "Aldric"}));
    // Only reopening the roster brings back the order the dataset reads.
    window->ADOTable1.reopen();
    EXPECT_EQ(names(), (std::vector<std::string>{"Aldric", "Brynn", "Goblin.1"}));
}

TEST_F(MainWindowConditions, TheGridChangesNothing)
{
    auto* grid = control("DBGridEh1");
    grid->setFocus();
    // Ctrl+Delete, Insert and typed letters must neither change any row nor take the roster out of
    // Browse.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClicks(grid, "Zed");
    EXPECT_EQ(file.scalar("SELECT group_concat(Name) FROM Table1"), "Aldric,Brynn,Goblin.1");
    EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Browse);
}

} // namespace
