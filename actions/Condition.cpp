#include "actions/Condition.h"

#include "actions/Wording.h"
#include "store/PartyStore.h"

namespace actions {

std::string_view conditionName(Condition condition)
{
    // One list of the conditions: the roster's own, whose order the enumeration follows.
    return store::conditionFields().at(static_cast<std::size_t>(condition));
}

std::optional<Condition> conditionNamed(std::string_view name)
{
    const auto& names = store::conditionFields();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (wording::sameIgnoringCase(names[i], name)) return static_cast<Condition>(i);
    }
    return std::nullopt;
}

} // namespace actions
