#pragma once

// An item view's delegate that draws a cell's one line of text from glyphs laid out once and
// kept, rather than shaping the text again at every paint (the style shapes it three times: to
// place it, to cut it to the cell, to draw it). It draws what the style draws, to the pixel
// where the line is plain: left to right, aligned left, neither wrapped nor beside an icon or a
// box, not being edited; any other cell the style draws itself.

#include <QFont>
#include <QHash>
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
    // A text as drawn in a room of a width: cut to it with an ellipsis where it is wider, laid
    // out, and the height of its line, by which the style centres it.
    struct Line {
        QStaticText text;
        int height = 0;
    };
    const Line& lineOf(const QString& text, const QFont& font, int width,
                       Qt::TextElideMode elide) const;

    mutable QHash<QFont, QHash<std::pair<int, QString>, Line>> lines_;
    mutable qsizetype kept_ = 0;
};

} // namespace ui
