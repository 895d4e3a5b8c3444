// A record holding a value its field cannot take (another program wrote it): the window opens
// without a word, paints every row and box, saves the record's other fields, and only an
// action that needs the value as a number says it cannot.
#include "forms/Unit1.h"

#include "tests/forms/MainWindowFixture.h"
#include "tests/support/RealMessageBoxes.h"
#include "ui/DBCheckBox.h"
#include "ui/DataGrid.h"

#include <QImage>
#include <QLabel>

namespace {

using testing_support::MainWindow;

class OddStoredValue : public MainWindow {
protected:
    // Brynn's current hit points and copper do not fit a 32-bit whole number, and two of her
    // truth values are words; Cael stands after her.
    // Brynn's values are what another program could store: numbers too large for their fields,
    // a text where a truth belongs.
    testing_support::PartyBuilder party() const override
    {
        constexpr std::int64_t tooLarge = 4294967303;
        // clang-format off
        return testing_support::PartyBuilder{}
            .pc("Aldric").hp(30, 40).initiative(3)
            .pc("Brynn").hp(tooLarge, 31).initiative(7).with("cp", tooLarge).with("Dazed", "x")
                .with("Slowed", true).with("UsedSecondWind", "maybe")
            .pc("Cael").hp(4, 20).initiative(5)
            .pc("Dara").hp(0, 20).initiative(2);
        // clang-format on
    }
    ui::DataGrid* grid() { return control<ui::DataGrid>("DBGridEh1"); }
    // The colour a row's HP cell is painted in, away from its text.
    QRgb rowColour(const QImage& image, int row)
    {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 1));
        return image.pixel(grid()->viewport()->mapTo(grid(), cell.topLeft() + QPoint(2, 2))) &
               0xFFFFFF;
    }
    QString cellText(int row, int column)
    {
        return grid()->model()->index(row, column).data().toString();
    }
};

TEST_F(OddStoredValue, TheWindowOpensWithoutABoxAndPaintsEveryRow)
{
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front().toStdString();
    const QImage rows = grid()->grab().toImage();
    EXPECT_EQ(rowColour(rows, 0), qRgb(240, 251, 255) & 0xFFFFFF); // Aldric, healthy
    // Brynn's row in the grid's plain colour, her hit points as stored.
    EXPECT_EQ(rowColour(rows, 1), grid()->palette().base().color().rgb() & 0xFFFFFF);
    EXPECT_EQ(cellText(1, 1), "4294967303(31) +0");
    EXPECT_EQ(cellText(1, 7), "Sl"); // her conditions in force; the word is none of them
    EXPECT_EQ(cellText(1, 13), "maybe");
    EXPECT_EQ(rowColour(rows, 2), qRgb(255, 0, 0) & 0xFFFFFF);   // Cael, bloodied
    EXPECT_EQ(rowColour(rows, 3), qRgb(0, 255, 255) & 0xFFFFFF); // Dara, down
    EXPECT_EQ(cellText(3, 0), "Dara");
    // The boxes below the grid are painted as ever, not left black.
    const QWidget* effects = control("GroupBox2");
    const QPoint inside = effects->mapTo(window.get(), QPoint(effects->width() - 8, 8));
    EXPECT_NE(image.pixel(inside) & 0xFFFFFF, 0u);
    EXPECT_TRUE(boxes.texts().empty());
    // Her coins show as stored; their weight cannot be told.
    selectRow(1);
    window->grab();
    EXPECT_EQ(control<QLabel>("DBText2")->text(), "4294967303");
    EXPECT_EQ(control<QLabel>("DBText12")->text(), "");
    EXPECT_TRUE(boxes.texts().empty());
}

// Her conditions are saved as any other record's; her other fields stay as stored.
TEST_F(OddStoredValue, AConditionTickedOnTheRecordIsSaved)
{
    selectRow(1);
    auto* prone = control<ui::DBCheckBox>("DBCheckBoxEh8");
    QTest::mouseClick(prone, Qt::LeftButton);
    selectRow(2);
    EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front().toStdString();
    EXPECT_EQ(row("Prone, CurHP, typeof(CurHP)", "Brynn"), "1/4294967303/integer");
    EXPECT_EQ(window->ADOTable1.recNo(), 2);
}

// An action that needs the hit points as a number says why it cannot, in a real box that
// takes the focus, and writes nothing; the window goes on.
TEST_F(OddStoredValue, OnlyAnActionThatNeedsTheNumberSaysSo)
{
    selectRow(1);
    const std::string before = file.contents();
    testing_support::RealMessageBoxes real;
    type("Edit1", "5");
    click("Button5");
    ASSERT_EQ(real.shown.size(), 1u);
    EXPECT_EQ(real.shown[0].text,
              "ADOTable1: Field 'CurHP' holds 4294967303, which is not a valid integer value.");
    EXPECT_TRUE(real.shown[0].hadFocus);
    EXPECT_EQ(file.contents(), before);
    selectRow(2);
    type("Edit1", "1");
    click("Button5");
    EXPECT_EQ(row("CurHP", "Cael"), "3");
    EXPECT_EQ(real.shown.size(), 1u);
}

} // namespace
