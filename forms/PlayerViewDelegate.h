#pragma once

// Draws one character of the player view in large type on a dark ground, for a screen facing
// the players: the name, then for a player character a bar of its hit points with
// "current/maximum" on it and its temporary hit points beside, for an NPC a word for how it
// stands; the conditions and effects in words below; the current turn on a lighter band with a
// marker.

#include "forms/PlayerEntry.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

#include <utility>

namespace forms {

class PlayerViewModel;

class PlayerViewDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    PlayerViewDelegate(const PlayerViewModel& model, QObject* parent);

    // The names' character height in pixels; the other texts are sized from it.
    void setTypeSize(int pixels);
    int typeSize() const { return typeSize_; }
    // The width the entries are laid out in (the list's viewport).
    void setWidth(int width);

    // Where the parts of an entry go at one type size and width; painting and measuring share
    // it, so that what is drawn always fits the height measured. Made once per size: fonts
    // are costly to make at every entry of every paint.
    struct Layout {
        Layout(int typeSize, int width);
        int typeSize, width;
        QFont name;  // the name and an NPC's word, bold
        QFont bar;   // "current/maximum" on the bar, bold
        QFont small; // the conditions, the effects and the temporary hit points
        QFontMetrics nameMetrics, barMetrics, smallMetrics;
        int pad;
        int line;          // the height of the first line
        int textLeft;      // after the turn marker
        int split;         // where the hit points or the word begin
        int temporaryRoom; // after the bar, for "+999 temp"
        // The height of each text below a name broken into lines: the list asks for every
        // entry's height whenever one changes, and a party shares a few such texts.
        mutable QHash<QString, int> conditionsHeights;
        // The texts of the entries in sight, laid out once and drawn from their glyphs at every
        // paint after: shaping a text costs more than drawing it, and each turn repaints them
        // all. A line is kept by its width and its font's place in the layout.
        mutable QHash<std::pair<int, QString>, QStaticText> lines;
        mutable QHash<QString, QStaticText> conditions;
    };

    // The height of an entry with these notes (its notesText()) in a layout: what fitting the
    // type to a window measures.
    static int entryHeight(const QString& notes, const Layout& layout);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether each entry is drawn once into a picture of its own, kept while the entry, its size
    // and the layout stay, and copied to the screen at every paint after (the default). Off,
    // every paint draws every entry afresh, as it did before any picture was kept.
    void setKeepsPictures(bool keeps);

    // The colours, for the window's ground and for checks of their contrast.
    static QColor ground();
    static QColor currentGround();
    static QColor textColour();

private:
    // An entry as last drawn, with all it was drawn from (its notes are the entry's).
    struct Picture {
        PlayerEntry entry;
        QSize size;
        int typeSize = 0, width = 0;
        qreal pixelRatio = 0;
        QImage::Format format = QImage::Format_Invalid;
        QImage image;
    };
    void draw(QPainter* painter, const QRect& r, const PlayerEntry& e, const QString& notes) const;

    const PlayerViewModel& model_;
    bool keepsPictures_ = true;
    // By the entry's row: only the entries in sight are drawn.
    mutable QHash<int, Picture> pictures_;
    mutable qsizetype pictureBytes_ = 0;
    int typeSize_ = 24;
    int width_ = 800;
    Layout layout_{typeSize_, width_};
};

} // namespace forms
