// The turn order as the master's table, through the main window on a real party file: each
// character's numbers and effects, the initiative typed in place, an effect removed with Del and
// a power marked with Space, the delaying and the dead set apart, Act Now and Delay, the
// encounter's dialogs asked for, and the line on a party file that does not keep the encounter.
#include "actions/Dice.h"
#include "actions/EffectWords.h"
#include "forms/PlayerView.h"
#include "forms/TurnOrder.h"

#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "store/Error.h"
#include "store/History.h"
#include "tests/forms/MainWindowFixture.h"
#include "tests/support/RealMessageBoxes.h"
#include "ui/ModalDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = forms::TurnOrderRow::Kind;

// A fight of ten as it stands in the party file after a few turns: effects, a recharge power,
// death saves, one character delaying and one dead.
class TurnOrderTable : public testing_support::MainWindow {
protected:
    testing_support::PartyBuilder party() const override
    {
        // clang-format off
        return testing_support::PartyBuilder{}
            .pc("Aldric").hp(30, 40).initiative(3)
            .pc("Brynn").hp(31, 31).temp(5).initiative(17)
            .pc("Cale").hp(0, 25).initiative(12)
            .pc("Dara").hp(-8, 28).initiative(9)
            .pc("Eamon").hp(18, 30).initiative(14)
            .npc("Goblin.1").hp(8, 20).initiative(15)
            .npc("Goblin.2").hp(0, 20).initiative(15)
            .npc("Goblin.3").hp(20, 20).initiative(15)
            .npc("Hobgoblin").hp(45, 62).initiative(11)
            .npc("Ogre").hp(70, 90).temp(10).initiative(6);
        // clang-format on
    }
    void SetUp() override
    {
        MainWindow::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::int64_t id(const std::string& name) const
    {
        return std::stoll(file.scalar("SELECT ID FROM Table1 WHERE Name = '" + name + "'"));
    }
    std::string idText(const std::string& name) const { return std::to_string(id(name)); }
    // The fight written into the file as an earlier run left it, and read.
    void writeFight()
    {
        const std::string brynn = idText("Brynn");
        file.sql(
            "INSERT INTO EncounterEffect (ID, TargetID, Condition, SourceID, Duration) VALUES "
            "(1, " +
            idText("Goblin.1") + ", 'Dazed', " + brynn +
            ", 'end of next turn');"
            "INSERT INTO EncounterEffect (ID, TargetID, Condition, Duration, SaveBonus, "
            "FailedSaveCondition, FailedSaveText) VALUES (2, " +
            idText("Goblin.3") +
            ", 'Slowed', 'save ends', 2, 'Immobilized', '');"
            "INSERT INTO EncounterEffect (ID, TargetID, Condition, SourceID, Duration) VALUES "
            "(3, " +
            idText("Hobgoblin") + ", 'Marked', " + brynn +
            ", 'until removed');"
            "INSERT INTO EncounterEffect (ID, TargetID, OngoingAmount, OngoingType, Duration) "
            "VALUES (4, " +
            idText("Ogre") +
            ", 5, 'fire', 'save ends');"
            "INSERT INTO EncounterEffect (ID, TargetID, Text, Duration) VALUES (5, " +
            idText("Ogre") +
            ", '-2 to attack rolls', 'end of encounter');"
            "INSERT INTO EncounterEffect (ID, TargetID, OngoingAmount, OngoingType, Duration, "
            "SaveDue) VALUES (6, " +
            idText("Aldric") +
            ", 5, 'fire', 'save ends', 1);"
            "INSERT INTO EncounterRecharge (ID, CharacterID, Name, RechargeOn, Used) VALUES (1, " +
            idText("Hobgoblin") +
            ", 'Fire breath', 5, 1);"
            "INSERT INTO EncounterDeathSave (CharacterID, Failures, Dead, Due) VALUES (" +
            idText("Cale") + ", 2, 0, 0), (" + idText("Dara") +
            ", 3, 1, 0);"
            "INSERT INTO EncounterDelayed (CharacterID, Place) VALUES (" +
            idText("Eamon") + ", 1);");
        window->turnTracker().readEncounter();
    }
    forms::TurnOrder* openWindow()
    {
        window->TurnOrderClick();
        forms::TurnOrder* turns = window->turnOrder();
        if (turns) {
            turns->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(turns));
        }
        return turns;
    }
    // The names of the order's rows, and of the characters of a section.
    static std::vector<std::string> order(forms::TurnOrder* turns)
    {
        std::vector<std::string> out;
        QTreeWidget* tree = turns->OrderTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (kind(tree->topLevelItem(i)) != Kind::Section)
                out.push_back(tree->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    static std::vector<std::string> section(forms::TurnOrder* turns, const QString& title)
    {
        std::vector<std::string> out;
        QTreeWidget* tree = turns->OrderTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            if (kind(item) != Kind::Section || item->text(0) != title) continue;
            for (int c = 0; c < item->childCount(); ++c)
                out.push_back(item->child(c)->text(0).toStdString());
        }
        return out;
    }
    static Kind kind(const QTreeWidgetItem* item)
    {
        return static_cast<Kind>(item->data(0, forms::TurnOrder::KindRole).toInt());
    }
    // The words of the rows below a character's.
    std::vector<std::string> notes(forms::TurnOrder* turns, const std::string& name) const
    {
        std::vector<std::string> out;
        const QTreeWidgetItem* item = turns->itemOf(id(name));
        if (!item) return {"(no row)"};
        for (int i = 0; i < item->childCount(); ++i)
            out.push_back(item->child(i)->text(0).toStdString());
        return out;
    }
    QTreeWidgetItem* noteOf(forms::TurnOrder* turns, const std::string& name, Kind noteKind)
    {
        QTreeWidgetItem* item = turns->itemOf(id(name));
        for (int i = 0; item && i < item->childCount(); ++i)
            if (kind(item->child(i)) == noteKind) return item->child(i);
        ADD_FAILURE() << "no such row under " << name;
        return nullptr;
    }
    static QPushButton* button(forms::TurnOrder* turns, const char* name)
    {
        auto* b = turns->findChild<QPushButton*>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Keys pressed where the focus is in the window of `where`, made the active one first.
    static QWidget* focusIn(QWidget* where)
    {
        QWidget* target = where->window();
        target->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == target; }));
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == target ? focus : where;
    }
    // The item views' editors hand over what was typed a moment after Enter: that moment is
    // let pass.
    static void key(QWidget* where, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focusIn(where), k, modifiers);
        QApplication::processEvents();
    }
    // Each key to where the focus is then, as typing goes: the first opens an editor.
    static void typeKeys(QWidget* where, const char* text)
    {
        for (const QChar c : QString::fromUtf8(text))
            QTest::keyClicks(focusIn(where), QString(c));
    }
    void saveShot(QWidget* what, const char* name)
    {
        const QByteArray folder = qgetenv("TAVRIX_SHOTS");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(what->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name)));
        }
    }
};

TEST_F(TurnOrderTable, ShowsEachCharactersNumbersAndEffectsWithTheDelayingAndTheDeadApart)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    // Dara is dead and Eamon delays: both below the order, not in it. The goblins of one
    // batch stand apart until grouped.
    EXPECT_EQ(order(turns),
              (std::vector<std::string>{"Brynn", "Goblin.1", "Goblin.2 – down", "Goblin.3",
                                        "Cale – down", "Hobgoblin", "Ogre", "Aldric – save due"}));
    EXPECT_EQ(section(turns, "Delaying"), (std::vector<std::string>{"Eamon"}));
    EXPECT_EQ(section(turns, "Dead"), (std::vector<std::string>{"Dara – down"}));
    // Every character's numbers, NPCs' too: this is the master's window.
    const struct {
        const char* name;
        const char* initiative;
        const char* hitPoints;
        const char* temporary;
    } numbers[] = {{"Brynn", "17", "31/31", "5"},
                   {"Ogre", "6", "70/90", "10"},
                   {"Goblin.2", "15", "0/20", ""},
                   {"Dara", "9", "-8/28", ""},
                   {"Eamon", "14", "18/30", ""}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.name);
        const QTreeWidgetItem* item = turns->itemOf(id(n.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(forms::TurnOrder::InitiativeColumn), n.initiative);
        EXPECT_EQ(item->text(forms::TurnOrder::HitPointsColumn), n.hitPoints);
        EXPECT_EQ(item->text(forms::TurnOrder::TemporaryColumn), n.temporary);
    }
    // Each effect in words with what ends it, the death saves and the powers.
    EXPECT_EQ(notes(turns, "Goblin.1"),
              (std::vector<std::string>{"Dazed, until the end of Brynn's next turn"}));
    EXPECT_EQ(notes(turns, "Goblin.3"),
              (std::vector<std::string>{"Slowed (save ends, +2; first failed save: Immobilized)"}));
    EXPECT_EQ(notes(turns, "Ogre"), (std::vector<std::string>{"Ongoing 5 fire (save ends)",
                                                              "-2 to attack rolls, until the end "
                                                              "of the encounter"}));
    EXPECT_EQ(notes(turns, "Hobgoblin").size(), 2u);
    EXPECT_EQ(notes(turns, "Hobgoblin").back(), "Fire breath, recharge 5 (used)");
    EXPECT_EQ(notes(turns, "Cale"), (std::vector<std::string>{"2 death save failures"}));
    EXPECT_EQ(notes(turns, "Dara"), (std::vector<std::string>{"dead"}));
    EXPECT_EQ(notes(turns, "Aldric"),
              (std::vector<std::string>{"Ongoing 5 fire (save ends), save due"}));
    // Assistive technology reads a row whole: its name, numbers and effects.
    EXPECT_EQ(turns->itemOf(id("Ogre"))->data(0, Qt::AccessibleTextRole).toString(),
              "Ogre, initiative 6, hit points 70 of 90, 10 temporary hit points; Ongoing 5 fire "
              "(save ends); -2 to attack rolls, until the end of the encounter");
    EXPECT_EQ(turns->itemOf(id("Aldric"))->data(0, Qt::AccessibleTextRole).toString(),
              "Aldric, save due, initiative 3, hit points 30 of 40; Ongoing 5 fire (save ends), "
              "save due");
    // The file keeps the encounter: no line about keeping it.
    EXPECT_FALSE(turns->KeepLabel()->isVisible());

    // Grouped, the goblins are one row with a row per goblin below it.
    window->turnTracker().setGrouping(true);
    EXPECT_EQ(order(turns)[1], "Goblin ×3 – 1 of 3 down");
    EXPECT_EQ(turns->itemOf(id("Goblin.1"))->parent()->text(0), "Goblin ×3 – 1 of 3 down");
    EXPECT_EQ(notes(turns, "Goblin.1"),
              (std::vector<std::string>{"Dazed, until the end of Brynn's next turn"}));

    // The picture of the fight, at the window's size and at its least.
    turns->resize(620, 640);
    saveShot(turns, "turn-order-fight.png");
    turns->resize(turns->minimumSizeHint());
    for (QAbstractButton* b : turns->findChildren<QAbstractButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_GE(b->width(), b->sizeHint().width()); // no caption cut
    }
    saveShot(turns, "turn-order-fight-least.png");
}

// The tree takes the first row's height for every row (a long fight's turn would otherwise
// measure each row it lays out or paints): that holds only while each kind of row, measured on
// its own, is as high as the first, the bold ones (the current turn, the sections) included.
TEST_F(TurnOrderTable, EveryKindOfRowIsAsHighAsTheFirst)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    window->turnTracker().setGrouping(true);
    QTest::mouseClick(turns->NextButton(), Qt::LeftButton);
    QTreeWidget* tree = turns->OrderTree();
    ASSERT_TRUE(tree->uniformRowHeights());
    const QScopeGuard uniform([tree] { tree->setUniformRowHeights(true); });
    tree->setUniformRowHeights(false);
    const int first = tree->visualItemRect(tree->topLevelItem(0)).height();
    EXPECT_GT(first, 0);
    std::vector<Kind> kinds;
    bool currentShown = false;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        SCOPED_TRACE(item->text(0).toStdString());
        EXPECT_EQ(tree->visualItemRect(item).height(), first);
        kinds.push_back(kind(item));
        currentShown = currentShown || (item->font(0).bold() && kind(item) != Kind::Section);
    }
    // The fight shows every kind of row and the current turn in bold, so that each was measured.
    for (const Kind k :
         {Kind::Character, Kind::Batch, Kind::Section, Kind::Note, Kind::Effect, Kind::Power})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end());
    EXPECT_TRUE(currentShown);
}

// After each step the turn order and the player view show what windows opened afresh on the
// same fight show: a step tells which characters it touched, and the windows look again only at
// those (and at every record and name); a record changed outside any step, an undo and a redo
// tell nothing and are followed whole.
TEST_F(TurnOrderTable, EveryStepLeavesWhatAFreshWindowShows)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    window->PlayerViewClick();
    forms::PlayerView* view = window->playerView();
    ASSERT_NE(view, nullptr);
    forms::TurnTracker& tracker = window->turnTracker();
    tracker.setDice(actions::seededDice(11));
    // A player's saves due are put off, as Esc in their dialog does.
    ui::installModalRunner([](QDialog& d) {
        d.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    const auto restore = qScopeGuard([] { ui::installModalRunner({}); });
    const auto rows = [](QTreeWidget* tree) {
        std::vector<std::string> out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QTreeWidgetItem* item = *it;
            std::string row = std::to_string(static_cast<int>(kind(item))) + "|" +
                              std::to_string(item->childCount());
            for (int column = 0; column < tree->columnCount(); ++column)
                row += "|" + item->text(column).toStdString() + "|" +
                       item->data(column, Qt::AccessibleTextRole).toString().toStdString() +
                       (item->font(column).bold() ? "|bold" : "") +
                       (item->background(column).style() != Qt::NoBrush ? "|down" : "");
            out.push_back(row);
        }
        return out;
    };
    const auto effect = [&](const char* target, actions::Duration duration,
                            std::optional<actions::Condition> condition, int ongoing) {
        actions::Effect e;
        e.target = id(target);
        e.condition = condition;
        e.duration = duration;
        if (ongoing) e.ongoing = actions::OngoingDamage{ongoing, "fire"};
        if (!condition && !ongoing) e.text = "grants combat advantage";
        return e;
    };
    const struct {
        const char* step;
        std::function<void()> take;
    } steps[] = {
        {"a turn", [&] { tracker.nextTurn(); }},
        {"an effect added",
         [&] {
             tracker.addEffect(
                 effect("Ogre", actions::Duration::StartOfNextTurn, actions::Condition::Dazed, 0));
         }},
        {"ongoing damage added",
         [&] { tracker.addEffect(effect("Goblin.1", actions::Duration::SaveEnds, {}, 9)); }},
        {"a turn", [&] { tracker.nextTurn(); }},
        {"a turn", [&] { tracker.nextTurn(); }},
        {"an effect removed",
         [&] { tracker.removeEffect(tracker.encounter().effects.front().id); }},
        {"damage typed in the main window",
         [&] {
             selectRow(0);
             type("Edit1", "7");
             click("Button5");
         }},
        {"a turn", [&] { tracker.nextTurn(); }},
        {"a delay", [&] { tracker.delayTurn(); }},
        {"a turn", [&] { tracker.nextTurn(); }},
        {"an initiative typed", [&] { tracker.setInitiative(id("Aldric"), 16); }},
        {"a power used and recharged",
         [&] {
             const std::int64_t power = tracker.encounter().rechargePowers.front().id;
             tracker.setRechargePowerUsed(power, false);
         }},
        {"Act Now", [&] { tracker.actNow(id("Eamon")); }},
        {"an undo", [&] { window->UndoClick(); }},
        {"a redo", [&] { window->RedoClick(); }},
        {"three turns",
         [&] {
             for (int i = 0; i < 3; ++i)
                 tracker.nextTurn();
         }},
        {"a turn back", [&] { tracker.previousTurn(); }},
        {"the fallen cleared", [&] { tracker.clearFallenNpcs(); }},
        {"a turn", [&] { tracker.nextTurn(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.take();
        forms::TurnOrder fresh(window->roster(), tracker, nullptr);
        EXPECT_EQ(rows(turns->OrderTree()), rows(fresh.OrderTree()));
        forms::PlayerView freshView(window->roster(), tracker, nullptr);
        freshView.show();
        EXPECT_EQ(view->entries(), freshView.entries());
    }
}

// The changes of one record (damage, a heal) rewrite its row alone; the others stay the items
// they were.
TEST_F(TurnOrderTable, DamageRewritesTheRowOfItsCharacter)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    const QTreeWidgetItem* ogre = turns->itemOf(id("Ogre"));
    const QTreeWidgetItem* brynn = turns->itemOf(id("Brynn"));
    for (int recNo = 0; recNo < window->ADOTable1.recordCount(); ++recNo) {
        selectRow(recNo);
        if (window->ADOTable1.fieldByName("Name").value().toString() == "Ogre") break;
    }
    type("Edit1", "15");
    click("Button5");
    EXPECT_EQ(row("CurHP", "Ogre"), "65"); // 10 temporary first
    EXPECT_EQ(turns->itemOf(id("Ogre")), ogre);
    EXPECT_EQ(ogre->text(forms::TurnOrder::HitPointsColumn), "65/90");
    EXPECT_EQ(ogre->text(forms::TurnOrder::TemporaryColumn), "");
    EXPECT_EQ(turns->itemOf(id("Brynn")), brynn);
}

// The window keeps the rows of turns whose characters and effects are as they were: a source
// renamed through Edit Char still rewrites the words of its effects on the others' rows, and a
// turn moved on marks the new current row alone. Every character with rows below it stays
// open; an effect's words take the name column, whole on the pointer.
TEST_F(TurnOrderTable, ARenamedSourceRewritesTheEffectsItNamesOnOtherRows)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    QTreeWidget* tree = turns->OrderTree();
    for (const char* name : {"Goblin.1", "Ogre", "Hobgoblin"}) {
        SCOPED_TRACE(name);
        QTreeWidgetItem* item = turns->itemOf(id(name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isExpanded());
        // No row spans the table: a span is a persistent index the tree updates at every row
        // added or removed, and a fight bears thousands of effects.
        EXPECT_FALSE(item->isFirstColumnSpanned());
        for (int i = 0; i < item->childCount(); ++i) {
            const QTreeWidgetItem* words = item->child(i);
            EXPECT_FALSE(words->isFirstColumnSpanned());
            EXPECT_EQ(words->toolTip(forms::TurnOrder::NameColumn),
                      words->text(forms::TurnOrder::NameColumn));
        }
    }

    for (int recNo = 0; recNo < window->ADOTable1.recordCount(); ++recNo) {
        selectRow(recNo);
        if (window->ADOTable1.fieldByName("Name").value().toString() == "Brynn") break;
    }
    ui::installModalRunner([](QDialog& d) {
        d.show();
        typeIn(d, "Edit1", "Bryn");
        press(d, "Button1");
        return d.result();
    });
    const auto restore = qScopeGuard([] { ui::installModalRunner({}); });
    click("Button3");
    ASSERT_EQ(row("Initiative", "Bryn"), "17");
    EXPECT_EQ(notes(turns, "Goblin.1"),
              (std::vector<std::string>{"Dazed, until the end of Bryn's next turn"}));
    const std::string marked = notes(turns, "Hobgoblin").front();
    EXPECT_NE(marked.find("Bryn"), std::string::npos) << marked;
    EXPECT_EQ(marked.find("Brynn"), std::string::npos) << marked;
    EXPECT_EQ(turns->itemOf(id("Goblin.1"))->data(0, Qt::AccessibleTextRole).toString(),
              "Goblin.1, initiative 15, hit points 8 of 20; Dazed, until the end of Bryn's next "
              "turn");

    // Next Turn marks the new current row alone, in words and in bold, and chooses it. A
    // player's saves asked for are put off.
    ui::installModalRunner([](QDialog& d) {
        d.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        QTest::mouseClick(turns->NextButton(), Qt::LeftButton);
        const QTreeWidgetItem* current = turns->itemOf(window->turnTracker().currentTurn()->ids[0]);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(tree->currentItem(), current);
        int marked = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            if (kind(item) == Kind::Section) continue;
            const bool isCurrent = item == current;
            marked += item->text(0).startsWith(QStringLiteral("\u25BA ")) ? 1 : 0;
            EXPECT_EQ(item->font(0).bold(), isCurrent) << item->text(0).toStdString();
            EXPECT_EQ(item->data(0, Qt::AccessibleTextRole).toString().contains("current turn"),
                      isCurrent);
        }
        EXPECT_EQ(marked, 1);
    }
}

// An effect that changes and keeps its place (a failed save turns Slowed into what follows it;
// another program changes its text) rewrites its row: every row's words stay those of the
// encounter.
TEST_F(TurnOrderTable, AnEffectChangedInPlaceRewritesItsRow)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    forms::TurnTracker& tracker = window->turnTracker();
    tracker.setDice([](int) { return 1; }); // every save the program rolls fails
    ui::installModalRunner([](QDialog& d) {
        d.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    const auto restore = qScopeGuard([] { ui::installModalRunner({}); });
    const std::vector<std::string> slowed = notes(turns, "Goblin.3");
    for (int turn = 0; turn < 10 && notes(turns, "Goblin.3") == slowed; ++turn)
        QTest::mouseClick(turns->NextButton(), Qt::LeftButton);
    EXPECT_NE(notes(turns, "Goblin.3"), slowed);
    file.sql("UPDATE EncounterEffect SET Text = '-3 to attack rolls' WHERE ID = 5");
    tracker.readEncounter();
    EXPECT_EQ(notes(turns, "Ogre").back(), "-3 to attack rolls, until the end of the encounter");
    for (const char* name : {"Goblin.1", "Goblin.3", "Hobgoblin", "Ogre", "Aldric"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(notes(turns, name),
                  actions::turnOrderNotes(tracker.encounter(), id(name), tracker.characters()));
    }
}

// Typed over a character's initiative, a number and Enter write it and the order follows; what
// is no number is refused with a message, and nothing is written.
TEST_F(TurnOrderTable, AnInitiativeTypedInPlaceIsWrittenAndTheOrderFollows)
{
    forms::TurnOrder* turns = openWindow();
    QTreeWidget* tree = turns->OrderTree();
    tree->setFocus();
    tree->setCurrentItem(turns->itemOf(id("Aldric")));
    typeKeys(tree, "16");
    key(tree, Qt::Key_Return);
    ASSERT_TRUE(boxes.texts().empty()) << boxes.texts().front().toStdString();
    EXPECT_EQ(row("Initiative", "Aldric"), "16");
    EXPECT_EQ(order(turns)[1], "Aldric");
    EXPECT_EQ(turns->itemOf(id("Aldric"))->text(forms::TurnOrder::InitiativeColumn), "16");
    ASSERT_NE(window->party.history.nextUndo(), nullptr);
    EXPECT_EQ(window->party.history.nextUndo()->text.substr(0, 10), "Initiative");
    // Still chosen where it went, the master types on.
    EXPECT_EQ(tree->currentItem(), turns->itemOf(id("Aldric")));

    const std::string before = file.contents();
    const auto steps = window->party.history.steps().size();
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {{"1x", "'1x' is no initiative: type a whole number, as 14 or -1"},
                   {"99999999999", "'99999999999' is no initiative: type a whole number, as 14 "
                                   "or -1"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        boxes.shown.clear();
        tree->setFocus();
        tree->setCurrentItem(turns->itemOf(id("Aldric")));
        typeKeys(tree, r.typed);
        key(tree, Qt::Key_Return);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0].toStdString(), std::string(r.message) + ".");
    }
    EXPECT_EQ(file.contents(), before);
    EXPECT_EQ(window->party.history.steps().size(), steps);
    EXPECT_EQ(turns->itemOf(id("Aldric"))->text(forms::TurnOrder::InitiativeColumn), "16");
    // Once with the real box, which takes the focus and gives it back to the table.
    {
        testing_support::RealMessageBoxes real;
        tree->setFocus();
        typeKeys(tree, "-");
        key(tree, Qt::Key_Return);
        ASSERT_EQ(real.shown.size(), 1u);
        EXPECT_TRUE(real.shown[0].hadFocus);
    }
    EXPECT_EQ(row("Initiative", "Aldric"), "16");
    // Esc leaves the editor without writing, and does not close the window.
    tree->setFocus();
    typeKeys(tree, "2");
    key(tree, Qt::Key_Escape);
    EXPECT_EQ(row("Initiative", "Aldric"), "16");
    EXPECT_TRUE(turns->isVisible());
}

// Del on an effect removes it, and on a power the power; Space marks a power used or ready.
TEST_F(TurnOrderTable, DelRemovesAnEffectAndSpaceMarksAPower)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    QTreeWidget* tree = turns->OrderTree();
    tree->setFocus();
    QTreeWidgetItem* fire = noteOf(turns, "Ogre", Kind::Effect);
    ASSERT_NE(fire, nullptr);
    tree->setCurrentItem(fire);
    key(tree, Qt::Key_Delete);
    EXPECT_EQ(notes(turns, "Ogre"), (std::vector<std::string>{"-2 to attack rolls, until the end "
                                                              "of the encounter"}));
    EXPECT_EQ(file.scalar("SELECT count(*) FROM EncounterEffect WHERE ID = 4"), "0");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM EncounterEffect"), "5");
    // Del on a character's row deletes nothing.
    tree->setCurrentItem(turns->itemOf(id("Ogre")));
    key(tree, Qt::Key_Delete);
    EXPECT_EQ(file.scalar("SELECT count(*) FROM EncounterEffect"), "5");
    EXPECT_EQ(row("Name", "Ogre"), "Ogre");

    QTreeWidgetItem* breath = noteOf(turns, "Hobgoblin", Kind::Power);
    ASSERT_NE(breath, nullptr);
    tree->setCurrentItem(breath);
    key(tree, Qt::Key_Space);
    EXPECT_EQ(notes(turns, "Hobgoblin").back(), "Fire breath, recharge 5");
    EXPECT_EQ(file.scalar("SELECT Used FROM EncounterRecharge WHERE ID = 1"), "0");
    key(tree, Qt::Key_Space);
    EXPECT_EQ(notes(turns, "Hobgoblin").back(), "Fire breath, recharge 5 (used)");
    key(tree, Qt::Key_Delete);
    EXPECT_EQ(notes(turns, "Hobgoblin").size(), 1u);
    EXPECT_EQ(file.scalar("SELECT count(*) FROM EncounterRecharge"), "0");
}

// Delay takes the current character out of the order; Act Now brings the one chosen back.
TEST_F(TurnOrderTable, DelayAndActNow)
{
    forms::TurnOrder* turns = openWindow();
    EXPECT_FALSE(button(turns, "DelayButton")->isEnabled()); // no turn taken yet
    QTest::mouseClick(turns->NextButton(), Qt::LeftButton);  // Brynn
    QTest::mouseClick(turns->NextButton(), Qt::LeftButton);  // Goblin.1
    ASSERT_EQ(window->turnTracker().currentTurn()->name, "Goblin.1");
    QTest::mouseClick(button(turns, "DelayButton"), Qt::LeftButton);
    EXPECT_EQ(section(turns, "Delaying"), (std::vector<std::string>{"Goblin.1"}));
    const std::vector<std::string> left = order(turns);
    EXPECT_EQ(std::count(left.begin(), left.end(), "Goblin.1"), 0);
    EXPECT_FALSE(button(turns, "ActNowButton")->isEnabled());
    // Between two goblins of one Initiative no Initiative can put it: the rules refuse, and
    // nothing changes.
    EXPECT_THROW(window->turnTracker().actNow(id("Goblin.1")), store::Error);
    EXPECT_EQ(section(turns, "Delaying"), (std::vector<std::string>{"Goblin.1"}));
    QTest::mouseClick(turns->NextButton(), Qt::LeftButton); // Goblin.3, before Eamon's 14
    ASSERT_EQ(window->turnTracker().currentTurn()->name, "Goblin.3");
    turns->OrderTree()->setCurrentItem(turns->itemOf(id("Goblin.1")));
    EXPECT_TRUE(button(turns, "ActNowButton")->isEnabled());
    QTest::mouseClick(button(turns, "ActNowButton"), Qt::LeftButton);
    EXPECT_TRUE(section(turns, "Delaying").empty());
    EXPECT_EQ(window->turnTracker().currentTurn()->name, "Goblin.1");
    const double initiative = std::stod(row("Initiative", "Goblin.1"));
    EXPECT_GT(initiative, 14); // just above Eamon, who comes next
    EXPECT_LT(initiative, 15);
    EXPECT_EQ(turns->OrderTree()->currentItem()->text(0).toStdString().substr(0, 3), "►");
}

// The encounter's dialogs belong to the main window: the turn order asks for them, with the
// character chosen in it (or whose turn it is) for a new effect.
TEST_F(TurnOrderTable, TheButtonsAskForTheEncountersDialogs)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    QSignalSpy effect(turns, &forms::TurnOrder::addEffectRequested);
    QSignalSpy roll(turns, &forms::TurnOrder::rollInitiativeRequested);
    QSignalSpy saves(turns, &forms::TurnOrder::answerSavesRequested);
    QSignalSpy fallen(turns, &forms::TurnOrder::clearFallenNpcsRequested);
    // The main window answers each with its dialog, which the master here cancels.
    QStringList dialogs;
    ui::installModalRunner([&](QDialog& dialog) {
        dialogs << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    const auto restore = qScopeGuard([] { ui::installModalRunner({}); });
    // Before a turn is taken and with nothing chosen, there is no one to add an effect on.
    EXPECT_FALSE(button(turns, "AddEffectButton")->isEnabled());
    QTest::mouseClick(turns->NextButton(), Qt::LeftButton); // Brynn
    QTest::mouseClick(button(turns, "AddEffectButton"), Qt::LeftButton);
    turns->OrderTree()->setCurrentItem(noteOf(turns, "Ogre", Kind::Effect));
    QTest::mouseClick(button(turns, "AddEffectButton"), Qt::LeftButton);
    ASSERT_EQ(effect.count(), 2);
    EXPECT_EQ(effect[0][0].value<std::int64_t>(), id("Brynn"));
    EXPECT_EQ(effect[1][0].value<std::int64_t>(), id("Ogre"));
    EXPECT_TRUE(button(turns, "ClearFallenNpcsButton")->isEnabled()); // Goblin.2 at 0
    // Each by keyboard: the focused button and Enter.
    for (const char* name :
         {"RollInitiativeButton", "AnswerSavesButton", "ClearFallenNpcsButton"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(button(turns, name)->isEnabled()); // Aldric's save waits; Goblin.2 is at 0
        button(turns, name)->setFocus();
        key(turns, Qt::Key_Return);
    }
    EXPECT_EQ(roll.count(), 1);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(fallen.count(), 1);
    EXPECT_EQ(dialogs,
              (QStringList{"Add Effect", "Add Effect", "Roll Initiative", "Saving Throws"}));
    // The buttons tell assistive technology their captions.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button(turns, "AnswerSavesButton"))
                  ->text(QAccessible::Name),
              "Answer Saves...");
}

// What a turn's start did is shown in the window until the next one.
TEST_F(TurnOrderTable, TheLastTurnsStartIsShownInALine)
{
    writeFight();
    forms::TurnOrder* turns = openWindow();
    EXPECT_FALSE(turns->HappenedLabel()->isVisible());
    for (int i = 0; i < 10 && !(window->turnTracker().currentTurn() &&
                                window->turnTracker().currentTurn()->name == "Ogre");
         ++i)
        QTest::mouseClick(turns->NextButton(), Qt::LeftButton);
    EXPECT_TRUE(turns->HappenedLabel()->isVisible());
    EXPECT_TRUE(turns->HappenedLabel()->text().startsWith("Start of Ogre's turn: 5 fire damage"))
        << turns->HappenedLabel()->text().toStdString();
    EXPECT_EQ(turns->itemOf(id("Ogre"))->text(forms::TurnOrder::TemporaryColumn), "5");
}

// On a party file made before the encounter was kept, one line tells how to keep it, whole at
// the window's least size.
class OlderPartyFileTurnOrder : public TurnOrderTable {
protected:
    void SetUp() override
    {
        older.emplace(testing_support::olderVersion);
        party().writeTo(*older);
        window = std::make_unique<TForm1>(
            nullptr, QString::fromStdString((older->folder() / "Tavrix").string()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::optional<testing_support::PartyFile> older;
};

TEST_F(OlderPartyFileTurnOrder, OneLineTellsHowToKeepTheEncounter)
{
    forms::TurnOrder* turns = openWindow();
    ASSERT_TRUE(turns->KeepLabel()->isVisible());
    EXPECT_EQ(turns->KeepLabel()->text(),
              "This party file does not keep the encounter between runs: start Tavrix with the "
              "tavrix launcher, or run tavrix-newdb --upgrade FILE, to keep it.");
    turns->resize(turns->minimumSizeHint());
    QLabel* line = turns->KeepLabel();
    EXPECT_GE(line->height(), line->heightForWidth(line->width())); // not cut
}

// On such a file each turn step keeps the encounter before and after it in memory for its undo:
// the history's budget counts what they hold, as it counts the file's changes.
TEST_F(OlderPartyFileTurnOrder, ATurnsEncounterKeptForItsUndoCountsInTheHistorysBudget)
{
    forms::TurnTracker& tracker = window->turnTracker();
    const std::int64_t aldric =
        std::stoll(older->scalar("SELECT ID FROM Table1 WHERE Name = 'Aldric'"));
    const std::string text(200, 'x');
    for (int i = 0; i < 50; ++i) {
        actions::Effect effect;
        effect.target = aldric;
        effect.text = text;
        effect.duration = actions::Duration::UntilRemoved;
        tracker.addEffect(effect);
    }
    window->NextTurnClick();
    const store::Step& turn = window->party.history.steps().back();
    ASSERT_EQ(turn.name, "Next Turn");
    // Two copies of fifty effects, each with its text.
    EXPECT_GE(turn.bytes, 2 * 50 * (sizeof(actions::Effect) + text.size()));
}

} // namespace
