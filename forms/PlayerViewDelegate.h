#pragma once

// Draws one character of the player view in large type on a dark ground, for a screen facing
// the players: the name, then for a player character a bar of its hit points with
// "current/maximum" on it and its temporary hit points beside, for an NPC a word for how it
// stands; the conditions in words below; the current turn on a lighter band with a marker.

#include <QFont>
#include <QStyledItemDelegate>

namespace forms {

class PlayerViewModel;
struct PlayerEntry;

class PlayerViewDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    PlayerViewDelegate(const PlayerViewModel& model, QObject* parent);

    // The names' character height in pixels; the other texts are sized from it.
    void setTypeSize(int pixels);
    int typeSize() const { return typeSize_; }
    // The width the entries are laid out in (the list's viewport).
    void setWidth(int width) { width_ = width; }

    // An entry's height at a type size and width: what fitting the type to a window measures.
    static int entryHeight(const PlayerEntry& entry, int typeSize, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colours, for the window's ground and for checks of their contrast.
    static QColor ground();
    static QColor currentGround();
    static QColor textColour();

private:
    const PlayerViewModel& model_;
    int typeSize_ = 24;
    int width_ = 800;
};

} // namespace forms
