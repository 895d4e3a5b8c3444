/*
 * Drives the main window's hit-point, surge and counter buttons through a fixture that owns the
 * party file and the window. Each test writes rows with SQL and reopens or reloads the table so
 * the window sees them. It then clicks or types into controls found by object name and reads the
 * stored row back as fields joined with "/". startAldricWith resets named fields before each case,
 * so cases in a loop stand alone.
 */
#include "forms/Unit1.h"

#include "tests/forms/MainWindowFixture.h"
#include "ui/ArrowButton.h"

#include <QMenu>

namespace {

using testing_support::MainWindow;

class MainWindowActions : public MainWindow {
protected:
    // Aldric, the current character, with these fields as another program left them.
    void startAldricWith(const std::string& fields, const std::string& values)
    {
        // Pairs the two lists by position: "Milestone, APoints" with "0, 0" gives "Milestone = 0,
        // APoints = 0".
        std::string set;
        const auto names = QString::fromStdString(fields).split(QStringLiteral(", "));
        const auto numbers = QString::fromStdString(values).split(QStringLiteral(", "));
        for (qsizetype i = 0; i < names.size(); ++i)
            set += (set.empty() ? "" : ", ") + names[i].toStdString() + " = " +
                   numbers[i].toStdString();
        file.sql("UPDATE Table1 SET " + set + " WHERE Name = 'Aldric'");
        // The reload makes the window read the file again; the assert checks that Aldric is the
        // record the buttons will act on.
        window->ReloadClick();
        ASSERT_EQ(window->ADOTable1.fieldByName("Name").asString(), "Aldric");
    }
    void pickBonus(QMenu* menu, int bonus)
    {
        // Items are picked by position; index 5 and index 2 give captions naming bonus 5 and bonus
        // 2.
        QAction* item = menu->actions().at(bonus);
        item->trigger();
    }
};

TEST_F(MainWindowActions, ABonusFromEitherMenuServesBothSurgeButtons)
{
    auto* useSurge = control<ui::ArrowButton>("JvArrowButton1");
    auto* applySurge = control<ui::ArrowButton>("JvArrowButton2");
    file.sql("UPDATE Table1 SET CurHP = 2 WHERE Name = 'Aldric'"); // TotalHP 40: a quarter is 10
    window->ADOTable1.reopen();
    pickBonus(window->PopupMenu1, 5);
    EXPECT_EQ(useSurge->text(), "Use HS with bonus 5");
    EXPECT_EQ(applySurge->text(),
              "Apply HS value with bonus 0"); // each menu changes its own caption
    // SurgeBonus is one value shared by both buttons, set by whichever menu was used last.
    EXPECT_EQ(window->SurgeBonus, 5);
    click("JvArrowButton2"); // heals by 15 without counting a surge
    // 2 + a quarter of 40 (10) + bonus 5 = 17, and no surge is counted.
    EXPECT_EQ(row("CurHP, HealingSurgesUsed", "Aldric"), "17/0");
    pickBonus(window->PopupMenu2, 2);
    EXPECT_EQ(applySurge->text(), "Apply HS value with bonus 2");
    EXPECT_EQ(useSurge->text(), "Use HS with bonus 5");
    type("Edit1", "9"); // dropped: a surge heals only
    type("Edit3", "4");
    click("JvArrowButton1");
    // The use-surge button heals with the shared bonus, now 2, not its caption's 5: 17 + 10 + 2 =
    // 29, with one surge counted and TempHP still 0.
    EXPECT_EQ(row("CurHP, TempHP, HealingSurgesUsed", "Aldric"), "29/0/1");
    for (const char* e : {"Edit1", "Edit2", "Edit3"})
        EXPECT_TRUE(control<QLineEdit>(e)->text().isEmpty()) << e;
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowActions, SecondWindWorksOnceUntilARest)
{
    file.sql("UPDATE Table1 SET CurHP = 10 WHERE Name = 'Aldric'");
    window->ADOTable1.reopen();
    click("Button26");
    // From 10, a quarter of the 40 maximum heals 10 and costs a surge, and the flag is set.
    EXPECT_EQ(row("CurHP, HealingSurgesUsed, UsedSecondWind", "Aldric"), "20/1/1");
    type("Edit1", "3");
    click("Button26"); // used: nothing at all, the edit keeps its text
    EXPECT_EQ(row("CurHP, HealingSurgesUsed", "Aldric"), "20/1");
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), "3");
    click("Button6"); // short rest
    click("Button26");
    // After the short rest the flag allows it again: 20 + 10 = 30, with a second surge.
    EXPECT_EQ(row("CurHP, HealingSurgesUsed, UsedSecondWind", "Aldric"), "30/2/1");
}

TEST_F(MainWindowActions, ASurgeWithoutMaximumHitPointsFailsBeforeWritingAnything)
{
    // With no maximum the quarter cannot be computed: the error box appears, Edit1 is cleared,
    // Edit2 keeps 6, the row is unchanged and the dataset is left browsing.
    file.sql("UPDATE Table1 SET TotalHP = NULL WHERE Name = 'Aldric'");
    window->ADOTable1.reopen();
    type("Edit1", "4");
    type("Edit2", "6");
    click("JvArrowButton1");
    EXPECT_EQ(boxes.texts(), (std::vector<QString>{
                                 "Could not convert variant of type (Null) into type (Integer)"}));
    EXPECT_TRUE(control<QLineEdit>("Edit1")->text().isEmpty());
    EXPECT_EQ(control<QLineEdit>("Edit2")->text(), "6");
    EXPECT_EQ(row("CurHP, HealingSurgesUsed", "Aldric"), "30/0");
    EXPECT_EQ(window->ADOTable1.state(), store::DatasetState::Browse);
}

TEST_F(MainWindowActions, PersonalButtonsCountOnTheCurrentCharacter)
{
    // Each row says where Aldric's counters stand before the click, so that none leans on
    // another's.
    const struct {
        const char* button;
        const char* fields;
        const char* before;
        const char* after;
    } cases[] = {
        {"RbButton3", "Milestone, APoints", "0, 0", "1/1"},
        {"RbButton5", "UsedMilestone, UsedAPoints", "0, 0", "1/1"},
        {"RbButton4", "APoints", "1", "2"},
        {"RbButton6", "UsedAPoints", "1", "2"},
        {"Button23", "UsedEnc", "0", "1"},
        {"Button24", "UsedDaily", "0", "1"},
        {"Button25", "UsedDailyItem", "0", "1"},
        {"Button7", "HealingSurgesUsed", "0", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        startAldricWith(c.fields, c.before);
        click(c.button);
        EXPECT_EQ(row(c.fields, "Aldric"), c.after);
    }
    startAldricWith("APoints, UsedAPoints, Milestone, UsedEnc, HealingSurgesUsed", "2, 2, 1, 1, 1");
    EXPECT_EQ(window->ADOTable1.fieldByName("AP").displayText(), "2(2)");
    click("Button11"); // extended rest
    // The extended rest clears the used counters and the milestone, lowers APoints from 2 to 1 and
    // sets CurHP to the 40 maximum.
    EXPECT_EQ(row("APoints, UsedAPoints, Milestone, UsedEnc, HealingSurgesUsed, CurHP", "Aldric"),
              "1/0/0/0/0/40");
}

TEST_F(MainWindowActions, GroupButtonsWalkThePlayerCharactersOnly)
{
    click("RbButton2"); // group "Add AP"
    EXPECT_EQ(row("APoints", "Aldric"), "1");
    EXPECT_EQ(row("APoints", "Brynn"), "1");
    EXPECT_EQ(row("APoints", "Goblin.1"), "0");
    EXPECT_EQ(window->ADOTable1.recNo(), 2); // the cursor ends on the last record
    // Every row, the goblin included, is set stunned at 1 hit point, so the result shows which
    // rows the rest skips.
    file.sql("UPDATE Table1 SET Stunned = 1, CurHP = 1");
    window->ADOTable1.reopen();
    click("Button17"); // group extended rest
    EXPECT_EQ(row("CurHP, Stunned", "Aldric"), "40/0");
    // Goblin.1 keeps 1/1: the group rest touches only player characters.
    EXPECT_EQ(row("CurHP, Stunned", "Goblin.1"), "1/1");
}

} // namespace
