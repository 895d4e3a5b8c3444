/*
 * A vertical header whose size hint, once its width is fixed, measures no section.
 */
#include "ui/IndicatorColumn.h"

namespace ui {

IndicatorColumn::IndicatorColumn(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

QSize IndicatorColumn::sizeHint() const
{
    if (minimumWidth() != maximumWidth()) return QHeaderView::sizeHint();
    return {minimumWidth(), defaultSectionSize()};
}

} // namespace ui
