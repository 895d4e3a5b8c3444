/*
 * Encodes a text's UTF-8 bytes with libqrencode at medium error correction and keeps each module's
 * dark bit in a square grid. paintEvent draws that grid centred in a white square with a
 * four-module quiet border. An empty text, or one the library does not encode, leaves a grid of
 * size zero that paints nothing.
 */
#include "ui/QrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace ui {

namespace {

// The blank border a reader needs around the code, in modules.
constexpr int quietModules = 4;
constexpr int pixelsPerModule = 4;

} // namespace

QrCode::QrCode(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("QR code"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QrCode::setText(const QString& text)
{
    text_ = text;
    // Cleared before encoding, so an empty or failed encoding leaves no modules from the text
    // before.
    size_ = 0;
    dark_.clear();
    const QByteArray bytes = text.toUtf8();
    if (!bytes.isEmpty()) {
        const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
        if (code) {
            size_ = code->width;
            dark_.resize(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_));
            for (std::size_t i = 0; i < dark_.size(); ++i)
                dark_[i] = (code->data[i] & 1) != 0;
        }
    }
    setAccessibleDescription(text);
    updateGeometry();
    update();
}

bool QrCode::dark(int row, int column) const
{
    if (row < 0 || column < 0 || row >= size_ || column >= size_) return false;
    return dark_[static_cast<std::size_t>(row) * static_cast<std::size_t>(size_) +
                 static_cast<std::size_t>(column)];
}

QSize QrCode::sizeHint() const
{
    // With no text the hint assumes the smallest code, 21 modules; a 25-module code asks for (25 +
    // 8) * 4 = 132 pixels a side.
    const int side = (std::max(size_, 21) + 2 * quietModules) * pixelsPerModule;
    return {side, side};
}

QSize QrCode::minimumSizeHint() const
{
    return sizeHint();
}

void QrCode::paintEvent(QPaintEvent*)
{
    if (size_ == 0) return;
    QPainter painter(this);
    const int span = size_ + 2 * quietModules;
    // Whole pixels per module; for example 200 by 150 pixels and 25 modules give a span of 33, a
    // module of 150 / 33 = 4, a side of 132 and an origin of (34, 9).
    const int module = std::max(1, std::min(width(), height()) / span);
    const int side = module * span;
    const QPoint origin((width() - side) / 2, (height() - side) / 2);
    painter.fillRect(QRect(origin, QSize(side, side)), Qt::white);
    for (int row = 0; row < size_; ++row)
        for (int column = 0; column < size_; ++column)
            if (dark(row, column))
                painter.fillRect(origin.x() + (column + quietModules) * module,
                                 origin.y() + (row + quietModules) * module, module, module,
                                 Qt::black);
}

} // namespace ui
