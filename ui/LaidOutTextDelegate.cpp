/*
 * Paints a plain one-line cell by letting the style draw all but the text, then drawing a kept
 * QStaticText where the style would put it. lineOf builds that text once for each font, cell size,
 * layout options and text: the style's text rectangle, the text elided to its width, the line
 * height and prepared glyphs. At a fixed count the whole store is let go and refilled as cells are
 * drawn. Any other cell goes to QStyledItemDelegate::paint unchanged.
 */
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
    // ManualWrap keeps the text on one line, so its natural width shows whether it overflows the
    // room.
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
    // A cell qualifies only when it runs left to right, aligns left, is not being edited, has no
    // wrap, check box or icon, and holds no line break.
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
    // Passes the caller's option rather than the filled copy, as the base class fills it again
    // itself.
    if (!plainLine(item)) return QStyledItemDelegate::paint(painter, option, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The ground, the selection and the focus as the style draws them; the text after.
    const QString text = std::exchange(item.text, QString());
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    // An empty text needs no line and adds nothing to the store.
    if (text.isEmpty()) return;
    item.text = text;
    const Line& line = lineOf(item, style);
    // The room is kept relative to the cell, so a cell of the same size anywhere in the view
    // reuses it.
    const QRect room = line.room.translated(item.rect.topLeft());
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

const LaidOutTextDelegate::Line& LaidOutTextDelegate::lineOf(const QStyleOptionViewItem& item,
                                                             const QStyle* style) const
{
    const QString& text = item.text;
    auto& ofFont = lines_[item.font];
    // Packs cell size and options into the key; for example a 120 by 24 cell aligned
    // AlignLeft|AlignVCenter (129) with ElideRight (1) and no decoration selected gives (120 << 32
    // | 24, 129 * 8 + 2 + 0 = 1034).
    const Key key{{(static_cast<qint64>(item.rect.width()) << 32) | item.rect.height(),
                   static_cast<int>(item.displayAlignment) * 8 + item.textElideMode * 2 +
                       (item.showDecorationSelected ? 1 : 0)},
                  text};
    if (const auto kept = ofFont.constFind(key); kept != ofFont.constEnd()) return *kept;
    // At the limit every font's entries go, and the lookup starts again on an empty store, where
    // this text becomes the first one kept.
    if (kept_ >= keptTexts) {
        lines_.clear();
        kept_ = 0;
        return lineOf(item, style);
    }
    const QWidget* widget = item.widget;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    Line line;
    line.room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                    .adjusted(margin, 0, -margin, 0)
                    .translated(-item.rect.topLeft());
    const int width = line.room.width();
    QTextLayout whole(text, item.font);
    QString shown = text;
    if (laidOut(whole, width).naturalTextWidth() > width)
        shown = QFontMetrics(item.font).elidedText(text, item.textElideMode, width);
    QTextLayout drawn(shown, item.font);
    line.height = static_cast<int>(laidOut(drawn, width).height());
    line.text.setText(shown);
    line.text.setTextFormat(Qt::PlainText);
    line.text.setPerformanceHint(QStaticText::AggressiveCaching);
    line.text.prepare(QTransform(), item.font);
    ++kept_;
    return *ofFont.insert(key, line);
}

} // namespace ui
