#pragma once

#include <iterator>

namespace actions {

// Walks two ranges sorted by the same key side by side, as one walks the encounter before and
// after a step: visit(before, after) once for each key, with a pointer to the element of that
// key in each range, or a null one where that range has none.
template <class Before, class After, class KeyOf, class Visit>
void walkSorted(const Before& before, const After& after, KeyOf keyOf, Visit visit)
{
    auto b = std::begin(before);
    auto a = std::begin(after);
    using BeforeElement = decltype(&*b);
    using AfterElement = decltype(&*a);
    while (b != std::end(before) || a != std::end(after)) {
        if (a == std::end(after) || (b != std::end(before) && keyOf(*b) < keyOf(*a)))
            visit(&*b++, AfterElement{});
        else if (b == std::end(before) || keyOf(*a) < keyOf(*b))
            visit(BeforeElement{}, &*a++);
        else
            visit(&*b++, &*a++);
    }
}

} // namespace actions
