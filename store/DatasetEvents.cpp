#include "store/Dataset.h"

#include <algorithm>
#include <utility>

namespace store {

// How a dataset tells the controls that show it, and its details, what changed.

void Dataset::changed(DatasetEvent event, int writtenField)
{
    // The details follow first, so that whoever listens to the roster sees them settled. A
    // field written that is not a detail's link (nor derived, so possibly computed from it)
    // leaves that detail's records as they are.
    if ((event == DatasetEvent::Opened || event == DatasetEvent::CursorMoved ||
         event == DatasetEvent::RecordChanged || event == DatasetEvent::RowsChanged) &&
        writtenField != linksKept)
        for (Dataset* detail : details_) {
            if (writtenField >= 0 && detail->masterFieldKnown_ && detail->masterFieldIndex_ &&
                *detail->masterFieldIndex_ != writtenField &&
                !fields_[static_cast<std::size_t>(*detail->masterFieldIndex_)].derived)
                continue;
            detail->masterChanged(event == DatasetEvent::Opened);
        }
    if (event != DatasetEvent::Destroyed && controlsHeld()) {
        heldEvents_ |= 1u << static_cast<unsigned>(event);
        return;
    }
    listeners_.tell(event);
}

bool Dataset::mayChangeLinks(const std::vector<int>& written) const
{
    for (const Dataset* detail : details_) {
        if (!detail->masterFieldKnown_ || !detail->masterFieldIndex_) return true;
        const int link = *detail->masterFieldIndex_;
        if (fields_[static_cast<std::size_t>(link)].derived ||
            std::find(written.begin(), written.end(), link) != written.end())
            return true;
    }
    return false;
}

bool Dataset::controlsHeld() const
{
    return holds_ > 0 || (master_ && master_->controlsHeld());
}

void Dataset::tellHeld()
{
    const unsigned held = std::exchange(heldEvents_, 0u);
    const auto was = [held](DatasetEvent e) {
        return (held & 1u << static_cast<unsigned>(e)) != 0;
    };
    std::vector<DatasetEvent> events;
    // A close and open while held is told as what the dataset is now.
    if (was(DatasetEvent::Closed) || was(DatasetEvent::Opened))
        events.push_back(active() ? DatasetEvent::Opened : DatasetEvent::Closed);
    for (DatasetEvent e : {DatasetEvent::RowsChanged, DatasetEvent::CursorMoved,
                           DatasetEvent::RecordChanged, DatasetEvent::StateChanged})
        if (was(e) && active()) events.push_back(e);
    for (DatasetEvent e : events)
        listeners_.tell(e);
    for (Dataset* detail : details_)
        if (!detail->controlsHeld()) detail->tellHeld();
}

Dataset::ControlsHeld::ControlsHeld(Dataset& dataset) : dataset_(dataset)
{
    ++dataset_.holds_;
}

Dataset::ControlsHeld::~ControlsHeld()
{
    if (--dataset_.holds_ != 0 || dataset_.controlsHeld()) return;
    try {
        dataset_.tellHeld();
    }
    catch (...) {
        // A control that fails to show the change is shown again by the next one.
    }
}

} // namespace store
