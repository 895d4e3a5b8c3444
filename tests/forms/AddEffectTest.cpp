// The Add Effect and Add Recharge Power dialogs, driven from the keyboard alone.
#include "forms/AddEffect.h"
#include "forms/AddRechargePower.h"

#include "actions/EffectWords.h"

#include "tests/forms/KeyboardDialog.h"
#include "tests/support/RealMessageBoxes.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <string>
#include <vector>

namespace actions {
// An effect in a failed comparison, as the master's turn order words it, with its parts.
void PrintTo(const Effect& e, std::ostream* out)
{
    *out << "on " << e.target << " from " << (e.source ? std::to_string(*e.source) : "none") << ": "
         << turnOrderWords(e, Characters{});
}
} // namespace actions

namespace {

using actions::Condition;
using actions::Duration;
using actions::Effect;

// Builds a roster entry with only id, name and whether it is a player character; the other fields
// keep their defaults.
actions::Character character(std::int64_t id, const char* name, bool pc)
{
    actions::Character c;
    c.id = id;
    c.name = name;
    c.pc = pc;
    return c;
}

// The ids given to the four characters below; every Add Effect here opens on goblin1 during
// aldric's turn.
constexpr std::int64_t aldric = 1, brynn = 2, goblin1 = 3, goblin2 = 4;

class AddEffectDialog : public testing_support::KeyboardDialog {
protected:
    // The master's keys: a text typed, or a key pressed.
    struct Key {
        QString text;
        Qt::Key key = Qt::Key_unknown;
        Key(const char* t) : text(QString::fromUtf8(t)) {}
        Key(Qt::Key k) : key(k) {}
    };
    static void pressAll(const std::vector<Key>& keys)
    {
        for (const Key& k : keys)
            if (k.key != Qt::Key_unknown)
                press(k.key);
            else
                typed(k.text);
    }

    // Add Effect on Goblin.1 during Aldric's turn, with these keys pressed.
    std::optional<Effect> added(const std::vector<Key>& keys)
    {
        return asked([&] { return forms::AddEffect::ask(&owner, characters, goblin1, aldric); },
                     [&](QDialog&) { pressAll(keys); });
    }

    // Two player characters and two NPCs, in this order, with the ids above.
    const actions::Characters characters{
        {character(aldric, "Aldric", true), character(brynn, "Brynn", true),
         character(goblin1, "Goblin.1", false), character(goblin2, "Goblin.2", false)}};
    QWidget owner;
};

// Fields not set here keep Effect's defaults; since each case compares the whole Effect, anything
// the dialog fills beyond what a case sets fails it.
Effect expected(std::int64_t target, std::optional<std::int64_t> source, Duration duration)
{
    Effect e;
    e.target = target;
    e.source = source;
    e.duration = duration;
    return e;
}

TEST_F(AddEffectDialog, TheKeysGiveTheEffectTheyDescribe)
{
    const auto tab = Qt::Key_Tab;
    const auto enter = Qt::Key_Return;
    struct Case {
        const char* what;
        std::vector<Key> keys; // from the target, which has the focus at first
        Effect effect;
    };
    std::vector<Case> cases;
    {
        Effect e = expected(goblin1, aldric, Duration::EndOfNextTurn);
        e.condition = Condition::Dazed;
        // One tab reaches ConditionBox, "Dazed" picks that condition, and Return accepts; source
        // and duration stay at aldric and the end of his next turn.
        cases.push_back({"a condition, the rest as given", {tab, "Dazed", enter}, e});
    }
    {
        Effect e = expected(goblin1, std::nullopt, Duration::StartOfNextTurn);
        e.text = "-2 to attack rolls";
        // The text is typed with spaces around it and expected trimmed; "none" clears the source,
        // and Up on DurationBox moves from the default end of the turn to the first item, the
        // start of the turn, which names the target once no source is chosen.
        cases.push_back({"a text, no source, until the start of the target's next turn",
                         {tab, tab, "  -2 to attack rolls ", tab, "none", tab, Qt::Key_Up, enter},
                         e});
    }
    {
        Effect e = expected(brynn, goblin2, Duration::StartOfNextTurn);
        e.condition = Condition::Marked;
        // The target gets "Brynn" before any tab, the target having the focus; two tabs pass
        // TextEdit on the way to SourceBox.
        cases.push_back({"another target and source",
                         {"Brynn", tab, "Marked", tab, tab, "Goblin.2", tab, Qt::Key_Up, enter},
                         e});
    }
    {
        Effect e = expected(goblin1, aldric, Duration::SaveEnds);
        e.condition = Condition::Slowed;
        e.ongoing = actions::OngoingDamage{5, "fire"};
        e.saveBonus = 2;
        e.afterFailedSave = actions::FollowUp{Condition::Immobilized, "and prone"};
        // After Slowed the tabs pass Text and Source to Duration ("save"), then Ongoing ("5"), its
        // type ("fire"), past Regeneration to the bonus ("2"), the follow-up condition and its
        // text, the order the tab test checks.
        cases.push_back({"save ends, with ongoing damage, a bonus and what follows",
                         {tab, "Slowed", tab, tab, tab, "save", tab, "5", tab, "fire", tab, tab,
                          "2", tab, "Immobilized", tab, "and prone", enter},
                         e});
    }
    {
        Effect e = expected(goblin1, aldric, Duration::EndOfEncounter);
        e.ongoing = actions::OngoingDamage{5, ""};
        // Four tabs reach DurationBox; End goes to the last item, until removed, and Up one back
        // to the end of the encounter; OngoingTypeEdit is never reached, so the type is "".
        cases.push_back({"ongoing damage of no type until the end of the encounter",
                         {tab, tab, tab, tab, Qt::Key_End, Qt::Key_Up, tab, "5", enter},
                         e});
    }
    {
        // What follows a failed save and the bonus belong to save ends alone: chosen, then
        // the duration changed, they are left out.
        Effect e = expected(goblin1, aldric, Duration::UntilRemoved);
        e.regeneration = 3;
        // Four tabs to Duration and "save", three tabs to Regeneration ("3"), then the bonus ("4")
        // and follow-up ("Dazed"); five backtabs return to Duration, where End picks until
        // removed.
        cases.push_back({"regeneration until removed, save fields left behind",
                         {tab,
                          tab,
                          tab,
                          tab,
                          "save",
                          tab,
                          tab,
                          tab,
                          "3",
                          tab,
                          "4",
                          tab,
                          "Dazed",
                          Qt::Key_Backtab,
                          Qt::Key_Backtab,
                          Qt::Key_Backtab,
                          Qt::Key_Backtab,
                          Qt::Key_Backtab,
                          Qt::Key_End,
                          enter},
                         e});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Effect> effect = added(c.keys);
        ASSERT_TRUE(effect.has_value());
        EXPECT_EQ(*effect, c.effect);
        // checkEffect throws on an effect the rules refuse, so the dialog must give only effects
        // that pass it.
        EXPECT_NO_THROW(actions::checkEffect(*effect));
    }
}

TEST_F(AddEffectDialog, OpensOnTheTargetAndTabsThroughTheFieldsInOrder)
{
    forms::AddEffect dialog(&owner, characters, goblin1, aldric);
    open(dialog);
    // The last name is TargetBox again because the tab wraps after CancelButton; the save-ends
    // fields are not in the chain while the duration is another one.
    const QStringList withoutSave = {"TargetBox",       "ConditionBox",     "TextEdit",
                                     "SourceBox",       "DurationBox",      "OngoingSpin",
                                     "OngoingTypeEdit", "RegenerationSpin", "AddButton",
                                     "CancelButton",    "TargetBox"};
    QStringList seen = {focusedName()};
    for (int i = 1; i < withoutSave.size(); ++i) {
        press(Qt::Key_Tab);
        seen << focusedName();
    }
    EXPECT_EQ(seen.join(' ').toStdString(), withoutSave.join(' ').toStdString());

    // Save ends opens its own fields, in their place.
    auto* duration = dialog.findChild<QComboBox*>("DurationBox");
    // The focus is set straight on DurationBox, so this walk starts there; six tabs give seven
    // names.
    duration->setFocus();
    typed("save");
    seen = {focusedName()};
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Tab);
        seen << focusedName();
    }
    EXPECT_EQ(seen.join(' ').toStdString(),
              "DurationBox OngoingSpin OngoingTypeEdit RegenerationSpin SaveBonusSpin "
              "FollowUpConditionBox FollowUpTextEdit");
}

TEST_F(AddEffectDialog, TheDurationsNameTheSourceOrElseTheTarget)
{
    forms::AddEffect dialog(&owner, characters, goblin1, aldric);
    auto* duration = dialog.findChild<QComboBox*>("DurationBox");
    auto* source = dialog.findChild<QComboBox*>("SourceBox");
    const auto words = [&] {
        QStringList out;
        for (int i = 0; i < duration->count(); ++i)
            out << duration->itemText(i);
        return out;
    };
    EXPECT_EQ(words(), (QStringList{"until the start of Aldric's next turn",
                                    "until the end of Aldric's next turn", "save ends",
                                    "until the end of the encounter", "until removed"}));
    // With a source the first two durations name it; setting index 0, none, renames only those
    // two, so only they are compared.
    EXPECT_EQ(duration->currentText(), "until the end of Aldric's next turn");
    source->setCurrentIndex(0); // none
    EXPECT_EQ(words().mid(0, 2), (QStringList{"until the start of Goblin.1's next turn",
                                              "until the end of Goblin.1's next turn"}));
}

TEST_F(AddEffectDialog, RefusesWhatTheRulesRefuseAndStaysOpenWithTheEntries)
{
    struct Case {
        const char* what;
        std::vector<Key> keys;
        QString message;
    };
    const std::string tooLong(actions::effectTextLimit + 1, 'x');
    // The third case picks Dazed so the first refusal does not come first; its five tabs run Text,
    // Source, Duration, OngoingSpin, OngoingTypeEdit before "fire" is typed.
    const std::vector<Case> cases = {
        {"nothing at all",
         {Qt::Key_Return},
         "An effect needs a condition, a text, ongoing damage or regeneration."},
        {"a text too long",
         {Qt::Key_Tab, Qt::Key_Tab, tooLong.c_str(), Qt::Key_Return},
         "The effect's text may be at most 255 characters long."},
        {"a damage type without an amount",
         {Qt::Key_Tab, "Dazed", Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,
          "fire", Qt::Key_Return},
         "Ongoing damage must be a whole number above 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new box script for each case, so texts() holds that case's message alone.
        testing_support::ScriptedMessageBoxes boxes;
        forms::AddEffect dialog(&owner, characters, goblin1, aldric);
        open(dialog);
        pressAll(c.keys);
        EXPECT_EQ(boxes.texts(), std::vector<QString>{c.message});
        EXPECT_TRUE(dialog.isVisible());
        // Read after the refusal and before Escape, to show the entries stay as typed; only the
        // long text is checked, kept whole, over the limit.
        const Effect kept = dialog.effect();
        press(Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        if (c.what == std::string("a text too long")) {
            EXPECT_EQ(kept.text, tooLong);
        }
    }
}

TEST_F(AddEffectDialog, ARefusalInARealMessageBoxLeavesTheDialogToFinish)
{
    testing_support::RealMessageBoxes boxes;
    const std::optional<Effect> effect = asked(
        [&] { return forms::AddEffect::ask(&owner, characters, goblin1, aldric); },
        [&](QDialog& dialog) {
            press(Qt::Key_Tab);
            // One tab leaves the focus on ConditionBox with nothing chosen, so Return meets the
            // first refusal.
            press(Qt::Key_Return); // nothing chosen yet
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_TRUE(boxes.shown[0].hadFocus);
            EXPECT_EQ(boxes.shown[0].text, "An effect needs a condition, a text, ongoing damage or "
                                           "regeneration.");
            EXPECT_TRUE(dialog.isVisible());
            // The offscreen platform gives the activation back to no window by itself
            // when the box closes, as a window manager does.
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Focus comes back to the control that had it when Return was pressed, so "Prone" goes
            // into the condition.
            EXPECT_EQ(focusedName(), "ConditionBox"); // where the master was
            typed("Prone");
            press(Qt::Key_Return);
        });
    ASSERT_TRUE(effect.has_value());
    EXPECT_EQ(effect->condition, Condition::Prone);
    // Still one box: the second Return was accepted without a refusal.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(AddEffectDialog, EscapeAddsNothing)
{
    // A valid condition is chosen first, so Escape alone is why nothing comes back.
    EXPECT_FALSE(added({Qt::Key_Tab, "Dazed", Qt::Key_Escape}).has_value());
}

// A screen reader reads each control's caption and its value. A list box's name is its
// choice on this platform, its caption coming through its label; every other control is named
// by its caption.
TEST_F(AddEffectDialog, EveryControlTellsItsCaptionAndValue)
{
    forms::AddEffect dialog(&owner, characters, goblin1, aldric);
    open(dialog);
    shoot(dialog, "add-effect.png");
    // The target has the focus on opening, so these keys set it and the table expects Goblin.2.
    typed("Goblin.2"); // the target, chosen from the keyboard, heard as chosen
    const struct {
        const char* control;
        const char* caption;
        const char* value;
    } controls[] = {
        {"TargetBox", "Target", "Goblin.2"},
        {"ConditionBox", "Condition", "none"},
        {"TextEdit", "Text", ""},
        {"SourceBox", "Source", "Aldric"},
        {"DurationBox", "Duration", "until the end of Aldric's next turn"},
        {"OngoingSpin", "Ongoing damage", "none"},
        {"OngoingTypeEdit", "Type", ""},
        {"RegenerationSpin", "Regeneration", "none"},
        {"SaveBonusSpin", "Save bonus", "0"},
        {"FollowUpConditionBox", "After a failed save", "none"},
        {"FollowUpTextEdit", "After a failed save, text", ""},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        QWidget* w = dialog.findChild<QWidget*>(c.control);
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Value).toStdString(), c.value);
        QStringList captions;
        // Each label related to the control gives its name through captionOf; the '|' join shows
        // any extra or missing label.
        for (const auto& [other, relation] : a->relations(QAccessible::Label))
            captions << forms::captionOf(other->text(QAccessible::Name));
        // A list box's name must be its value and its caption must come through labels; any other
        // control's name is checked against its caption alone.
        if (qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.value);
            EXPECT_EQ(captions.join('|').toStdString(), c.caption);
        }
        else {
            EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.caption);
        }
    }
}

// ---------------------------------------------------------------- Add Recharge Power

class AddRechargePowerDialog : public testing_support::KeyboardDialog {
protected:
    QWidget owner;
};

// The first case types only a name and Return, so 5 and true are what the dialog starts with; the
// name is expected trimmed.
TEST_F(AddRechargePowerDialog, TheKeysGiveThePower)
{
    using Power = forms::AddRechargePower::Power;
    struct Case {
        const char* what;
        std::function<void()> keys;
        Power power;
    };
    const Case cases[] = {
        {"a name, the rest as given",
         [] { typed(" Fire breath "), press(Qt::Key_Return); },
         {"Fire breath", 5, true}},
        {"every field",
         [] {
             // The comma operator keeps each pair of key calls in one statement; Space on the
             // check box turns true into false.
             typed("Claw"), press(Qt::Key_Tab), typed("6"), press(Qt::Key_Tab);
             press(Qt::Key_Space), press(Qt::Key_Return);
         },
         {"Claw", 6, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto power = asked([&] { return forms::AddRechargePower::ask(&owner, "Goblin.1"); },
                                 [&](QDialog&) { c.keys(); });
        ASSERT_TRUE(power.has_value());
        EXPECT_EQ(*power, c.power);
    }
}

TEST_F(AddRechargePowerDialog, RefusesANamelessPowerAndCancelsOnEscape)
{
    testing_support::ScriptedMessageBoxes boxes;
    forms::AddRechargePower dialog(&owner, "Goblin.1");
    open(dialog);
    EXPECT_EQ(focusedName(), "NameEdit");
    // Spaces alone count as no name, so the refusal appears and the dialog stays open.
    typed("   ");
    press(Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), std::vector<QString>{"A recharge power needs a name."});
    EXPECT_TRUE(dialog.isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // The second dialog's names are checked before it is opened, so they are set without the
    // dialog ever being shown.
    forms::AddRechargePower another(&owner, "Goblin.1");
    for (const char* control : {"NameEdit", "RechargeSpin", "UsedCheckBox"})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(another.findChild<QWidget*>(control))
                         ->text(QAccessible::Name)
                         .isEmpty())
            << control;
    open(another);
    shoot(another, "add-recharge-power.png");
}

} // namespace
