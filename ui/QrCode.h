#pragma once

// A QR code of a short text, drawn dark on light whatever the window's colours, with the quiet
// margin around it that a phone's camera needs, as large as the widget allows in whole pixels
// per module. Assistive technology reads the text it holds.

#include <QString>
#include <QWidget>

#include <vector>

namespace ui {

class QrCode : public QWidget {
    Q_OBJECT

public:
    explicit QrCode(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text); // an empty text draws nothing

    // The modules, row by row, true where dark; empty for no text.
    int modules() const { return size_; }
    bool dark(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int size_ = 0;
    std::vector<bool> dark_;
};

} // namespace ui
