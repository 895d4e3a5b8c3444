// The roster model the encounter's windows read: every stored record with its health, told to
// the views by the rows a change touched.
#include "forms/Roster.h"

#include "forms/Unit1.h"
#include "tests/forms/MainWindowFixture.h"

#include <QSignalSpy>

namespace {

class RosterModel : public testing_support::MainWindow {};

TEST_F(RosterModel, TellsTheRowsAChangeTouched)
{
    forms::Roster& roster = window->roster();
    ASSERT_EQ(roster.records().size(), 3u);
    EXPECT_EQ(roster.records()[1].name, "Brynn");
    EXPECT_EQ(roster.rowOf(roster.records()[2].id), 2);
    EXPECT_EQ(roster.rowOf(-1), -1);

    QSignalSpy reset(&roster, &forms::Roster::reset);
    QSignalSpy changed(&roster, &forms::Roster::recordChanged);
    selectRow(1); // another record current changes no record
    EXPECT_EQ(reset.count() + changed.count(), 0);

    type("Edit1", "31"); // Brynn: 5 temporary, 31 of 31
    click("Button5");
    EXPECT_EQ(reset.count(), 0);
    ASSERT_GE(changed.count(), 1);
    for (const QList<QVariant>& told : changed)
        EXPECT_EQ(told.at(0).toInt(), 1);
    EXPECT_EQ(roster.records()[1].hitPoints, (actions::HitPoints{5, 0, 31}));
    EXPECT_FALSE(roster.records()[1].down);

    // Another program's change is read with the reload, every record again.
    file.sql("UPDATE Table1 SET CurHP = 0 WHERE Name = 'Aldric'");
    changed.clear();
    window->ReloadClick();
    EXPECT_GE(reset.count(), 1);
    EXPECT_TRUE(roster.records()[0].down);
    EXPECT_EQ(roster.opens(), 2);
}

} // namespace
