#pragma once

// An item view's delegate that draws a cell's one line of text from glyphs laid out once and
// kept, rather than shaping the text again at every paint (the style shapes it three times: to
// place it, to cut it to the cell, to draw it). It draws what the style draws, to the pixel
// where the line is plain: left to right, aligned left, neither wrapped nor beside an icon or a
// box, not being edited; any other cell the style draws itself.

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

#include <utility>

namespace ui {

class LaidOutTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // A text as drawn in its cell: where the style puts it (from the cell's top left, less the
    // focus frame's margins), cut to that room with an ellipsis where it is wider, laid out, and
    // the height of its line, by which the style centres it.
    struct Line {
        QRect room;
        QStaticText text;
        int height = 0;
    };
    // The line of the item's text, kept for its font, text, cell size and layout options: the
    // style places a text by measuring it, which for a long one costs more than drawing it.
    const Line& lineOf(const QStyleOptionViewItem& item, const QStyle* style) const;

    using Key = std::pair<std::pair<qint64, int>, QString>; // cell size, options; text
    mutable QHash<QFont, QHash<Key, Line>> lines_;
    mutable qsizetype kept_ = 0;
};

} // namespace ui
