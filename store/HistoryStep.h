#pragma once

#include "store/History.h"

#include <string>
#include <utility>

namespace store {

// Opens a step for as long as it lives; the step is recorded when it ends, an error included,
// so that what was committed before the error can still be undone.
class HistoryStep {
public:
    HistoryStep(History& history, std::string name) : history_(history)
    {
        history_.begin(std::move(name));
    }
    ~HistoryStep()
    {
        try {
            history_.end();
        }
        catch (...) { // recording reads the file; a failure there loses the step, not the action
        }
    }
    HistoryStep(const HistoryStep&) = delete;
    HistoryStep& operator=(const HistoryStep&) = delete;

private:
    History& history_;
};

} // namespace store
