#pragma once

#include <QLabel>

namespace ui {

// A label that shows a value rather than a caption (a roll, a coin count). Assistive technology
// reads what the value is and the value in its name ("Roll: 12=4+2+6", or only "Roll" while
// it shows nothing) and the value alone as its text, and hears when the value changes.
class ValueLabel : public QLabel {
    Q_OBJECT

public:
    explicit ValueLabel(QWidget* parent = nullptr);

    // Shows a new value and tells assistive technology.
    void setValueText(const QString& text);

    // The name assistive technology reads: the accessible name given, the text after it.
    QString spokenName() const;
};

} // namespace ui
