#pragma once

#include "ui/ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// A small dialog driven as the master drives it from the keyboard: every key goes to the
// control that has the focus, as a key pressed at the table does.
class KeyboardDialog : public ::testing::Test {
protected:
    void TearDown() override { ui::installModalRunner({}); }

    static QWidget* focused() { return QApplication::focusWidget(); }
    // The focused control's name: the nearest named widget around the focus.
    static QString focusedName()
    {
        for (QWidget* w = focused(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")))
                return w->objectName();
        return {};
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), key, modifiers);
    }
    static void typed(const QString& text)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClicks(focused(), text);
    }

    // Shows the dialog, active, with the focus where it puts it.
    static void open(QDialog& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Runs an ask() of a dialog with `steps` standing in for the master on the dialog it
    // opens; gives what ask() gave. A dialog the steps left open counts as cancelled.
    template <class Ask> static auto asked(Ask ask, const std::function<void(QDialog&)>& steps)
    {
        ui::installModalRunner([&](QDialog& d) {
            open(d);
            steps(d);
            return d.isVisible() ? -1 : d.result();
        });
        auto result = ask();
        ui::installModalRunner({});
        return result;
    }

    // A picture of the dialog, for a person to look at, where TAVRIX_SHOTS names a folder.
    static void shoot(QWidget& dialog, const char* name)
    {
        if (const QByteArray folder = qgetenv("TAVRIX_SHOTS"); !folder.isEmpty())
            dialog.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
    }
};

} // namespace testing_support
