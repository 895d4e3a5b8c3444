#pragma once

class TForm1;

namespace forms {

// Where a command stands in the roster's context menu: the groups follow one another in this
// order, a line between each two.
enum class RosterMenu { None, History, Encounter, Windows };

// One command of the main window, declared once. The action made from it runs the handler; the
// button of the layout that it names runs the action, keeping its own caption and look; its keys
// work in each window of the program; and the roster's and the player view's context menus show
// it where it says.
struct Command {
    const char* name;    // what it does, and the action's object name: "GroupExtendedRest"
    const char* text;    // what it is called, and what a menu item made from it says
    const char* keys;    // its shortcuts, the first the one a menu shows: "Ctrl+Y; Ctrl+Shift+Z"
    const char* control; // the layout's button whose click runs it, or nullptr
    void (TForm1::*handler)();
    // The step of the history a run is: {character} is the current character's name, {item}
    // the current item and {owner} whose item it is, {caption} the control's caption as it reads
    // at the click, {amounts} what the hit-point edits hold ("Damage 7, Heal 3", or "Apply").
    // " on {character}" is left out when no character is current. nullptr when the command is
    // no step of its own: it moves in the history, records its own step, or writes nothing.
    const char* step;
    RosterMenu menu = RosterMenu::None;
    bool playerViewMenu = false; // the player view's context menu shows it too
};

} // namespace forms
