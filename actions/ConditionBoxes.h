#pragma once

#include "actions/Characters.h"
#include "actions/Condition.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace actions {

// One condition box to set on one character.
struct BoxChange {
    std::int64_t character = 0;
    Condition condition = Condition::Blinded;
    bool ticked = false;

    friend bool operator==(const BoxChange&, const BoxChange&) = default;
};

// The condition boxes as the rules leave them during one step: the roster's as read when the
// step began, with what the step has ticked and unticked since. Several rules of one step may
// touch one box (a mark ends as another begins); the roster is told only the net change.
class ConditionBoxes {
public:
    explicit ConditionBoxes(const Characters& characters) : characters_(characters) {}

    bool ticked(std::int64_t character, Condition condition) const;
    void set(std::int64_t character, Condition condition, bool ticked);

    // The boxes whose state now differs from the roster's, by character in record ID order
    // and then in the order of the fields.
    std::vector<BoxChange> changes() const;

private:
    bool read(std::int64_t character, Condition condition) const;

    const Characters& characters_;
    std::map<std::pair<std::int64_t, Condition>, bool> set_;
};

} // namespace actions
