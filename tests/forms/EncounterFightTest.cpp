// A fight run through the main window on a party file that keeps the encounter: turns that
// deal ongoing damage and end effects, a player's saves asked by keyboard, death saves, the
// fallen cleared; each a step undone and redone whole, and the fight found again where it
// stood after the window closed.
#include "actions/Dice.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "store/History.h"
#include "tests/forms/MainWindowFixture.h"
#include "ui/ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

using actions::Condition;
using actions::Duration;

class EncounterFight : public testing_support::MainWindow {
protected:
    testing_support::PartyBuilder party() const override
    {
        // clang-format off
        return testing_support::PartyBuilder{}
            .pc("Aria").hp(30, 30).initiative(20)
            .pc("Brynn").hp(0, 24).initiative(15)
            .npc("Goblin.1").hp(20, 20).initiative(10)
            .npc("Goblin.2").hp(0, 20).initiative(5)
            .item("Goblin.2", "Dagger", 1)
            .item("Aria", "Rope", 10);
        // clang-format on
    }
    void SetUp() override
    {
        MainWindow::SetUp();
        settle();
        tracker().setDice(actions::seededDice(11));
    }
    void TearDown() override { ui::installModalRunner({}); }

    forms::TurnTracker& tracker() { return window->turnTracker(); }
    // The window's first events done: the encounter read, a step's queued dialogs shown.
    static void settle() { QCoreApplication::processEvents(); }

    actions::Effect effect(const std::string& target, std::optional<Condition> condition,
                           Duration duration, std::optional<std::string> source = std::nullopt)
    {
        actions::Effect e;
        e.target = idOf(target);
        e.condition = condition;
        e.duration = duration;
        if (source) e.source = idOf(*source);
        return e;
    }
    std::string current() const
    {
        const actions::Turn* turn = window->turnTracker().currentTurn();
        return turn ? turn->name : std::string();
    }
    void nextTurn()
    {
        window->NextTurnClick();
        settle();
    }
    std::string lastLine() const { return window->party.history.nextUndo()->text; }
    void undo()
    {
        window->UndoClick();
        settle();
    }
    void redo()
    {
        window->RedoClick();
        settle();
    }

    // Answers every saving-throw dialog the window opens with these keys, typed where the
    // focus is, as the master types them; a dialog the keys leave open is put off.
    void answerDialogsWith(std::function<void()> keys)
    {
        ui::installModalRunner([this, keys](QDialog& dialog) {
            dialogs << dialog.windowTitle();
            dialog.show();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // The dialog puts the focus on its first result: the keys go there.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return dialog.isAncestorOf(QApplication::focusWidget()); }));
            keys();
            return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
        });
    }
    static void typed(const QString& text)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static void press(Qt::Key key)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
    }

    QStringList dialogs;
};

// The start of a turn deals the ongoing damage by the Damage edit's rule and its end ends what
// lasted until then, unticking the box the effect had ticked; undone, all of it comes back,
// and redone, it happens again as it did.
TEST_F(EncounterFight, ATurnThatDidEverythingIsUndoneAndRedoneWhole)
{
    tracker().addEffect(effect("Goblin.1", Condition::Dazed, Duration::EndOfNextTurn, "Aria"));
    actions::Effect fire = effect("Goblin.1", std::nullopt, Duration::SaveEnds);
    fire.ongoing = actions::OngoingDamage{5, "fire"};
    tracker().addEffect(fire);
    EXPECT_EQ(row("Dazed", "Goblin.1"), "1");
    EXPECT_EQ(tracker().encounter().effects.size(), 2u);

    nextTurn();                                       // Aria
    answerDialogsWith([] { press(Qt::Key_Escape); }); // Brynn's death save is put off
    nextTurn();                                       // the end of Aria's turn: Dazed ends
    EXPECT_EQ(current(), "Brynn");
    EXPECT_EQ(row("Dazed", "Goblin.1"), "0");
    EXPECT_NE(lastLine().find("Dazed on Goblin.1 ends"), std::string::npos) << lastLine();

    nextTurn(); // Goblin.1 takes 5 fire damage
    EXPECT_EQ(current(), "Goblin.1");
    EXPECT_EQ(row("CurHP", "Goblin.1"), "15");
    EXPECT_NE(lastLine().find("Start of Goblin.1's turn: 5 fire damage (20 → 15)"),
              std::string::npos)
        << lastLine();
    const actions::Encounter afterTurn = tracker().encounter();

    undo();
    EXPECT_EQ(current(), "Brynn");
    EXPECT_EQ(row("CurHP", "Goblin.1"), "20");
    undo(); // the end of Aria's turn
    EXPECT_EQ(current(), "Aria");
    EXPECT_EQ(row("Dazed", "Goblin.1"), "1");
    EXPECT_EQ(tracker().encounter().effects.size(), 2u);
    redo();
    redo();
    EXPECT_EQ(current(), "Goblin.1");
    EXPECT_EQ(row("CurHP", "Goblin.1"), "15");
    EXPECT_EQ(row("Dazed", "Goblin.1"), "0");
    EXPECT_EQ(tracker().encounter(), afterTurn);
}

// Closed and opened again, the program finds the fight where it stood: the round, whose turn
// it is, every effect and what is due.
TEST_F(EncounterFight, TheFightIsFoundWhereItStoodAfterTheWindowClosed)
{
    answerDialogsWith([] { press(Qt::Key_Escape); });
    actions::Effect slowed = effect("Aria", Condition::Slowed, Duration::SaveEnds);
    slowed.saveBonus = 2;
    tracker().addEffect(slowed);
    for (int turn = 0; turn < 6; ++turn) // into round 2, Brynn's
        nextTurn();
    ASSERT_EQ(current(), "Brynn");
    ASSERT_EQ(tracker().round(), 2);
    const actions::Encounter before = tracker().encounter();
    ASSERT_FALSE(tracker().dueSaves().empty()); // Aria's save, put off

    start();
    settle();
    EXPECT_EQ(tracker().round(), 2);
    EXPECT_EQ(current(), "Brynn");
    EXPECT_EQ(tracker().encounter(), before);
    EXPECT_EQ(row("Slowed", "Aria"), "1");
    // And the next turn goes on from there.
    nextTurn();
    EXPECT_EQ(current(), "Goblin.1");
}

// Counts the paints a window receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The fight kept in the file is read just after the window is first painted, so that a long
// one does not hold the window back; a window never shown reads it at once, and a window that
// shows the encounter, opened before that, reads it first.
TEST_F(EncounterFight, TheKeptFightIsReadOnceTheWindowIsPaintedOrNeeded)
{
    answerDialogsWith([] { press(Qt::Key_Escape); }); // the saves the turns make due, put off
    for (int turn = 0; turn < 5; ++turn) // into round 2
        nextTurn();
    ASSERT_EQ(tracker().round(), 2);
    window.reset();
    const QString executable = QString::fromStdString((file.folder() / "Tavrix").string());
    const auto settled = [](TForm1& w) {
        for (int i = 0; i < 50 && !w.turnTracker().encounterRead(); ++i)
            QTest::qWait(10);
        return w.turnTracker().encounterRead();
    };
    {
        TForm1 shown(nullptr, executable);
        PaintCounter counter;
        shown.installEventFilter(&counter);
        int paintsWhenRead = -1;
        QObject::connect(&shown.turnTracker(), &forms::TurnTracker::changed, [&] {
            if (paintsWhenRead < 0 && shown.turnTracker().encounterRead())
                paintsWhenRead = counter.paints;
        });
        shown.show();
        ASSERT_TRUE(settled(shown));
        EXPECT_GT(paintsWhenRead, 0) << "read before the window was painted";
        EXPECT_EQ(shown.turnTracker().round(), 2);
    }
    {
        TForm1 hidden(nullptr, executable);
        ASSERT_TRUE(settled(hidden));
        EXPECT_EQ(hidden.turnTracker().round(), 2);
    }
    {
        TForm1 opened(nullptr, executable);
        opened.show();
        opened.TurnOrderClick(); // before the window had a chance to paint
        EXPECT_TRUE(opened.turnTracker().encounterRead());
        EXPECT_EQ(opened.turnTracker().round(), 2);
    }
}

// A player's saves are asked in a dialog driven by the keyboard alone: Esc puts them off, and
// Answer Saves asks again; a number and Enter answers each.
TEST_F(EncounterFight, APlayersSavesAreAskedByKeyboardAndEscPutsThemOff)
{
    tracker().addEffect(effect("Aria", Condition::Slowed, Duration::SaveEnds));
    tracker().addEffect(effect("Aria", Condition::Prone, Duration::SaveEnds));
    answerDialogsWith([] { press(Qt::Key_Escape); });
    nextTurn(); // Aria
    nextTurn(); // the end of Aria's turn: two saves due
    EXPECT_EQ(dialogs, QStringList{"Saving Throws"});
    ASSERT_EQ(tracker().dueSaves().size(), 1u);
    EXPECT_EQ(tracker().dueSaves()[0].effects.size(), 2u);
    EXPECT_EQ(row("Slowed", "Aria"), "1");

    answerDialogsWith([] {
        typed("14"); // Slowed: saved
        press(Qt::Key_Return);
        typed("3"); // Prone: failed
        press(Qt::Key_Return);
    });
    window->AnswerSavesClick();
    EXPECT_TRUE(tracker().dueSaves().empty());
    EXPECT_EQ(row("Slowed", "Aria"), "0");
    EXPECT_EQ(row("Prone", "Aria"), "1");
    EXPECT_NE(lastLine().find("Aria's save against Slowed: 14"), std::string::npos) << lastLine();
    EXPECT_EQ(window->party.history.nextUndo()->name, "Saving Throws");
    undo();
    EXPECT_EQ(row("Slowed", "Aria"), "1");
    EXPECT_EQ(tracker().dueSaves().size(), 1u);
}

// A player character at 0 hit points rolls a death saving throw at the end of its turns: under
// 10 a failure, the third makes it dead; a 20 spends a healing surge and ends dying.
TEST_F(EncounterFight, DeathSavesCountFailuresToDeathAndA20SpendsASurge)
{
    const std::int64_t brynn = idOf("Brynn");
    const struct {
        const char* die;
        int failures;
        bool dead;
    } rounds[] = {{"9", 1, false}, {"2", 2, false}, {"1", 3, true}};
    nextTurn(); // Aria
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.die);
        answerDialogsWith([die = QString::fromLatin1(r.die)] {
            typed(die);
            press(Qt::Key_Return);
        });
        while (current() != "Brynn")
            nextTurn();
        nextTurn(); // the end of Brynn's turn
        EXPECT_EQ(tracker().encounter().deathSaveFailures(brynn), r.failures);
        EXPECT_EQ(tracker().encounter().isDead(brynn), r.dead);
    }

    // Another fight, another player character: a 20.
    file.sql("UPDATE Table1 SET CurHP = -3, HealingSurgesUsed = 0 WHERE Name = 'Aria'");
    window->ReloadClick();
    answerDialogsWith([] {
        typed("20");
        press(Qt::Key_Return);
    });
    while (current() != "Aria")
        nextTurn();
    nextTurn();                           // the end of Aria's turn
    EXPECT_EQ(row("CurHP", "Aria"), "7"); // from 0, a quarter of 30
    EXPECT_EQ(row("HealingSurgesUsed", "Aria"), "1");
    EXPECT_EQ(row("Dying", "Aria"), "0");
    EXPECT_EQ(tracker().encounter().deathSaveFailures(idOf("Aria")), 0);
}

// Clear Fallen NPCs asks once, naming how many, and deletes them with their items as one step;
// an effect one of them was the source of ends with it.
TEST_F(EncounterFight, ClearFallenNpcsDeletesThemWithTheirItemsAsOneStep)
{
    tracker().addEffect(effect("Aria", Condition::Marked, Duration::UntilRemoved, "Goblin.2"));
    EXPECT_EQ(row("Marked", "Aria"), "1");
    window->ClearFallenNpcsClick();
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts().back(), "Delete the 1 NPC at 0 hit points or below, with its items?");
    EXPECT_EQ(row("Name", "Goblin.2"), "");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Inventory WHERE Name = 'Goblin.2'"), "0");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Inventory WHERE Name = 'Aria'"), "1");
    EXPECT_EQ(row("Marked", "Aria"), "0");
    EXPECT_TRUE(tracker().encounter().effects.empty());
    EXPECT_EQ(window->party.history.nextUndo()->name, "Clear Fallen NPCs");

    undo();
    EXPECT_EQ(row("Name", "Goblin.2"), "Goblin.2");
    EXPECT_EQ(file.scalar("SELECT count(*) FROM Inventory WHERE Name = 'Goblin.2'"), "1");
    EXPECT_EQ(row("Marked", "Aria"), "1");
    EXPECT_EQ(tracker().encounter().effects.size(), 1u);

    // Cancelled, nothing is deleted and no step is made.
    boxes.answers.push_back(ui::mrCancel);
    const std::size_t steps = window->party.history.steps().size();
    window->ClearFallenNpcsClick();
    EXPECT_EQ(row("Name", "Goblin.2"), "Goblin.2");
    EXPECT_EQ(window->party.history.steps().size(), steps);
}

// A character deleted takes its effects with it, and what it was the source of ends: in the
// step of the delete.
TEST_F(EncounterFight, DeletingACharacterEndsWhatItCausedInTheSameStep)
{
    tracker().addEffect(effect("Aria", Condition::Marked, Duration::UntilRemoved, "Goblin.1"));
    tracker().addEffect(effect("Goblin.1", Condition::Prone, Duration::SaveEnds));
    selectRow(2); // Goblin.1
    ASSERT_EQ(row("Name", "Goblin.1"), "Goblin.1");
    window->command("DeleteCharacter")->trigger();
    EXPECT_EQ(row("Name", "Goblin.1"), "");
    EXPECT_TRUE(tracker().encounter().effects.empty());
    EXPECT_EQ(row("Marked", "Aria"), "0");
    EXPECT_NE(lastLine().find("Marked by a deleted character on Aria ends"), std::string::npos)
        << lastLine();
    undo();
    EXPECT_EQ(row("Name", "Goblin.1"), "Goblin.1");
    EXPECT_EQ(tracker().encounter().effects.size(), 2u);
    EXPECT_EQ(row("Marked", "Aria"), "1");
}

// A character another program deleted is forgotten within the next step: its effects go and
// the mark it caused ends, its box unticked.
TEST_F(EncounterFight, ACharacterAnotherProgramDeletedIsForgottenByTheNextStep)
{
    tracker().addEffect(effect("Aria", Condition::Marked, Duration::UntilRemoved, "Goblin.1"));
    tracker().addEffect(effect("Goblin.1", Condition::Prone, Duration::UntilRemoved));
    file.sql("DELETE FROM Table1 WHERE Name = 'Goblin.1'");
    window->ReloadClick();
    nextTurn();
    EXPECT_TRUE(tracker().encounter().effects.empty());
    EXPECT_EQ(row("Marked", "Aria"), "0");
    EXPECT_NE(lastLine().find("on Aria ends"), std::string::npos) << lastLine();
}

// Roll Initiative asks one bonus for the numbered goblins together, rolls d20 plus it for each
// NPC and writes their Initiative; the player characters' stay as typed.
TEST_F(EncounterFight, RollInitiativeAsksOneBonusPerBatchAndWritesEachNpcs)
{
    answerDialogsWith([] {
        press(Qt::Key_Up); // the bonus of the one batch, Goblin: +2
        press(Qt::Key_Up);
        press(Qt::Key_Return);
    });
    window->RollInitiativeClick();
    EXPECT_EQ(dialogs, QStringList{"Roll Initiative"});
    // The same seeded die, in roster order.
    const actions::RollDie die = actions::seededDice(11);
    for (const char* goblin : {"Goblin.1", "Goblin.2"}) {
        SCOPED_TRACE(goblin);
        EXPECT_EQ(row("Initiative", goblin), std::to_string(die(20) + 2));
    }
    EXPECT_EQ(row("Initiative", "Aria"), "20");
    EXPECT_EQ(window->party.history.nextUndo()->name, "Roll Initiative");
}

} // namespace
