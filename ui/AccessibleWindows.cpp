#include "ui/AccessibleWindows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace ui {

namespace {

// Asked for each class from the most derived up: a window of the program's own kind reaches
// "QWidget" with nothing more particular found (dialogs, menus and message boxes stop earlier).
QAccessibleInterface* windowFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow() || widget->windowType() != Qt::Window) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void reportWindowsAsWindows()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ui
