#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ui {

// Whether a window shown takes the focus, or leaves it in the window that has it.
enum class Activation { TakeFocus, KeepFocus };

// Shows the one window of its kind that its owner keeps, made by `make` at its first use: a
// later call shows and raises the same window instead of opening another, and a window
// closed is only hidden until then.
template <class Window, class Make>
Window* showOneWindow(QPointer<Window>& window, Make&& make,
                      Activation activation = Activation::TakeFocus)
{
    if (!window) window = make();
    window->setAttribute(Qt::WA_ShowWithoutActivating, activation == Activation::KeepFocus);
    QWidget* const working = QApplication::activeWindow();
    window->show();
    window->raise();
    if (activation == Activation::TakeFocus)
        window->activateWindow();
    else if (working && working != window)
        working->activateWindow(); // for a window system that activates every window shown
    return window;
}

} // namespace ui
