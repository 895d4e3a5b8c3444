#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

// Shows the one window of its kind that its owner keeps, made by `make` at its first use: a
// later call shows and raises the same window instead of opening another, and a window
// closed is only hidden until then.
template <class Window, class Make> Window* showOneWindow(QPointer<Window>& window, Make&& make)
{
    if (!window) window = make();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace ui
