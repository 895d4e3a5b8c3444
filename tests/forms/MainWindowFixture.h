#pragma once

#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace testing_support {

// The main window started on a party file of its own, with every message box answered and
// recorded.
class MainWindow : public ::testing::Test {
protected:
    // Characters the file holds before the window starts.
    virtual PartyBuilder party() const
    {
        // clang-format off
        return PartyBuilder{}
            .pc("Aldric").hp(30, 40).initiative(3).with("cp", 10).with("gp", 5)
            .pc("Brynn").hp(31, 31).temp(5).initiative(7).with("cp", 4)
            .npc("Goblin.1").hp(8, 20).initiative(5)
            .item("Aldric", "Sword", 4)
            .item("Aldric", "Shield", 6);
        // clang-format on
    }
    void SetUp() override
    {
        party().writeTo(file);
        start();
    }
    void start()
    {
        window.reset();
        window = std::make_unique<TForm1>(
            nullptr, QString::fromStdString((file.folder() / "Tavrix").string()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <class T = QWidget> T* control(const char* name)
    {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* button)
    {
        QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
    }
    void type(const char* edit, const QString& text)
    {
        auto* e = control<QLineEdit>(edit);
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Typing and pressing in a dialog the window opened, as the master does.
    static void typeIn(QWidget& d, const char* edit, const QString& text)
    {
        auto* e = d.findChild<QLineEdit*>(edit);
        ASSERT_NE(e, nullptr) << edit;
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // The NPC dialog's quantity typed over what its box shows.
    static void typeQuantity(QWidget& d, const QString& quantity)
    {
        auto* spin = d.findChild<QAbstractSpinBox*>("SpinEdit1");
        ASSERT_NE(spin, nullptr);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, quantity);
    }
    static void press(QWidget& d, const char* button)
    {
        auto* b = d.findChild<QAbstractButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    std::string row(const std::string& columns, const std::string& name)
    {
        const auto r = file.rows("SELECT " + columns + " FROM Table1 WHERE Name = '" + name + "'");
        std::string out;
        for (const auto& v : r.empty() ? std::vector<std::string>{} : r[0])
            out += (out.empty() ? "" : "/") + v;
        return out;
    }
    void selectRow(int recNo) { window->ADOTable1.moveTo(recNo); }
    // The record ID of the character of that name, as the encounter names it.
    std::int64_t idOf(const std::string& name) const
    {
        const actions::Characters characters = window->turnTracker().characters();
        for (const actions::Character& c : characters.all())
            if (c.name == name) return c.id;
        ADD_FAILURE() << "no character named " << name;
        return 0;
    }

    PartyFile file;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TForm1> window;
};

} // namespace testing_support
