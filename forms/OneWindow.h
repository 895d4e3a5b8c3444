#pragma once

// The windows the main window keeps one of (the encounter log, the player view): the first
// call makes it, every call shows it, brings it to the front and gives it the focus, as it is.

#include <QPointer>
#include <QWidget>

namespace forms {

template <class Window, class Make> Window* showOne(QPointer<Window>& window, Make&& make)
{
    if (!window) window = make();
    // A window left in full screen comes back in full screen.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace forms
