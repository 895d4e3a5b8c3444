#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace store {

class ChangeSetReader;

// How the log words the steps (the window's StepWords); `changes` is a step's change set.
class StepWording {
public:
    virtual ~StepWording() = default;
    // The name of changes made while no action was open ("Prone on Aria").
    virtual std::string looseName(std::string_view changes) = 0;
    // The log's line of a step; `ranOn` is the table a group action ran on and how many of its
    // records: "Group Short Rest: 4 characters; Aria: HP 20 → 13".
    virtual std::string line(const std::string& name, std::string_view changes,
                             const std::optional<std::pair<std::string, int>>& ranOn) = 0;
    // The row of one change as the master knows it ("Aria"), for a refusal that names it.
    virtual std::string rowName(const ChangeSetReader& change) = 0;
};

} // namespace store
