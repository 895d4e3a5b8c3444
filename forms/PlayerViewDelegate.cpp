#include "forms/PlayerViewDelegate.h"

#include "forms/HealthColours.h"
#include "forms/PlayerViewModel.h"
#include "ui/WindowFont.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

QFont sized(int pixels, bool bold)
{
    QFont font = ui::windowFont();
    font.setPixelSize(std::max(pixels, 1));
    font.setBold(bold);
    return font;
}

using Layout = PlayerViewDelegate::Layout;

// The conditions and effects break into lines across the whole width after the marker.
int conditionsWidth(const Layout& l)
{
    return std::max(l.width - l.textLeft - l.pad, 1);
}

// The conditions broken into lines at the width entryHeight measures them at, so that the lines
// drawn are those counted.
QStaticText brokenIntoLines(const QString& text, const Layout& l)
{
    QStaticText lines(text);
    lines.setTextFormat(Qt::PlainText);
    lines.setPerformanceHint(QStaticText::AggressiveCaching);
    lines.setTextWidth(conditionsWidth(l));
    lines.prepare(QTransform(), l.small);
    return lines;
}

// Past this many texts kept, the oldest matter no more than the newest: all are let go.
constexpr qsizetype keptTexts = 2048;

enum LayoutFont { NameFont, BarFont, SmallFont };

// One line of a font of the layout (by its place in it), cut to the width with an ellipsis
// (none when the width is 0).
const QStaticText& lineOf(const Layout& l, LayoutFont font, const QString& text, int width)
{
    const auto key = std::pair(width * 4 + font, text);
    if (const auto kept = l.lines.constFind(key); kept != l.lines.constEnd()) return *kept;
    if (l.lines.size() >= keptTexts) l.lines.clear();
    const QFont& of = font == NameFont ? l.name : font == BarFont ? l.bar : l.small;
    const QFontMetrics& metrics = font == NameFont  ? l.nameMetrics
                                  : font == BarFont ? l.barMetrics
                                                    : l.smallMetrics;
    QStaticText line(width > 0 ? metrics.elidedText(text, Qt::ElideRight, width) : text);
    line.setTextFormat(Qt::PlainText);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    line.prepare(QTransform(), of);
    return *l.lines.insert(key, line);
}

// Draws a line within a box as drawText would align it there: centred on the line's height
// without the font's leading.
void drawLine(QPainter* painter, const QRectF& box, Qt::Alignment alignment,
              const QStaticText& line)
{
    QPointF at = box.topLeft();
    if (alignment & Qt::AlignHCenter) at.rx() += (box.width() - line.size().width()) / 2;
    if (alignment & Qt::AlignVCenter)
        at.ry() += (box.height() - QFontMetricsF(painter->font()).height()) / 2;
    painter->drawStaticText(at, line);
}

const QColor conditionColour(0xff, 0xd0, 0x6a);
const QColor temporaryColour(0x8f, 0xd3, 0xff);
const QColor markerColour(0xff, 0xd2, 0x4a);
const QColor trackColour(0x3a, 0x3f, 0x4a);
const QColor separatorColour(0x2a, 0x2e, 0x37);

} // namespace

PlayerViewDelegate::Layout::Layout(int typeSize, int width)
    : typeSize(std::max(typeSize, 1)), width(width), name(sized(this->typeSize, true)),
      bar(sized(this->typeSize * 4 / 5, true)),
      small(sized(std::max(this->typeSize * 5 / 8, 10), false)), nameMetrics(name), barMetrics(bar),
      smallMetrics(small), pad(std::max(2, this->typeSize / 4)), line(nameMetrics.height()),
      textLeft(pad + this->typeSize), split(std::max(textLeft, width / 2)),
      temporaryRoom(smallMetrics.horizontalAdvance(QStringLiteral("+999 temp")) + pad)
{
}

PlayerViewDelegate::PlayerViewDelegate(const PlayerViewModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model)
{
}

QColor PlayerViewDelegate::ground()
{
    return QColor(0x14, 0x16, 0x1b);
}

QColor PlayerViewDelegate::currentGround()
{
    return QColor(0x33, 0x44, 0x6a);
}

QColor PlayerViewDelegate::textColour()
{
    return QColor(0xf4, 0xf4, 0xf4);
}

void PlayerViewDelegate::setTypeSize(int pixels)
{
    typeSize_ = std::max(pixels, 1);
    if (layout_.typeSize != typeSize_) layout_ = Layout(typeSize_, width_);
}

void PlayerViewDelegate::setWidth(int width)
{
    width_ = width;
    if (layout_.width != width_) layout_ = Layout(typeSize_, width_);
}

int PlayerViewDelegate::entryHeight(const QString& text, const Layout& l)
{
    int height = l.pad + l.line + l.pad;
    if (text.isEmpty()) return height;
    auto known = l.conditionsHeights.constFind(text);
    if (known == l.conditionsHeights.constEnd())
        known = l.conditionsHeights.insert(
            text,
            l.smallMetrics
                .boundingRect(QRect(0, 0, conditionsWidth(l), 1 << 20), Qt::TextWordWrap, text)
                .height());
    return height + l.pad / 2 + *known;
}

QSize PlayerViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= model_.rowCount()) return {};
    return QSize(width_, entryHeight(model_.notesText(index.row()), layout_));
}

void PlayerViewDelegate::setKeepsPictures(bool keeps)
{
    if (keeps == keepsPictures_) return;
    keepsPictures_ = keeps;
    pictures_.clear();
    pictureBytes_ = 0;
}

void PlayerViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= model_.rowCount()) return;
    const PlayerEntry& e = model_.entry(index.row());
    const QString& notes = model_.notesText(index.row());
    const QRect r = option.rect;
    // Drawing the glyphs of every entry in sight is most of a repaint, and a turn changes few
    // entries: each, its ground with it, is drawn once into a picture of the screen's own kind,
    // whose copy gives the pixels drawing on the screen would (at a scale of two or more, the
    // smoothed edge of the turn's marker may differ by a shade). Elsewhere (a grab into a
    // pixmap, a turned painter, a screen scaled by a fraction, where an entry may begin between
    // two pixels) it is drawn.
    const QImage* screen = dynamic_cast<const QImage*>(painter->paintEngine()->paintDevice());
    const qreal ratio = screen ? screen->devicePixelRatio() : 0;
    if (!keepsPictures_ || !screen || r.isEmpty() || !painter->transform().isIdentity() ||
        ratio != std::floor(ratio)) {
        draw(painter, r, e, notes);
        return;
    }
    // Past two whole screens' worth, the pictures of entries long out of sight go with the rest.
    if (pictureBytes_ > (qsizetype{16} << 20)) {
        pictures_.clear();
        pictureBytes_ = 0;
    }
    Picture& kept = pictures_[index.row()];
    if (kept.image.isNull() || kept.size != r.size() || kept.typeSize != layout_.typeSize ||
        kept.width != layout_.width || kept.pixelRatio != ratio ||
        kept.format != screen->format() || !(kept.entry == e)) {
        QImage image((QSizeF(r.size()) * ratio).toSize(), screen->format());
        image.setDevicePixelRatio(ratio);
        QPainter onPicture(&image);
        onPicture.setRenderHints(painter->renderHints());
        draw(&onPicture, QRect(QPoint(0, 0), r.size()), e, notes);
        onPicture.end();
        pictureBytes_ += image.sizeInBytes() - kept.image.sizeInBytes();
        kept = {e,     r.size(),         layout_.typeSize, layout_.width,
                ratio, screen->format(), std::move(image)};
    }
    // The picture covers its entry with opaque pixels: copied, not blended.
    const QPainter::CompositionMode mode = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(r.topLeft(), kept.image);
    painter->setCompositionMode(mode);
}

void PlayerViewDelegate::draw(QPainter* painter, const QRect& r, const PlayerEntry& e,
                              const QString& notes) const
{
    // The entries are as wide as the list they were measured for.
    const Layout& l = layout_;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Nothing lies under the list: each entry is its own ground, the current turn's a band.
    painter->fillRect(r, e.currentTurn ? currentGround() : ground());
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), separatorColour);

    const int top = r.top() + l.pad;
    if (e.currentTurn) {
        // A solid triangle pointing at the name: the turn now running.
        const double h = l.line * 0.6, x = r.left() + l.pad, y = top + (l.line - h) / 2;
        QPainterPath marker;
        marker.moveTo(x, y);
        marker.lineTo(x + h * 0.85, y + h / 2);
        marker.lineTo(x, y + h);
        marker.closeSubpath();
        painter->fillPath(marker, markerColour);
    }

    const QRect nameRect(r.left() + l.textLeft, top, l.split - l.textLeft - l.pad, l.line);
    painter->setFont(l.name);
    painter->setPen(textColour());
    drawLine(painter, nameRect, Qt::AlignLeft | Qt::AlignVCenter,
             lineOf(l, NameFont, e.name, nameRect.width()));

    const int right = r.right() - l.pad;
    if (e.pc) {
        // The bars of every player character line up, with room for the temporary hit points
        // after them.
        const int barWidth = std::max(right - r.left() - l.split - l.temporaryRoom, l.line);
        const QRectF bar(r.left() + l.split, top + l.line * 0.1, barWidth, l.line * 0.8);
        const double radius = bar.height() / 4;
        QPainterPath track;
        track.addRoundedRect(bar, radius, radius);
        painter->fillPath(track, trackColour);
        if (e.fill() > 0) {
            QPainterPath filled;
            filled.addRoundedRect(
                QRectF(bar.topLeft(), QSizeF(bar.width() * e.fill(), bar.height())), radius,
                radius);
            painter->fillPath(filled.intersected(track), playerViewBarColour(e.health));
        }
        painter->setFont(l.bar);
        painter->setPen(textColour());
        drawLine(painter, bar, Qt::AlignCenter,
                 lineOf(l, BarFont, e.hitPointsText(), static_cast<int>(bar.width())));
        if (!e.temporaryText().isEmpty()) {
            const QRect temporary(static_cast<int>(bar.right()) + l.pad, top,
                                  right - static_cast<int>(bar.right()) - l.pad, l.line);
            painter->setFont(l.small);
            painter->setPen(temporaryColour);
            drawLine(painter, temporary, Qt::AlignLeft | Qt::AlignVCenter,
                     lineOf(l, SmallFont, e.temporaryText(), temporary.width()));
        }
    }
    else {
        const QRect word(r.left() + l.split, top, right - r.left() - l.split, l.line);
        painter->setFont(l.name);
        painter->setPen(e.readable ? playerViewWordColour(e.health) : textColour());
        drawLine(painter, word, Qt::AlignLeft | Qt::AlignVCenter,
                 lineOf(l, NameFont, e.statusText(), 0));
    }

    if (!notes.isEmpty()) {
        auto kept = l.conditions.constFind(notes);
        if (kept == l.conditions.constEnd()) {
            if (l.conditions.size() >= keptTexts) l.conditions.clear();
            kept = l.conditions.insert(notes, brokenIntoLines(notes, l));
        }
        painter->setFont(l.small);
        painter->setPen(conditionColour);
        painter->drawStaticText(QPointF(r.left() + l.textLeft, top + l.line + l.pad / 2), *kept);
    }
    painter->restore();
}

} // namespace forms
