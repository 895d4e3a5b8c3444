// Every window at its edges: no caption cut or running into its neighbour, in the program's
// own font, whatever fonts the machine has; the titles as the window system shows them.
#include "forms/Unit1.h"
#include "forms/Unit12.h"

#include "tests/forms/EveryWindow.h"
#include "tests/forms/MainWindowFixture.h"
#include "ui/ArrowButton.h"
#include "ui/DBText.h"
#include "ui/DataGrid.h"
#include "ui/EmbeddedFonts.h"
#include "ui/ValueLabel.h"
#include "ui/WindowFont.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>

#include <memory>

namespace {

using testing_support::MainWindow;

// Removes the single "&" that marks an access key but keeps a doubled "&&" as one literal "&". The
// pairs are first parked as \x01 so the removal cannot touch them, then restored. For example,
// "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save & Quit".
QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// A caption with "\n" is drawn line by line, so its width is that of its widest line. An empty
// text splits into one empty line and gives 0.
int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Where a label draws its one-line caption, within its parent. A label naming a control draws
// its access key underlined, without the "&" that marks it.
QRect captionRect(const QLabel* label)
{
    // Only a label with a buddy has its "&" stripped; any other label draws its text exactly as
    // written.
    const QString drawn = label->buddy() ? withoutMnemonics(label->text()) : label->text();
    const int advance = label->fontMetrics().horizontalAdvance(drawn);
    // contentsRect is in the label's own coordinates, and translating by pos moves it into the
    // parent's. That is the frame in which the sibling geometries are compared later.
    const QRect inside = label->contentsRect().translated(label->pos());
    int left = inside.left();
    // Left alignment is the fallback. With contents spanning 10..109 and an advance of 40, right
    // alignment gives a left edge of 110 - 40 = 70, and centring gives 10 + (100 - 40) / 2 = 40.
    if (label->alignment() & Qt::AlignRight)
        left = inside.right() + 1 - advance;
    else if (label->alignment() & Qt::AlignHCenter)
        left = inside.left() + (inside.width() - advance) / 2;
    // The height is one line of the font, which is why word-wrapped labels are not measured with
    // this.
    return QRect(left, inside.top(), advance, label->fontMetrics().height());
}

// Checks one window: every caption within its control, every one-line label clear of its
// neighbours by at least a pixel, every grid title within its column.
void expectNothingCutOrOverlapping(QWidget* window)
{
    // Every failure reported below carries the window's object name, and inner traces add the
    // label or button.
    SCOPED_TRACE(window->objectName().toStdString());
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
        // ValueLabels and word-wrapped labels are skipped, so none of the one-line checks apply to
        // them.
        if (qobject_cast<ui::ValueLabel*>(label) || label->wordWrap()) continue;
        SCOPED_TRACE(label->text().toStdString());
        const QRect text = captionRect(label);
        // label->x() and geometry().right() are the label's own edges in the parent frame, so text
        // spilling past either side of the label counts as cut.
        EXPECT_GE(text.left(), label->x()) << "cut on the left";
        EXPECT_LE(text.right(), label->geometry().right()) << "cut on the right";
        // Only the label's direct siblings under the same parent are compared, because their
        // geometries share the caption rect's frame.
        for (QWidget* other :
             label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other == label || !other->isVisibleTo(window)) continue;
            // The caption is widened by one pixel on each side, so a sibling that merely touches
            // it fails too. This enforces the gap of at least a pixel.
            EXPECT_FALSE(text.adjusted(-1, 0, 1, 0).intersects(other->geometry()))
                << "touches " << other->objectName().toStdString();
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
        SCOPED_TRACE(button->objectName().toStdString());
        const QFontMetrics fm = button->fontMetrics();
        const int text = widestLine(fm, withoutMnemonics(button->text()));
        // Four pixels of the button's width are held back from the caption, and an ArrowButton
        // gives up 13 more.
        int room = button->width() - 4;
        if (qobject_cast<ui::ArrowButton*>(button)) room -= 13;
        // For a check box the room is recomputed from the style's indicator width and label
        // spacing, replacing both deductions above.
        if (qobject_cast<QCheckBox*>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            room = button->width() -
                   button->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, button) -
                   button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, button);
        }
        EXPECT_LE(text, room) << button->text().toStdString();
    }
    // The title rect is asked of the style with an option set up like the box's own. It must be
    // wide enough for the title without its "&" and lie wholly inside the box.
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        EXPECT_GE(title.width(),
                  box->fontMetrics().horizontalAdvance(withoutMnemonics(box->title())))
            << box->title().toStdString();
        EXPECT_TRUE(box->rect().contains(title)) << box->title().toStdString();
    }
    for (ui::DataGrid* grid : window->findChildren<ui::DataGrid*>()) {
        QHeaderView* header = grid->horizontalHeader();
        // The header margin is counted on both sides of each section's title.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < header->count(); ++c) {
            // The title is read from the model, the text the header draws for column c.
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(header->fontMetrics().horizontalAdvance(title) + 2 * margin,
                      header->sectionSize(c))
                << title.toStdString();
        }
    }
}

class WindowEdges : public MainWindow {};

TEST_F(WindowEdges, NoCaptionIsCutOrRunsIntoItsNeighbourInAnyWindow)
{
    // withCaptions pairs each window with its caption; only the window is checked here.
    const testing_support::EveryWindow windows(*window);
    for (const auto& shown : windows.withCaptions)
        expectNothingCutOrOverlapping(shown.first);
}

TEST_F(WindowEdges, EveryWindowIsDrawnInTheEmbeddedFaces)
{
    const QStringList embedded = ui::embeddedFamilies();
    EXPECT_TRUE(embedded.contains(ui::sansFamily));
    EXPECT_TRUE(embedded.contains(ui::serifFamily));
    // Exactly one family each: a missing one must never be replaced by the machine's.
    EXPECT_EQ(ui::windowFont().families(), QStringList{ui::sansFamily});
    EXPECT_EQ(ui::rollFont().families(), QStringList{ui::serifFamily});
    // QFontInfo reports the font actually resolved rather than the one requested, so a substituted
    // family fails here.
    EXPECT_EQ(QFontInfo(window->font()).family(), ui::sansFamily);
    EXPECT_EQ(QFontInfo(window->font()).pixelSize(), 11);
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), ui::sansFamily);
    // Every descendant widget of the main window must resolve to the sans face, not just the
    // window itself.
    for (QWidget* w : window->findChildren<QWidget*>())
        EXPECT_EQ(QFontInfo(w->font()).family(), ui::sansFamily) << w->objectName().toStdString();
    // A TForm12 is built only so its Label1 font can be resolved: the serif face, bold, at 32
    // pixels.
    auto* dice = new forms::TForm12(window.get());
    const QFontInfo roll(dice->Label1()->font());
    EXPECT_EQ(roll.family(), ui::serifFamily);
    EXPECT_TRUE(roll.bold());
    EXPECT_EQ(roll.pixelSize(), 32);
    // Every character the windows draw is in the face (the navigator's and the grid's
    // triangles included), so nothing falls back to another font.
    const QFontMetrics fm(ui::windowFont());
    // inFontUcs4 is true only when the face itself has a glyph for the character.
    for (const char32_t c : {U'\u25BA', U'\u25C4', U'|', U'&'})
        EXPECT_TRUE(fm.inFontUcs4(c)) << static_cast<unsigned>(c);
}

TEST_F(WindowEdges, TheMainWindowOpensAtItsFirstPosition)
{
    // Both the widget's position and the frame position the window system reports must be this
    // same point.
    EXPECT_EQ(window->pos(), QPoint(272, 228));
    EXPECT_EQ(window->windowHandle()->framePosition(), QPoint(272, 228));
}

TEST_F(WindowEdges, EveryWindowIsTitledWithItsCaptionAlone)
{
    // A display name of the application's own would be appended to every title by the window
    // system ("Add NPC \u2014 Tavrix"); the application has none, so the display name follows
    // the application's name.
    const QString name = QCoreApplication::applicationName();
    EXPECT_EQ(name, "Tavrix");
    // The name is restored before any expectation runs, so a failure here cannot leave later tests
    // with the wrong application name.
    QCoreApplication::setApplicationName(QStringLiteral("Elsewhere"));
    const QString followed = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(followed, "Elsewhere");

    const testing_support::EveryWindow windows(*window);
    for (const auto& [w, caption] : windows.withCaptions) {
        // Each window is shown and waited on until exposed, so the title read is the one the
        // window system holds. It is hidden again before the next window.
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->windowHandle()->title(), caption);
        w->hide();
    }
}

TEST_F(WindowEdges, EveryDataBoundLabelTellsWhatItShowsAndItsValue)
{
    const auto labels = window->findChildren<ui::DBText*>();
    // The exact count makes a DBText that goes missing, or one that is added, fail here.
    ASSERT_EQ(labels.size(), 13);
    for (ui::DBText* label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(label->caption().isEmpty());
        // The accessible name joins caption and value with ": ", or is the caption alone when the
        // value is empty.
        EXPECT_EQ(a->text(QAccessible::Name), label->text().isEmpty()
                                                  ? label->caption()
                                                  : label->caption() + ": " + label->text());
        EXPECT_EQ(a->text(QAccessible::Value), label->text());
        ASSERT_NE(a->textInterface(), nullptr);
        // The text interface must yield the whole value from offset 0 to its character count.
        EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), label->text());
    }
    auto* cp = control<ui::DBText>("DBText2");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cp)->text(QAccessible::Name),
              "Character's cp: 10");
    // After row 1 is selected, the name follows the new value rather than keeping the first row's.
    selectRow(1); // Brynn, with 4 cp
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cp)->text(QAccessible::Name),
              "Character's cp: 4");
}

} // namespace
