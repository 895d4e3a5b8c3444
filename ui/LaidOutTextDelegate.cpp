#include "ui/LaidOutTextDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace ui {

namespace {

// Past this many texts kept, the oldest matter no more than the newest: all are let go.
constexpr qsizetype keptTexts = 4096;

// The one line of the text laid out as the style lays it out in a room of the width.
QTextLine laidOut(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    return line;
}

bool plainLine(const QStyleOptionViewItem& option)
{
    constexpr auto others = QStyleOptionViewItem::WrapText |
                            QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::HasDecoration;
    return !(option.features & others) && option.direction == Qt::LeftToRight &&
           !(option.state & QStyle::State_Editing) &&
           (QStyle::visualAlignment(option.direction, option.displayAlignment) &
            (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute)) == Qt::AlignLeft &&
           !option.text.contains(QLatin1Char('\n')) && !option.text.contains(QChar::LineSeparator);
}

} // namespace

void LaidOutTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!plainLine(item)) return QStyledItemDelegate::paint(painter, option, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect cell = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const QString text = std::exchange(item.text, QString());
    // The ground, the selection and the focus as the style draws them; the text after.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    if (text.isEmpty()) return;

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = cell.adjusted(margin, 0, -margin, 0);
    const Line& line = lineOf(text, item.font, room.width(), item.textElideMode);
    QPalette::ColorGroup group =
        item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
        group = QPalette::Inactive;
    int top = room.top();
    if (item.displayAlignment & Qt::AlignVCenter)
        top += (room.height() - line.height) / 2;
    else if (item.displayAlignment & Qt::AlignBottom)
        top = room.bottom() + 1 - line.height;
    painter->save();
    painter->setPen(item.palette.color(
        group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(item.font);
    painter->drawStaticText(QPointF(room.left(), top), line.text);
    painter->restore();
}

const LaidOutTextDelegate::Line& LaidOutTextDelegate::lineOf(const QString& text, const QFont& font,
                                                             int width,
                                                             Qt::TextElideMode elide) const
{
    auto& ofFont = lines_[font];
    const auto key = std::pair(width * 4 + static_cast<int>(elide), text);
    if (const auto kept = ofFont.constFind(key); kept != ofFont.constEnd()) return *kept;
    if (kept_ >= keptTexts) {
        lines_.clear();
        kept_ = 0;
        return lineOf(text, font, width, elide);
    }
    QTextLayout whole(text, font);
    QString shown = text;
    if (laidOut(whole, width).naturalTextWidth() > width)
        shown = QFontMetrics(font).elidedText(text, elide, width);
    QTextLayout drawn(shown, font);
    Line line;
    line.height = static_cast<int>(laidOut(drawn, width).height());
    line.text.setText(shown);
    line.text.setTextFormat(Qt::PlainText);
    line.text.setPerformanceHint(QStaticText::AggressiveCaching);
    line.text.prepare(QTransform(), font);
    ++kept_;
    return *ofFont.insert(key, line);
}

} // namespace ui
