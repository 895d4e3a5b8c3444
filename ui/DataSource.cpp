/*
 * Passes one dataset's events on to the controls bound to it as Qt signals. setDataset subscribes
 * to the dataset, and datasetEvent maps each event to its signal and then emits dataChanged; on
 * Destroyed it drops the pointer so that no later call reads it. edit and updateRecord act only on
 * an open dataset.
 */
#include "ui/DataSource.h"

namespace ui {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource() = default;

void DataSource::setDataset(store::Dataset* dataset)
{
    // Setting the same dataset again emits nothing.
    if (dataset == dataset_) return;
    // The old dataset's subscription goes before dataset_ changes, so its events stop reaching
    // datasetEvent.
    subscription_.reset();
    dataset_ = dataset;
    if (dataset_)
        subscription_ = dataset_->subscribe([this](store::DatasetEvent e) { datasetEvent(e); });
    emit datasetChanged();
    emit activeChanged();
    emit dataChanged();
}

store::DatasetState DataSource::state() const
{
    return dataset_ ? dataset_->state() : store::DatasetState::Inactive;
}

bool DataSource::edit()
{
    if (!dataset_ || !dataset_->active()) return false;
    if (dataset_->state() == store::DatasetState::Browse) dataset_->edit();
    return dataset_->editing();
}

void DataSource::updateRecord()
{
    if (dataset_ && dataset_->editing()) emit updateRecordRequested();
}

void DataSource::datasetEvent(store::DatasetEvent event)
{
    using E = store::DatasetEvent;
    switch (event) {
    case E::Opened:
    case E::Closed:
        emit activeChanged();
        break;
    case E::RowsChanged:
        emit rowsChanged();
        break;
    case E::CursorMoved:
        emit cursorMoved();
        break;
    case E::RecordChanged:
        emit recordChanged();
        break;
    case E::StateChanged:
        emit stateChanged();
        break;
    case E::Destroyed:
        // The dataset is being destroyed and is no longer to be read.
        dataset_ = nullptr;
        emit datasetChanged();
        emit activeChanged();
        break;
    }
    emit dataChanged();
}

} // namespace ui
