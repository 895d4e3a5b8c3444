#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace store {

// One key of a sort order as written: a field's name and its direction.
struct SortTerm {
    std::string field;
    bool descending = false;
};

// The terms of "Field[ DESC|ASC][, Field2 ...]" in their order: blanks around each term are
// dropped, and so are empty terms; the direction's word is read without regard to case.
std::vector<SortTerm> parseSortText(std::string_view text);

} // namespace store
