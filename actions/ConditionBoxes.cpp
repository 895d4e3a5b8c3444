/*
 * Overlays the step's own box settings on the Characters read when the step began. ticked() reads
 * set_ first and falls back to the roster. changes() keeps only the boxes whose final state
 * differs from the roster's.
 */
#include "actions/ConditionBoxes.h"

namespace actions {

bool ConditionBoxes::read(std::int64_t character, Condition condition) const
{
    const Character* c = characters_.find(character);
    // A character no longer in the roster reads as unticked.
    return c && c->ticked(condition);
}

bool ConditionBoxes::ticked(std::int64_t character, Condition condition) const
{
    const auto at = set_.find({character, condition});
    return at != set_.end() ? at->second : read(character, condition);
}

void ConditionBoxes::set(std::int64_t character, Condition condition, bool ticked)
{
    // A record that is gone has no box to set.
    if (!characters_.find(character)) return;
    set_[{character, condition}] = ticked;
}

std::vector<BoxChange> ConditionBoxes::changes() const
{
    std::vector<BoxChange> out;
    for (const auto& [box, ticked] : set_)
        if (ticked != read(box.first, box.second)) out.push_back({box.first, box.second, ticked});
    return out;
}

} // namespace actions
