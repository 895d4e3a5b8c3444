/*
 * Helpers for the launcher tests. AnswerFirstStart polls on a QTimer for the first-start question,
 * records what it showed and answers it once. rosterSize counts a party file's rows through
 * SQLite, read-only. ScopedEnv changes one environment variable and puts it back when it goes out
 * of scope. The timer fires only while an event loop runs, such as the modal question's own, so an
 * AnswerFirstStart must exist before the call that shows the question.
 */
#include "tests/tools/LauncherSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

// Polls every 10 ms from construction on. Nothing is answered until the question shows, so
// creating this object early costs nothing.
AnswerFirstStart::AnswerFirstStart(QString answer) : answer_(std::move(answer))
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
}

void AnswerFirstStart::look()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Any other modal widget, or a question not yet visible, just lets the timer look again on its
    // next tick.
    if (!box || box->objectName() != "FirstStartQuestion" || !box->isVisible()) return;
    // The master answers a question that has come up in front: wait for the window system to
    // activate it (a while at most).
    if (QApplication::activeWindow() != box && ++waited_ < 200) return;
    // Stopping the timer before answering means the question is answered once only, even if the
    // click or key starts another event loop that keeps the timer running.
    timer_.stop();
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.informativeText = box->informativeText();
    for (QAbstractButton* b : box->buttons())
        seen.buttons << b->text();
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
    QWidget* focus = QApplication::focusWidget();
    seen.hadFocus = focus && box->isAncestorOf(focus);
    // Keys go to the focused widget, so the dialog's own default and escape handling picks the
    // outcome. The tests use this to check that Enter picks the default button and Esc cancels.
    if (answer_ == "Enter" || answer_ == "Esc") {
        QTest::keyClick(focus ? focus : box, answer_ == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        return;
    }
    for (QAbstractButton* b : box->buttons())
        if (b->text() == answer_) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "the question has no button " << answer_.toStdString();
    // Without a matching caption, rejecting ends the dialog's modal loop, so the test fails
    // instead of waiting forever.
    box->reject();
}

int rosterSize(const std::filesystem::path& partyFile)
{
    sqlite3* db = nullptr;
    // Stays -1 if the file cannot be opened read-only or Table1 cannot be counted, so the tests
    // can tell "no party file" (-1) from an empty party (0).
    int count = -1;
    if (sqlite3_open_v2(partyFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Table1", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    // Called even when the open failed, because SQLite can hand back a handle on failure and that
    // handle must still be closed.
    sqlite3_close(db);
    return count;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // The old value is copied before setenv, because the pointer that getenv returns may not stay
    // valid after the environment changes.
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// Puts back the value seen at construction, or unsets the variable if it had none. Two ScopedEnv
// objects on one name must therefore end in reverse order of their making.
ScopedEnv::~ScopedEnv()
{
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

} // namespace testing_support
