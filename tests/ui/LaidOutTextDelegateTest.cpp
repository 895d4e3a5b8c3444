// Cells drawn from laid-out text look exactly as the style draws them, whatever the cell holds.
#include "ui/LaidOutTextDelegate.h"

#include "ui/WindowFont.h"

#include <QImage>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tree of the cells the turn order shows, and of those the style must still draw itself.
void fill(QTreeWidget& tree)
{
    tree.setColumnCount(2);
    tree.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Hit Points")});
    tree.setColumnWidth(0, 170);
    const auto add = [&tree](QTreeWidgetItem* parent, const QString& name, const QString& number) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, name);
        item->setText(1, number);
        return item;
    };
    QTreeWidgetItem* brynn = add(nullptr, QStringLiteral("Brynn"), QStringLiteral("31/31"));
    add(brynn,
        QStringLiteral("Dazed, until the end of Goblin.2's next turn, and longer than the "
                       "column is wide"),
        QString());
    add(brynn, QStringLiteral("Ongoing 5 fire (save ends) → Slowed"), QString());
    QTreeWidgetItem* current = add(nullptr, QStringLiteral("Goblin.2"), QStringLiteral("8/20"));
    QFont bold = ui::windowFont();
    bold.setBold(true);
    current->setFont(0, bold);
    // A larger type, whose leading is over half a pixel.
    QTreeWidgetItem* large = add(nullptr, QStringLiteral("Ogre"), QStringLiteral("70/90"));
    QFont largeType = ui::windowFont();
    largeType.setPixelSize(17);
    large->setFont(0, largeType);
    QTreeWidgetItem* down = add(nullptr, QStringLiteral("Cale – down"), QStringLiteral("0/25"));
    for (int column : {0, 1}) {
        down->setBackground(column, Qt::cyan);
        down->setForeground(column, Qt::black);
    }
    add(nullptr, QString(), QStringLiteral("—"));
    QTreeWidgetItem* right = add(nullptr, QStringLiteral("Right"), QStringLiteral("12"));
    right->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    QTreeWidgetItem* top = add(nullptr, QStringLiteral("Top"), QStringLiteral("3"));
    top->setTextAlignment(0, Qt::AlignLeft | Qt::AlignTop);
    QTreeWidgetItem* checked = add(nullptr, QStringLiteral("Boxed"), QString());
    checked->setCheckState(0, Qt::Checked);
    QTreeWidgetItem* lines = add(nullptr, QStringLiteral("Two\nlines"), QString());
    QTreeWidgetItem* disabled = add(nullptr, QStringLiteral("Out of the fight"), QString());
    disabled->setDisabled(true);
    tree.expandAll();
    tree.setCurrentItem(current);
    lines->setSelected(true);
}

// The tree owns its delegate.
template <class Delegate> QImage drawnWith(bool focused)
{
    QTreeWidget tree;
    tree.setFont(ui::windowFont());
    tree.resize(260, 260);
    tree.setItemDelegate(new Delegate(&tree));
    fill(tree);
    tree.show();
    if (focused) {
        tree.activateWindow();
        tree.setFocus();
    }
    return tree.grab().toImage();
}

TEST(LaidOutTextDelegate, DrawsEveryCellAsTheStyleDoes)
{
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "the tree has the focus" : "another window has it");
        const QImage styles = drawnWith<QStyledItemDelegate>(focused);
        const QImage laidOut = drawnWith<ui::LaidOutTextDelegate>(focused);
        ASSERT_EQ(styles.size(), laidOut.size());
        EXPECT_TRUE(styles == laidOut);
        // The cells were drawn: the picture is not the tree's ground alone.
        QTreeWidget empty;
        empty.setFont(ui::windowFont());
        empty.resize(260, 260);
        empty.show();
        EXPECT_FALSE(empty.grab().toImage() == laidOut);
    }
}

// The same texts cut to one width after another by one delegate: what it kept for one width is
// not drawn at another.
TEST(LaidOutTextDelegate, FollowsTheColumnsWidth)
{
    const auto tree = [](auto delegateOf) {
        auto made = std::make_unique<QTreeWidget>();
        made->setFont(ui::windowFont());
        made->resize(460, 200);
        made->setItemDelegate(delegateOf(made.get()));
        fill(*made);
        made->show();
        return made;
    };
    const auto styles = tree([](QObject* owner) { return new QStyledItemDelegate(owner); });
    const auto laidOut = tree([](QObject* owner) { return new ui::LaidOutTextDelegate(owner); });
    for (const int width : {170, 40, 400, 90, 170}) {
        SCOPED_TRACE(width);
        styles->setColumnWidth(0, width);
        laidOut->setColumnWidth(0, width);
        EXPECT_TRUE(styles->grab().toImage() == laidOut->grab().toImage());
    }
}

} // namespace
