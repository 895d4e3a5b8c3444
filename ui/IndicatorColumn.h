#pragma once

#include <QHeaderView>

namespace ui {

// The grid's indicator column: a header down the left of the rows, as wide as it is fixed at
// whatever its sections hold. Qt's header measures the text of two hundred sections for its size
// hint each time a section's text changes, and the current row's mark changes two sections at
// every move of the cursor; a fixed width needs none of it.
class IndicatorColumn : public QHeaderView {
    Q_OBJECT

public:
    explicit IndicatorColumn(QWidget* parent);

    QSize sizeHint() const override;
};

} // namespace ui
