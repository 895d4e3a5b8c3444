// The main window's commands, each declared once: the buttons, the keys of every window of the
// program and the roster's context menu are made from this table, and each click is one step of
// the history, named as the table says.

#include "forms/Command.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "store/History.h"
#include "store/HistoryStep.h"
#include "ui/DataGrid.h"
#include "ui/DecorativeDie.h"
#include "ui/ErrorHandler.h"

#include "ui_Unit1.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <utility>

namespace {

using forms::Command;
using forms::RosterMenu;

// Each entry gives, in order: the action's object name (what command() finds), its text, its keys
// as portable text with "; " between alternatives (an empty string gives no key), the object name
// of the control that triggers it (nullptr for none), the handler, and the step's name pattern. A
// nullptr pattern makes the command run outside the history, as Reload, Undo and the encounter
// rules do. Some entries then add a roster menu group and a further flag.
const Command commands[] = {
    // The roster.
    {"AddCharacter", "Add Char", "", "Button1", &TForm1::Button1Click, "Add Char"},
    {"AddNpc", "Add NPC", "", "Button13", &TForm1::Button13Click, "Add NPC"},
    {"EditCharacter", "Edit Char", "", "Button3", &TForm1::Button3Click, "Edit {character}"},
    {"DeleteCharacter", "Delete Char", "", "Button9", &TForm1::Button9Click, "Delete {character}"},
    {"RangeInitiative", "Range Initiative", "", "Button4", &TForm1::Button4Click,
     "Range Initiative"},
    {"Reload", "Reload", "F5", nullptr, &TForm1::ReloadClick, nullptr},
    // Hit points and surges.
    {"ApplyHitPoints", "Apply", "", "Button5", &TForm1::Button5Click, "{amounts} on {character}"},
    {"UseSecondWind", "Use Second Wind", "", "Button26", &TForm1::Button26Click,
     "Use Second Wind on {character}"},
    {"SpendHealingSurge", "Spend healing surges", "", "Button7", &TForm1::Button7Click,
     "Spend healing surges on {character}"},
    {"UseHealingSurge", "Use HS with bonus", "", "JvArrowButton1", &TForm1::JvArrowButton1Click,
     "{caption} on {character}"},
    {"ApplyHealingSurgeValue", "Apply HS value with bonus", "", "JvArrowButton2",
     &TForm1::JvArrowButton2Click, "{caption} on {character}"},
    // Personal actions, on the current character.
    {"AddMilestone", "Add MS", "", "RbButton3", &TForm1::Button12Click, "Add MS on {character}"},
    {"UseMilestone", "Use MS", "", "RbButton5", &TForm1::Button14Click, "Use MS on {character}"},
    {"AddActionPoint", "Add AP", "", "RbButton4", &TForm1::Button15Click, "Add AP on {character}"},
    {"UseActionPoint", "Use AP", "", "RbButton6", &TForm1::Button16Click, "Use AP on {character}"},
    {"ShortRest", "Short Rest", "", "Button6", &TForm1::Button6Click, "Short Rest on {character}"},
    {"ExtendedRest", "Extended Rest", "", "Button11", &TForm1::Button11Click,
     "Extended Rest on {character}"},
    {"UseEncounterPower", "Use Enc.", "", "Button23", &TForm1::Button23Click,
     "Use Enc. on {character}"},
    {"UseDailyPower", "Use Daily", "", "Button24", &TForm1::Button24Click,
     "Use Daily on {character}"},
    {"UseDailyItemPower", "Use Daily(Item)", "", "Button25", &TForm1::Button25Click,
     "Use Daily(Item) on {character}"},
    // Group actions, on every player character.
    {"GroupAddMilestone", "Group Add MS", "", "RbButton1", &TForm1::Button22Click, "Group Add MS"},
    {"GroupUseMilestone", "Group Use MS", "", "RbButton7", &TForm1::Button21Click, "Group Use MS"},
    {"GroupAddActionPoint", "Group Add AP", "", "RbButton2", &TForm1::Button20Click,
     "Group Add AP"},
    {"GroupUseActionPoint", "Group Use AP", "", "RbButton8", &TForm1::Button19Click,
     "Group Use AP"},
    {"GroupShortRest", "Group Short Rest", "", "Button18", &TForm1::Button18Click,
     "Group Short Rest"},
    {"GroupExtendedRest", "Group Extended Rest", "", "Button17", &TForm1::Button17Click,
     "Group Extended Rest"},
    // Money and inventory.
    {"ApplyMoney", "Apply money", "", "Button8", &TForm1::Button8Click, "Money on {character}"},
    {"AddItem", "Add Item", "", "Button2", &TForm1::Button2Click, "Add Item to {character}"},
    {"DeleteItem", "Delete Item", "", "Button10", &TForm1::Button10Click,
     "Delete Item {item} of {owner}"},
    // Windows and the die.
    {"Dice", "Dice", "", "Dice", &TForm1::DiceClick, nullptr},
    {"About", "About", "", "SpeedButton1", &TForm1::SpeedButton1Click, nullptr},
    {"SpinDie", "Spin the die", "", "JvDice1", &TForm1::JvDice1Click, nullptr},
    // The history, the encounter and its windows.
    {"Undo", "Undo", "Ctrl+Z", nullptr, &TForm1::UndoClick, nullptr, RosterMenu::History},
    {"Redo", "Redo", "Ctrl+Y; Ctrl+Shift+Z", nullptr, &TForm1::RedoClick, nullptr,
     RosterMenu::History},
    {"EncounterLog", "Encounter Log...", "Ctrl+L", nullptr, &TForm1::EncounterLogClick, nullptr,
     RosterMenu::Windows},
    {"TurnOrder", "Turn Order...", "Ctrl+T", nullptr, &TForm1::TurnOrderClick, nullptr,
     RosterMenu::Windows},
    {"PlayerView", "Player View...", "Ctrl+Shift+P", nullptr, &TForm1::PlayerViewClick, nullptr,
     RosterMenu::Windows},
    {"ShareWithTable", "Share with the Table...", "Ctrl+Shift+S", nullptr,
     &TForm1::ShareWithTableClick, nullptr, RosterMenu::Windows, true},
    {"NextTurn", "Next Turn", "Ctrl+N", nullptr, &TForm1::NextTurnClick, nullptr},
    // The encounter's rules; the turn tracker records each as a step of its own.
    {"AddEffect", "Add Effect...", "Ctrl+E", nullptr, &TForm1::AddEffectClick, nullptr,
     RosterMenu::Encounter},
    {"AddRechargePower", "Add Recharge Power...", "", nullptr, &TForm1::AddRechargePowerClick,
     nullptr, RosterMenu::Encounter},
    {"RollInitiative", "Roll Initiative...", "", nullptr, &TForm1::RollInitiativeClick, nullptr,
     RosterMenu::Encounter},
    {"AnswerSaves", "Answer Saves...", "", nullptr, &TForm1::AnswerSavesClick, nullptr,
     RosterMenu::Encounter},
    {"ClearFallenNpcs", "Clear Fallen NPCs", "", nullptr, &TForm1::ClearFallenNpcsClick, nullptr,
     RosterMenu::Encounter},
};

// Reads one field of a dataset's current record as text, for the step name's placeholders.
std::string textOf(store::Dataset& dataset, const char* field)
{
    // A closed or empty dataset gives an empty string, so its placeholder vanishes from the name
    // rather than failing.
    if (!dataset.active() || dataset.isEmpty()) return {};
    return dataset.fieldByName(field).value().toString();
}

// Only the first occurrence of the placeholder is replaced; each pattern in the table holds each
// placeholder at most once.
void replace(std::string& text, std::string_view placeholder, const std::string& by)
{
    if (const auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), by);
}

} // namespace

// Must run before setUpHistory and command(): it makes the actions that both of them look up by
// name.
void TForm1::setUpCommands()
{
    for (const Command& c : commands) {
        auto* action = new QAction(QString::fromLatin1(c.text), this);
        action->setObjectName(QLatin1String(c.name));
        // The lambda keeps a reference to the table entry, which lives as long as the program
        // because the table is a namespace-scope array.
        connect(action, &QAction::triggered, this,
                ui::guarded([this, &c](bool) { runCommand(c); }));
        // An empty keys string gives an action with no shortcut, which is neither added to this
        // window nor shared with the others.
        if (*c.keys) {
            action->setShortcuts(
                QKeySequence::listFromString(QLatin1String(c.keys), QKeySequence::PortableText));
            // Added to this window so that its shortcut works while the window is active. The same
            // action objects go to the other windows through keyedCommands_.
            addAction(action);
            keyedCommands_.append(action);
        }
        // A command without a control is reached only through its keys or a menu.
        if (!c.control) continue;
        // Searched by object name through all descendants. If the name is not found, or the widget
        // is neither a button nor a die, nothing is connected.
        QWidget* control = findChild<QWidget*>(QLatin1String(c.control));
        // The control only triggers the action, so a click, a key and a menu item all reach
        // runCommand by the same path.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
        else if (auto* die = qobject_cast<ui::DecorativeDie*>(control))
            connect(die, &ui::DecorativeDie::clicked, action, &QAction::trigger);
    }

    // Esc in the roster after a change drops it as Reload does.
    connect(ui_->DBGridEh1, &ui::DataGrid::changeDropped, command("Reload"), &QAction::trigger);

    // The roster's context menu: its groups of commands, a line between each two.
    HistoryMenu = new QMenu(this);
    HistoryMenu->setObjectName(QStringLiteral("HistoryMenu"));
    // Fixed group order: History, Encounter, Windows. No separator goes before the first group,
    // because the menu is still empty then.
    for (RosterMenu group : {RosterMenu::History, RosterMenu::Encounter, RosterMenu::Windows}) {
        if (!HistoryMenu->isEmpty()) HistoryMenu->addSeparator();
        // Within a group, items keep the table's order.
        for (const Command& c : commands)
            if (c.menu == group) HistoryMenu->addAction(command(c.name));
    }
    // Without the custom policy the grid would not emit customContextMenuRequested.
    ui_->DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->DBGridEh1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The requested position is relative to the grid's viewport, so it is mapped from there to
        // the screen.
        HistoryMenu->popup(ui_->DBGridEh1->viewport()->mapToGlobal(at));
    });
}

QAction* TForm1::command(const char* name) const
{
    // Only direct children are searched, which are the actions setUpCommands parented to this
    // window. An unknown name gives nullptr.
    return findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void TForm1::shareCommandsWith(QWidget* window)
{
    // The window receives this window's own action objects, not copies, so a key pressed there
    // triggers the same action and handler.
    window->addActions(keyedCommands_);
}

void TForm1::givePlayerViewMenu(QWidget* view)
{
    // Parented to the view, the menu is deleted with it.
    auto* menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("PlayerViewMenu"));
    // Only the commands flagged for the player view are offered. Each is the main window's own
    // action, so the menu runs the same handlers.
    for (const Command& c : commands)
        if (c.playerViewMenu) menu->addAction(command(c.name));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context, so the connection ends when the menu is deleted.
    connect(view, &QWidget::customContextMenuRequested, menu,
            [view, menu](const QPoint& at) { menu->popup(view->mapToGlobal(at)); });
}

void TForm1::runCommand(const Command& command)
{
    // Commands without a step pattern run bare: nothing is posted, no step is opened and the
    // cursor is not returned to the turn.
    if (!command.step) return (this->*command.handler)();
    // Posting comes before the step is named, so stepName reads the record as posted.
    postPendingChange();
    // The step object lives to the end of the function, enclosing the handler and the return to
    // the turn.
    const store::HistoryStep step(party.history, stepName(command));
    // Once a turn is taken, an action that moved the cursor or the turn leaves the cursor on
    // whose turn it is.
    const forms::TurnTracker::Standing before = turnTracker_->standing();
    (this->*command.handler)();
    // If the handler throws, this line is skipped, but the step object is still destroyed on the
    // way out.
    turnTracker_->returnToTurn(before);
}

std::string TForm1::stepName(const Command& command) const
{
    // Only a button can give a caption. The die controls belong to commands without a step, so for
    // them this stays nullptr.
    const auto* control =
        command.control ? findChild<QAbstractButton*>(QLatin1String(command.control)) : nullptr;
    // Naming a step never stops the action it names.
    try {
        std::string name = command.step;
        const std::string character = textOf(ADOTable1, "Name");
        // Without a current character the whole " on {character}" phrase goes, so "Use AP on
        // {character}" becomes "Use AP" rather than "Use AP on ".
        if (character.empty()) replace(name, " on {character}", {});
        // Patterns that put {character} elsewhere are cleared here. "Add Item to {character}"
        // becomes "Add Item to ", which the trimming below shortens.
        replace(name, "{character}", character);
        // The item dataset is read only when the pattern needs it.
        if (name.find("{item}") != std::string::npos || name.find("{owner}") != std::string::npos) {
            replace(name, "{item}", textOf(ADOTable3, "Item"));
            replace(name, "{owner}", textOf(ADOTable3, "Name"));
        }
        // Used by the two surge arrow buttons, whose captions can change with the chosen bonus.
        if (control) replace(name, "{caption}", control->text().toStdString());
        // Example: Damage "7", Heal empty, Temp. HP " 3 " and character "Aria" give "Damage 7,
        // Temp. HP 3 on Aria".
        if (name.find("{amounts}") != std::string::npos) {
            const std::pair<QLineEdit*, const char*> parts[] = {
                {ui_->Edit1, "Damage "}, {ui_->Edit2, "Heal "}, {ui_->Edit3, "Temp. HP "}};
            std::string amounts;
            // Edits left blank after trimming are skipped, and ", " goes only between the parts
            // that remain.
            for (const auto& [edit, word] : parts)
                if (!edit->text().trimmed().isEmpty())
                    amounts += (amounts.empty() ? "" : ", ") + std::string(word) +
                               edit->text().trimmed().toStdString();
            // With all three edits blank, the name falls back to "Apply", as in "Apply on Aria".
            replace(name, "{amounts}", amounts.empty() ? std::string("Apply") : amounts);
        }
        // Trailing spaces left by an emptied placeholder are dropped.
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        return name;
    }
    catch (const std::exception&) {
        // If reading a field throws, the step is named after the button's caption or the command's
        // text, and the action itself still runs.
        return control ? control->text().toStdString() : std::string(command.text);
    }
}
