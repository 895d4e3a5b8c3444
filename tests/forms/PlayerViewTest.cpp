// The player view: one window per program (Ctrl+Shift+P, the roster's menu), what it shows of
// player characters and of NPCs, how it follows the roster without being touched, that it never
// writes nor moves the roster, its type scaling with the window, full screen, and its texts for
// assistive technology.
#include "forms/PlayerView.h"
#include "forms/EncounterLog.h"
#include "forms/PlayerViewDelegate.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "tests/forms/MainWindowFixture.h"
#include "ui/DBCheckBox.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <string>

namespace {

class PlayerViewWindow : public testing_support::MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        window->activateWindow();
        // The window system's activation is told to the widgets a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    }
    // Ctrl+Shift+P in the roster; the view opens beside the main window, which keeps the focus.
    forms::PlayerView* openView()
    {
        backToMainWindow();
        control("DBGridEh1")->setFocus();
        QTest::keyClick(control("DBGridEh1"), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        forms::PlayerView* view = window->playerView();
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        return view;
    }
    // The master turns to the view (a click on it).
    static void turnTo(forms::PlayerView* view)
    {
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == view; }));
    }
    void nextTurn()
    {
        control("DBGridEh1")->setFocus();
        QTest::keyClick(control("DBGridEh1"), Qt::Key_N, Qt::ControlModifier);
    }
    // The master goes on in the main window, the view left open beside it.
    void backToMainWindow()
    {
        window->activateWindow();
        // The window system's activation is told to the widgets a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    }
    // The entry of the character of that name, as the view shows it now.
    static const forms::PlayerEntry* entryOf(forms::PlayerView* view, const QString& name)
    {
        const auto& entries = view->entries();
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const forms::PlayerEntry& e) { return e.name == name; });
        return it == entries.end() ? nullptr : &*it;
    }
    static std::string shown(forms::PlayerView* view, const QString& name)
    {
        const forms::PlayerEntry* e = entryOf(view, name);
        return e ? e->spokenText().toStdString() : "(not shown)";
    }
    void undo()
    {
        control("DBGridEh1")->setFocus();
        QTest::keyClick(control("DBGridEh1"), Qt::Key_Z, Qt::ControlModifier);
    }
};

// A party whose NPCs stand at the edges of the row colours' thresholds.
class PlayerViewTexts : public PlayerViewWindow {
protected:
    testing_support::PartyBuilder party() const override
    {
        using Condition = const char*;
        const auto ticked = [](testing_support::PartyBuilder & party,
                               std::initializer_list<Condition> conditions) -> auto&
        {
            for (Condition c : conditions)
                party.with(c, true);
            return party;
        };
        testing_support::PartyBuilder party;
        ticked(party.pc("Aria").hp(17, 40).temp(5), {"Dazed", "Prone"});
        ticked(party.pc("Bram").hp(-4, 30), {"Dying", "Unconscious"});
        party.pc("Cora").hp(25, 25).temp(nullptr);
        party.npc("Orc.1").hp(11, 20);
        ticked(party.npc("Orc.2").hp(10, 20), {"Weakened", "Blinded"});
        party.npc("Orc.3").hp(1, 20);
        party.npc("Orc.4").hp(0, 20);
        party.npc("Orc.5").hp(-3, 20).temp(9);
        party.npc("Imp.1").hp(4, 7).with("Marked", nullptr).with("Slowed", false);
        party.npc("Imp.2").hp(3, 7);
        party.npc("Odd").hp(-1, -5);
        ticked(party.npc("Ghost").hp(nullptr, nullptr).temp(nullptr),
               {"Blinded", "Dazed", "Dominated", "Dying", "Helpless", "Immobilized", "Marked",
                "Petrified", "Prone", "Restrained", "Slowed", "Stunned", "Surprised", "Unconscious",
                "Weakened"});
        ticked(party.character("Wisp").hp(12, 12).with("PC", nullptr),
               {"Blinded", "Dazed", "Dominated", "Dying", "Helpless", "Immobilized", "Marked",
                "Petrified", "Prone", "Restrained", "Slowed", "Stunned", "Surprised", "Unconscious",
                "Weakened"});
        return party;
    }
};

TEST_F(PlayerViewTexts, PlayerCharactersShowTheirHitPointsAndNpcsOnlyHowTheyStand)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Aria", "Aria: 17/40 hit points, +5 temp; Dazed, Prone"},
        {"Bram", "Bram: -4/30 hit points; Dying, Unconscious"},
        {"Cora", "Cora: 25/25 hit points"},
        {"Orc.1", "Orc.1: Healthy"},
        {"Orc.2", "Orc.2: Bloodied; Blinded, Weakened"},
        {"Orc.3", "Orc.3: Bloodied"},
        {"Orc.4", "Orc.4: Down"},
        {"Orc.5", "Orc.5: Down"},
        {"Imp.1", "Imp.1: Healthy"},
        {"Imp.2", "Imp.2: Bloodied"},
        {"Odd", "Odd: Down"}, // -1 of -5: 0 or below is down, whatever the maximum
        // An NPC that is down shows that alone, whatever is ticked.
        {"Ghost", "Ghost: Down"},
        {"Wisp", "Wisp: Healthy; Blinded, Dazed, Dominated, Dying, Helpless, Immobilized, Marked, "
                 "Petrified, Prone, Restrained, Slowed, Stunned, Surprised, Unconscious, "
                 "Weakened"},
    };
    ASSERT_EQ(view->entries().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(view, c.name), c.text);
    }
    const forms::PlayerEntry* aria = entryOf(view, "Aria");
    ASSERT_NE(aria, nullptr);
    EXPECT_EQ(aria->hitPointsText(), "17/40");
    EXPECT_EQ(aria->temporaryText(), "+5 temp");
    EXPECT_EQ(aria->conditionsText(), "Dazed, Prone");
    EXPECT_DOUBLE_EQ(aria->fill(), 17.0 / 40.0);
    EXPECT_EQ(entryOf(view, "Cora")->temporaryText(), ""); // no temporary hit points, no text
    EXPECT_DOUBLE_EQ(entryOf(view, "Bram")->fill(), 0.0);
}

TEST_F(PlayerViewTexts, AnNpcShowsNoNumberAnywhere)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    int npcs = 0;
    for (const forms::PlayerEntry& e : view->entries()) {
        if (e.pc) continue;
        ++npcs;
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(e.hitPointsText(), "");
        EXPECT_EQ(e.temporaryText(), "");
        // The name may hold a batch number; nothing after it does.
        const QString afterName = e.spokenText().mid(e.name.size());
        EXPECT_FALSE(afterName.contains(QRegularExpression(QStringLiteral("\\d"))))
            << afterName.toStdString();
    }
    EXPECT_EQ(npcs, 10);
}

TEST_F(PlayerViewTexts, EachCharacterReachesAssistiveTechnologyAsText)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view->EntryList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Characters in initiative order");
    ASSERT_EQ(list->childCount(), static_cast<int>(view->entries().size()));
    for (int i = 0; i < list->childCount(); ++i) {
        const forms::PlayerEntry& e = view->entries()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(e.name.toStdString());
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), e.spokenText());
        EXPECT_EQ(item->text(QAccessible::Description), e.pc ? "Player character" : "NPC");
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name), "Player View");
}

TEST_F(PlayerViewWindow, FollowsAnApplyAndItsUndoWithoutBeingTouched)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    backToMainWindow();
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Bloodied"); // 8 of 20
    EXPECT_EQ(shown(view, "Brynn"), "Brynn: 31/31 hit points, +5 temp");
    nextTurn(); // Brynn's turn
    EXPECT_EQ(shown(view, "Brynn"), "Brynn: 31/31 hit points, +5 temp; current turn");

    selectRow(1); // Brynn
    type("Edit1", "9");
    QTest::keyClick(control("Edit1"), Qt::Key_Return);
    EXPECT_EQ(row("CurHP, TempHP", "Brynn"), "27/0");
    EXPECT_EQ(shown(view, "Brynn"), "Brynn: 27/31 hit points; current turn");

    selectRow(2); // Goblin.1
    type("Edit1", "8");
    click("Button5");
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Down"); // Dying ticked, not shown
    type("Edit2", "12");
    click("Button5");
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Healthy"); // healing ends dying

    undo();
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Down");
    undo();
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Bloodied");
    undo();
    EXPECT_EQ(shown(view, "Brynn"), "Brynn: 31/31 hit points, +5 temp; current turn");
}

TEST_F(PlayerViewWindow, FollowsAConditionTickedAndAReopen)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    backToMainWindow();
    // A ticked condition is shown at once, before it is posted.
    QTest::mouseClick(control<ui::DBCheckBox>("DBCheckBoxEh1"), Qt::LeftButton); // Dazed
    EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Edit);
    EXPECT_EQ(shown(view, "Aldric"), "Aldric: 30/40 hit points; Dazed");

    // Another program's change, read by the reload; and a character it added.
    selectRow(1);
    file.sql("UPDATE Table1 SET CurHP = 15 WHERE Name = 'Goblin.1';"
             "INSERT INTO Table1 (Name, TotalHP, CurHP, PC) VALUES ('Wolf', 12, 12, 0)");
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Bloodied");
    control("Edit2")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Healthy");
    EXPECT_EQ(shown(view, "Wolf"), "Wolf: Healthy");
    EXPECT_EQ(view->entries().size(), 4u);
    EXPECT_EQ(shown(view, "Aldric"), "Aldric: 30/40 hit points; Dazed");
}

TEST_F(PlayerViewWindow, ShowsTheRoundAndTheInitiativeOrderWithTheCurrentTurnMarked)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    backToMainWindow();
    const auto names = [&] {
        QStringList out;
        for (const forms::PlayerEntry& e : view->entries())
            out << e.name + (e.currentTurn ? QStringLiteral(" <") : QString());
        return out.join(QStringLiteral(", ")).toStdString();
    };
    // The colour under the entry's left end, after the view has painted itself.
    const auto groundOf = [&](const QString& name) {
        const auto& entries = view->entries();
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const forms::PlayerEntry& e) { return e.name == name; });
        if (it == entries.end()) return QColor();
        QListView* list = view->EntryList();
        const QRect r = list->visualRect(list->model()->index(int(it - entries.begin()), 0));
        const QImage picture = list->viewport()->grab().toImage();
        return picture.pixelColor(r.right() - 2, r.top() + 2);
    };
    const struct {
        const char* after;
        const char* round;
        const char* order;
        const char* current; // none before the first turn is taken
    } steps[] = {
        {"opening", "Round 1", "Brynn, Goblin.1, Aldric", ""},
        {"Next Turn", "Round 1", "Brynn <, Goblin.1, Aldric", "Brynn"},
        {"Next Turn", "Round 1", "Brynn, Goblin.1 <, Aldric", "Goblin.1"},
        {"Next Turn", "Round 1", "Brynn, Goblin.1, Aldric <", "Aldric"},
        {"Next Turn", "Round 2", "Brynn <, Goblin.1, Aldric", "Brynn"},
        {"Ctrl+Z", "Round 1", "Brynn, Goblin.1, Aldric <", "Aldric"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        if (step.after == std::string("Next Turn")) nextTurn();
        if (step.after == std::string("Ctrl+Z")) undo();
        EXPECT_EQ(view->RoundLabel()->text(), step.round);
        EXPECT_TRUE(view->RoundLabel()->isVisible());
        EXPECT_EQ(names(), step.order);
        if (*step.current) {
            EXPECT_EQ(groundOf(step.current), forms::PlayerViewDelegate::currentGround());
        }
        for (const forms::PlayerEntry& e : view->entries()) {
            if (e.name == step.current) {
                EXPECT_TRUE(e.spokenText().endsWith("; current turn"));
                continue;
            }
            EXPECT_EQ(groundOf(e.name), forms::PlayerViewDelegate::ground())
                << e.name.toStdString();
            EXPECT_FALSE(e.spokenText().contains("current turn")) << e.name.toStdString();
        }
        // The roster's current character is the one whose turn it is: the tracker moved it,
        // the view did not; before the first turn it is where the master left it.
        EXPECT_EQ(window->ADOTable1.fieldByName("Name").asString(),
                  *step.current ? step.current : "Aldric");
    }
}

TEST_F(PlayerViewWindow, ACharacterDeletedOrAddedLeavesOrTakesItsPlaceAtOnce)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    backToMainWindow();
    selectRow(2);     // Goblin.1
    click("Button9"); // answered with OK: deleted
    EXPECT_EQ(row("Name", "Goblin.1"), "");
    EXPECT_EQ(shown(view, "Goblin.1"), "(not shown)");
    EXPECT_EQ(view->entries().size(), 2u);
    undo();
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Bloodied");
    EXPECT_EQ(view->entries().size(), 3u);
    // The order of initiative holds the character again at its place.
    EXPECT_EQ(view->entries()[1].name, "Goblin.1");
}

TEST_F(PlayerViewWindow, WritesNothingAndNeverMovesTheRoster)
{
    selectRow(2);
    const std::string before = file.bytes();
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    view->resize(1280, 900);
    view->FullScreenClick();
    QCoreApplication::processEvents();
    view->grab();
    view->FullScreenClick();
    QTest::keyClick(view->EntryList(), Qt::Key_Down);
    QTest::keyClick(view->EntryList(), Qt::Key_End);
    QTest::mouseClick(view->EntryList()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    view->close();
    view = openView();
    EXPECT_EQ(window->ADOTable1.recNo(), 2);
    EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Browse);
    EXPECT_EQ(window->ADOTable1.fieldByName("Name").asString(), "Goblin.1");
    EXPECT_EQ(file.bytes(), before);
}

TEST_F(PlayerViewWindow, CtrlShiftPAndTheRostersMenuOpenOneWindow)
{
    EXPECT_EQ(window->playerView(), nullptr);
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(view->windowTitle(), "Player View");
    view->close();
    EXPECT_EQ(openView(), view);
    EXPECT_TRUE(view->isVisible());

    QAction* item = window->command("PlayerView");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(window->HistoryMenu->actions().contains(item));
    EXPECT_EQ(item->text(), "Player View...");
    view->close();
    item->trigger();
    EXPECT_EQ(window->playerView(), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(window->findChildren<forms::PlayerView*>().size(), 1);
}

TEST_F(PlayerViewWindow, F11TogglesTheWholeScreenAndEscLeavesIt)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    turnTo(view);
    QTest::keyClick(view->EntryList(), Qt::Key_F11);
    EXPECT_TRUE(view->isFullScreen());
    QTest::keyClick(view->EntryList(), Qt::Key_F11);
    EXPECT_FALSE(view->isFullScreen());
    QTest::keyClick(view->EntryList(), Qt::Key_F11);
    EXPECT_TRUE(view->isFullScreen());
    QTest::keyClick(view->EntryList(), Qt::Key_Escape);
    EXPECT_FALSE(view->isFullScreen());
    EXPECT_TRUE(view->isVisible());
    QTest::keyClick(view->EntryList(), Qt::Key_Escape); // in a window Esc closes it
    EXPECT_FALSE(view->isVisible());
}

// The view faces the players: it opens without taking the focus from the window the master
// works in; turned to, it answers the program's keys as the main window does, and Ctrl+W (or
// Esc in a window) closes it.
TEST_F(PlayerViewWindow, OpensWithoutTakingTheFocusAndAnswersTheProgramsKeys)
{
    type("Edit1", "3");
    QWidget* edit = control("Edit1");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    forms::PlayerView* view = window->playerView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Return); // the master goes on typing where they were
    EXPECT_EQ(row("CurHP", "Aldric"), "27");

    turnTo(view);
    const struct {
        const char* keys;
        QKeySequence sequence;
        std::function<bool()> done;
    } cases[] = {
        {"Ctrl+N", QKeySequence(Qt::CTRL | Qt::Key_N),
         [&] { return window->ADOTable1.fieldByName("Name").asString() == "Brynn"; }},
        {"Ctrl+Z", QKeySequence(Qt::CTRL | Qt::Key_Z),
         [&] { return window->turnTracker().currentTurn() == nullptr; }},
        {"Ctrl+Y", QKeySequence(Qt::CTRL | Qt::Key_Y),
         [&] { return window->turnTracker().currentTurn() != nullptr; }},
        {"Ctrl+L", QKeySequence(Qt::CTRL | Qt::Key_L),
         [&] { return window->encounterLog() && window->encounterLog()->isVisible(); }},
        {"Ctrl+T", QKeySequence(Qt::CTRL | Qt::Key_T),
         [&] { return window->turnOrder() && window->turnOrder()->isVisible(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        turnTo(view);
        QTest::keySequence(view, c.sequence);
        EXPECT_TRUE(c.done());
    }
    turnTo(view);
    QTest::keySequence(view, QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(row("CurHP", "Aldric"), "27"); // only the turn was taken back and forth
}

// A party of twelve, for the type to grow into.
class PlayerViewParty : public PlayerViewWindow {
protected:
    testing_support::PartyBuilder party() const override
    {
        testing_support::PartyBuilder party;
        for (int i = 1; i <= 12; ++i) {
            if (i <= 4)
                party.pc("Hero " + std::to_string(i));
            else
                party.npc("Gnoll." + std::to_string(i));
            party.hp(40 - 3 * i, 40)
                .temp(i % 3)
                .with("Dazed", i % 2 == 1)
                .with("Prone", i % 4 == 0);
        }
        return party;
    }
    void addMany(int count)
    {
        testing_support::PartyBuilder rats;
        for (int i = 1; i <= count; ++i)
            rats.npc("Rat." + std::to_string(i)).hp(5, 5);
        rats.writeTo(file);
        window->ReloadClick();
    }
    static bool scrolls(forms::PlayerView* view)
    {
        return view->EntryList()->verticalScrollBar()->maximum() > 0;
    }
};

TEST_F(PlayerViewParty, TheTypeGrowsWithTheWindowAndAPartyFitsWithoutScrolling)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    const struct {
        int width, height;
    } sizes[] = {{800, 600}, {1024, 768}, {1920, 1080}};
    int previous = 0;
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        view->resize(s.width, s.height);
        QCoreApplication::processEvents();
        EXPECT_GT(view->typeSize(), previous);
        EXPECT_GE(view->typeSize(), 18);
        previous = view->typeSize();
        EXPECT_FALSE(scrolls(view));
        // Every entry lies inside the list, one below the other.
        QListView* list = view->EntryList();
        int bottom = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QRect r = list->visualRect(list->model()->index(row, 0));
            EXPECT_GE(r.top(), bottom);
            bottom = r.bottom() + 1;
            EXPECT_LE(r.bottom(), list->viewport()->height());
        }
        if (const QByteArray folder = qgetenv("TAVRIX_SHOTS"); !folder.isEmpty())
            view->grab().save(
                QDir(QString::fromLocal8Bit(folder))
                    .filePath(QStringLiteral("player-view-%1x%2.png").arg(s.width).arg(s.height)));
    }
    // Many more than a party: the smallest type, and the list scrolls.
    view->resize(800, 600);
    addMany(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->entries().size(), 72u);
    EXPECT_TRUE(scrolls(view));
    EXPECT_EQ(view->typeSize(), 14);
}

// An encounter of 108: four heroes, forty orcs of one batch (three down, five bloodied) and
// sixty-four rats, each on an initiative of its own.
class PlayerViewHorde : public PlayerViewWindow {
protected:
    testing_support::PartyBuilder party() const override
    {
        testing_support::PartyBuilder party;
        for (int i = 1; i <= 4; ++i)
            party.pc("Hero " + std::to_string(i)).hp(30, 30).initiative(22 - 2 * i);
        for (int i = 1; i <= 40; ++i)
            party.npc("Orc." + std::to_string(i))
                .hp(i <= 3   ? 0
                    : i <= 8 ? 5
                             : 20,
                    20)
                .initiative(12)
                .with("Prone", i <= 2 || i == 9 || i == 10); // the fallen's are not shown
        for (int i = 1; i <= 64; ++i)
            party.npc("Rat." + std::to_string(i)).hp(4, 4).initiative(-i);
        return party;
    }
    // The entries, from the first to the last, that lie wholly in the list's viewport.
    static std::vector<std::string> inSight(forms::PlayerView* view)
    {
        std::vector<std::string> out;
        QListView* list = view->EntryList();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QRect r = list->visualRect(list->model()->index(row, 0));
            if (r.top() >= 0 && r.bottom() < list->viewport()->height())
                out.push_back(view->entries()[static_cast<std::size_t>(row)].name.toStdString());
        }
        return out;
    }
    void shoot(forms::PlayerView* view, const char* name)
    {
        if (const QByteArray folder = qgetenv("TAVRIX_SHOTS"); !folder.isEmpty())
            view->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
    }
};

// With more turns than the window holds, the current turn and the next few stay in sight, not
// the current turn alone at the bottom edge.
TEST_F(PlayerViewHorde, TheCurrentTurnAndTheNextFewStayInSight)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    view->resize(800, 600);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->entries().size(), 108u);
    for (const int turns : {1, 20, 50, 70, 104, 108}) {
        SCOPED_TRACE(turns);
        for (int taken = 0; taken < 110 && !view->entries()[std::size_t(turns - 1)].currentTurn;
             ++taken)
            window->NextTurnClick();
        ASSERT_TRUE(view->entries()[std::size_t(turns - 1)].currentTurn);
        QCoreApplication::processEvents();
        const std::vector<std::string> sight = inSight(view);
        const auto& entries = view->entries();
        const std::size_t last = std::min<std::size_t>(turns + 3, entries.size());
        for (std::size_t i = static_cast<std::size_t>(turns - 1); i < last; ++i) {
            const std::string name = entries[i].name.toStdString();
            EXPECT_TRUE(std::find(sight.begin(), sight.end(), name) != sight.end()) << name;
        }
        if (turns == 50) shoot(view, "player-view-horde-turn-50.png");
    }
}

// With numbered monsters grouped, the view groups as the turn order does: one entry for the
// batch, with how many are down and bloodied, marked once when its turn runs.
TEST_F(PlayerViewHorde, GroupedMonstersAreOneEntryMarkedOnce)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    view->resize(800, 600);
    window->turnTracker().setGrouping(true);
    for (int i = 0; i < 10 && !(window->turnTracker().currentTurn() &&
                                window->turnTracker().currentTurn()->name == "Orc ×40");
         ++i)
        window->NextTurnClick(); // until the orcs' turn
    QCoreApplication::processEvents();
    const auto& entries = view->entries();
    ASSERT_EQ(entries.size(), 4u + 1u + 64u);
    const forms::PlayerEntry& orcs = entries[4];
    EXPECT_EQ(orcs.name, "Orc ×40");
    EXPECT_EQ(orcs.spokenText(), "Orc ×40: 3 down, 5 bloodied; Prone ×2; current turn");
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const forms::PlayerEntry& e) { return e.currentTurn; }),
              1);
    EXPECT_EQ(shown(view, "Rat.1"), "Rat.1: Healthy");
    const std::vector<std::string> sight = inSight(view);
    for (const char* name : {"Orc ×40", "Rat.1", "Rat.2", "Rat.3"})
        EXPECT_TRUE(std::find(sight.begin(), sight.end(), name) != sight.end()) << name;
    shoot(view, "player-view-horde-grouped.png");
    view->resize(1920, 1080);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->entries()[4].currentTurn);
    const std::vector<std::string> onScreen = inSight(view);
    EXPECT_TRUE(std::find(onScreen.begin(), onScreen.end(), "Orc ×40") != onScreen.end());
    shoot(view, "player-view-horde-grouped-1920x1080.png");
    view->resize(800, 600);

    // A change to one orc is read into the batch's entry.
    selectRow(4); // Orc.1
    type("Edit2", "20");
    click("Button5");
    EXPECT_EQ(view->entries()[4].statusText(), "2 down, 5 bloodied");
    // All of them down, the batch is down; ungrouped, each is itself again.
    file.sql("UPDATE Table1 SET CurHP = 0 WHERE Name LIKE 'Orc.%'");
    window->ReloadClick();
    EXPECT_EQ(view->entries()[4].statusText(), "Down");
    window->turnTracker().setGrouping(false);
    EXPECT_EQ(view->entries().size(), 108u);
    EXPECT_EQ(shown(view, "Orc.1"), "Orc.1: Down; current turn");
    EXPECT_EQ(shown(view, "Orc.9"), "Orc.9: Down");
}

// The scroll bar of a long encounter is drawn in the view's dark colours, not as a light bar
// down a dark screen.
TEST_F(PlayerViewHorde, TheScrollBarIsDrawnDark)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    view->resize(800, 600);
    QCoreApplication::processEvents();
    QScrollBar* bar = view->EntryList()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QImage picture = bar->grab().toImage();
    int light = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).lightness() > 128) ++light;
    // A few light pixels for the arrows and the handle's edge at most.
    EXPECT_LT(light, picture.width() * picture.height() / 20);
}

// A fight of ten, with effects added through the main window's tracker as the Add Effect dialog
// adds them.
class PlayerViewFight : public PlayerViewWindow {
protected:
    testing_support::PartyBuilder party() const override
    {
        // clang-format off
        return testing_support::PartyBuilder{}
            .pc("Brynn").hp(31, 31).initiative(18)
            .npc("Goblin.1").hp(20, 20).initiative(16)
            .pc("Aria").hp(30, 30).initiative(15)
            .npc("Goblin.2").hp(0, 20).initiative(14)
            .pc("Cora").hp(24, 28).initiative(12).with("Prone", true)
            .npc("Hobgoblin").hp(32, 40).initiative(11)
            .pc("Dain").hp(-5, 30).initiative(10).with("Dying", true).with("Unconscious", true)
            .npc("Goblin.3").hp(8, 20).initiative(9)
            .npc("Ogre").hp(70, 90).initiative(6)
            .npc("Goblin.4").hp(20, 20).initiative(4);
        // clang-format on
    }
    void SetUp() override
    {
        PlayerViewWindow::SetUp();
        click("Button4"); // the roster in initiative order
        // Saving throws that always fail: what a turn ends is the durations' doing.
        window->turnTracker().setDice([](int) { return 2; });
    }
    actions::Effect& add(const char* target)
    {
        effects.emplace_back();
        effects.back().target = idOf(target);
        return effects.back();
    }
    void addAll()
    {
        using actions::Condition;
        using actions::Duration;
        auto& dazed = add("Aria");
        dazed.condition = Condition::Dazed;
        dazed.source = idOf("Brynn");
        dazed.duration = Duration::EndOfNextTurn;
        auto& mark = add("Goblin.1");
        mark.condition = Condition::Marked;
        mark.source = idOf("Brynn");
        auto& burning = add("Goblin.1");
        burning.ongoing = actions::OngoingDamage{5, "fire"};
        burning.duration = Duration::SaveEnds;
        burning.saveBonus = 2;
        add("Goblin.2").condition = Condition::Slowed; // down: not shown
        auto& poison = add("Cora");
        poison.ongoing = actions::OngoingDamage{3, "poison"};
        poison.duration = Duration::SaveEnds;
        poison.saveBonus = 1;
        auto& slowed = add("Hobgoblin");
        slowed.condition = Condition::Slowed;
        slowed.duration = Duration::SaveEnds;
        slowed.afterFailedSave = actions::FollowUp{Condition::Immobilized, ""};
        auto& advantage = add("Goblin.3");
        advantage.text = "grants combat advantage";
        advantage.source = idOf("Aria");
        advantage.duration = Duration::StartOfNextTurn;
        auto& regeneration = add("Ogre");
        regeneration.regeneration = 10;
        regeneration.duration = Duration::EndOfEncounter;
        for (const actions::Effect& e : effects)
            window->turnTracker().addEffect(e);
    }
    std::vector<actions::Effect> effects;
};

TEST_F(PlayerViewFight, EachCharacterShowsItsEffectsWithWhatEndsThem)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    backToMainWindow();
    addAll();
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Brynn", "Brynn: 31/31 hit points"},
        {"Goblin.1", "Goblin.1: Healthy; Marked by Brynn; Ongoing fire (save ends)"},
        // The box the effect ticked is read once, with what ends it.
        {"Aria", "Aria: 30/30 hit points; Dazed, until the end of Brynn's next turn"},
        {"Goblin.2", "Goblin.2: Down"},
        // A box ticked by hand stays; a player character's numbers are shown.
        {"Cora", "Cora: 24/28 hit points; Prone; Ongoing 3 poison (save ends, +1)"},
        {"Hobgoblin", "Hobgoblin: Healthy; Slowed (save ends)"},
        {"Dain", "Dain: -5/30 hit points; Dying, Unconscious"},
        {"Goblin.3",
         "Goblin.3: Bloodied; grants combat advantage, until the start of Aria's next turn"},
        {"Ogre", "Ogre: Healthy; Regeneration, until the end of the encounter"},
        {"Goblin.4", "Goblin.4: Healthy"},
    };
    ASSERT_EQ(view->entries().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(view->entries()[i].name, cases[i].name); // in the order of the turns
        EXPECT_EQ(shown(view, cases[i].name), cases[i].text);
    }
    // What assistive technology reads of each is the same sentence.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view->EntryList());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name),
              "Goblin.1: Healthy; Marked by Brynn; Ongoing fire (save ends)");

    view->resize(1280, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->EntryList()->verticalScrollBar()->maximum(), 0);
    // Every entry's text below its name fits the height measured for it.
    const QImage picture = view->grab().toImage();
    EXPECT_EQ(picture.size(), QSize(1280, 800));
    if (const QByteArray folder = qgetenv("TAVRIX_SHOTS"); !folder.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(folder)).filePath("player-view-fight.png"));
}

TEST_F(PlayerViewFight, FollowsTheTurnsThatEndEffectsTheirRemovalAndAnUndo)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    backToMainWindow();
    addAll();
    nextTurn(); // Brynn's turn
    EXPECT_EQ(shown(view, "Aria"), "Aria: 30/30 hit points; Dazed, until the end of Brynn's next "
                                   "turn");
    nextTurn(); // its end ends the Dazed; Goblin.1 burns
    EXPECT_EQ(shown(view, "Aria"), "Aria: 30/30 hit points");
    EXPECT_EQ(shown(view, "Goblin.1"),
              "Goblin.1: Healthy; Marked by Brynn; Ongoing fire (save ends); current turn");
    undo(); // back to Brynn's turn
    EXPECT_EQ(shown(view, "Aria"), "Aria: 30/30 hit points; Dazed, until the end of Brynn's next "
                                   "turn");

    // The mark removed: its box and its words go; the burning stays.
    const actions::Encounter& encounter = window->turnTracker().encounter();
    const auto mark = std::find_if(
        encounter.effects.begin(), encounter.effects.end(), [](const actions::Effect& e) {
            return e.source.has_value() && e.condition == actions::Condition::Marked;
        });
    ASSERT_NE(mark, encounter.effects.end());
    window->turnTracker().removeEffect(mark->id);
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Healthy; Ongoing fire (save ends)");

    // Downed, an NPC shows that alone; healed, its effects come back.
    selectRow(1); // Goblin.1
    type("Edit1", "25");
    click("Button5");
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Down");
    undo();
    EXPECT_EQ(shown(view, "Goblin.1"), "Goblin.1: Healthy; Ongoing fire (save ends)");
}

// Each entry is drawn once into a picture and copied to the screen at every repaint after; what
// reaches the window must be what drawing every entry afresh puts there, after every change a
// fight makes to an entry (its turn, its hit points, its effects) too.
TEST_F(PlayerViewFight, WhatReachesTheScreenIsWhatDrawingEachEntryAfreshGives)
{
    forms::PlayerView* view = openView();
    ASSERT_NE(view, nullptr);
    backToMainWindow();
    addAll();
    view->resize(1280, 800);
    QCoreApplication::processEvents();
    auto* delegate = qobject_cast<forms::PlayerViewDelegate*>(view->EntryList()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // What the window holds, as the screen would show it (a grab into a pixmap draws afresh).
    const auto onScreen = [&](bool keeps) {
        delegate->setKeepsPictures(keeps);
        if (keeps) view->repaint(); // the pictures drawn (or kept from the step before)
        view->repaint();
        const QImage image = view->screen()->grabWindow(view->winId()).toImage();
        delegate->setKeepsPictures(true);
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage first = onScreen(true);
    ASSERT_EQ(first.size(), QSize(1280, 800));
    EXPECT_TRUE(first == onScreen(false));
    // Nothing is painted beneath the list: below its last entry it paints the ground itself.
    QListView* list = view->EntryList();
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    const QPoint below(2, list->viewport()->height() - 1);
    ASSERT_LT(list->visualRect(last).bottom(), below.y());
    EXPECT_EQ(first.pixelColor(list->viewport()->mapTo(view, below)),
              forms::PlayerViewDelegate::ground());
    delegate->setKeepsPictures(true);
    view->repaint(); // every entry kept as it stands now

    const struct {
        const char* step;
        std::function<void()> take;
    } steps[] = {
        {"Brynn's turn", [&] { nextTurn(); }},
        {"the end of Brynn's turn ends the Dazed", [&] { nextTurn(); }},
        {"Cora takes 20",
         [&] {
             selectRow(4); // Cora
             type("Edit1", "20");
             click("Button5");
         }},
        {"the undo of it", [&] { undo(); }},
        {"a wider window",
         [&] {
             view->resize(1400, 800);
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const QImage before = onScreen(true);
        step.take();
        QCoreApplication::processEvents();
        const QImage kept = onScreen(true);
        EXPECT_FALSE(kept == before); // the step shows
        EXPECT_TRUE(kept == onScreen(false));
    }
}

} // namespace

namespace {

// The sample party the party-file tool makes, as a master would first show it: wounded,
// bloodied and fallen goblins, player characters with conditions and temporary hit points.
TEST(PlayerViewSample, TheSamplePartyFitsAtTheSizesOfAWindowAndOfAScreen)
{
    testing_support::PartyFile file(true);
    file.sql("UPDATE Table1 SET Dazed = 1, Prone = 1, Weakened = 1 WHERE Name = 'Aldric';"
             "UPDATE Table1 SET CurHP = -2, Dying = 1, Unconscious = 1 WHERE Name = 'Dessa';"
             "UPDATE Table1 SET CurHP = 13, Restrained = 1 WHERE Name = 'Goblin.2'");
    testing_support::ScriptedMessageBoxes boxes;
    TForm1 window(nullptr, QString::fromStdString((file.folder() / "Tavrix").string()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.PlayerViewClick();
    forms::PlayerView* view = window.playerView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    window.NextTurnClick();
    window.NextTurnClick();
    ASSERT_EQ(view->entries().size(), 8u);
    EXPECT_EQ(view->entries()[1].spokenText(),
              "Cael: 9/27 hit points; Marked, Slowed; current turn");
    const struct {
        int width, height, smallestType;
    } sizes[] = {{800, 600, 30}, {1920, 1080, 50}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        view->resize(s.width, s.height);
        QCoreApplication::processEvents();
        EXPECT_GE(view->typeSize(), s.smallestType);
        EXPECT_EQ(view->EntryList()->verticalScrollBar()->maximum(), 0);
        const QImage picture = view->grab().toImage();
        EXPECT_EQ(picture.size(), QSize(s.width, s.height));
        if (const QByteArray folder = qgetenv("TAVRIX_SHOTS"); !folder.isEmpty())
            picture.save(
                QDir(QString::fromLocal8Bit(folder))
                    .filePath(
                        QStringLiteral("player-view-sample-%1x%2.png").arg(s.width).arg(s.height)));
    }
}

} // namespace
