#pragma once

namespace ui {

// Every window of the program built on a plain widget (the main window, the Dice window, the
// turn order, the log, the player view) tells assistive technology that it is a window, with
// its title as its name, so that a screen reader announces it when it opens. Called once by
// the application's preparation.
void reportWindowsAsWindows();

} // namespace ui
