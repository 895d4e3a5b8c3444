/*
 * Shows one field of a data source's current record as a read-only label. The text is read again
 * whenever the source signals dataChanged or a new source or field is set.
 */
#include "ui/DBText.h"

#include "ui/DataSource.h"

namespace ui {

DBText::DBText(QWidget* parent) : ValueLabel(parent)
{
    // Keeps the shown value from being selected or followed as a link.
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void DBText::setDataSource(DataSource* source)
{
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) connect(source_, &DataSource::dataChanged, this, &DBText::refresh);
    refresh();
}

void DBText::setDataField(const QString& field)
{
    field_ = field;
    refresh();
}

void DBText::setCaption(const QString& caption)
{
    caption_ = caption;
    // The caption only names the label for assistive technology and leaves the shown text
    // unchanged.
    setAccessibleName(caption);
}

void DBText::refresh()
{
    QString shown;
    store::Dataset* dataset = source_ ? source_->dataset() : nullptr;
    if (dataset && dataset->active() && !field_.isEmpty()) {
        const auto index = dataset->findField(field_.toStdString());
        // An unknown field name leaves the label empty. A value is shown when the dataset is on a
        // record or is editing.
        if (index && (dataset->recNo() >= 0 || dataset->editing())) {
            try {
                shown = QString::fromStdString(dataset->field(*index).displayText());
            }
            catch (const std::exception&) {
                // A value that cannot be shown leaves the label empty; the action that
                // produced it reports the error.
            }
        }
    }
    // Any failed condition above leaves shown empty, which clears the label.
    setValueText(shown);
}

} // namespace ui
