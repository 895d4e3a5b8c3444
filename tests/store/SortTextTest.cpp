/*
 * Checks that parseSortText turns a comma-separated sort text into ordered terms, each a field
 * name with a descending flag.
 */
#include "store/SortText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SortText, TermsInTheirOrderWithTheirDirections)
{
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, bool>> terms; // field, descending
    };
    // Surrounding spaces and empty terms are dropped, and only a trailing ASC or DESC, in any
    // case, sets the direction; so "DESC" alone is a field and "Two Words" keeps its inner space.
    const Case cases[] = {
        {"", {}},
        {"Initiative", {{"Initiative", false}}},
        {"Initiative DESC", {{"Initiative", true}}},
        {"Initiative desc, Name", {{"Initiative", true}, {"Name", false}}},
        {"  Name  ASC ,, CurHP   DESC  ", {{"Name", false}, {"CurHP", true}}},
        {"Sum-cp", {{"Sum-cp", false}}},
        {"Two Words", {{"Two Words", false}}},
        {"DESC", {{"DESC", false}}},
        {",", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto terms = store::parseSortText(c.text);
        ASSERT_EQ(terms.size(), c.terms.size());
        for (std::size_t i = 0; i < terms.size(); ++i) {
            EXPECT_EQ(terms[i].field, c.terms[i].first);
            EXPECT_EQ(terms[i].descending, c.terms[i].second);
        }
    }
}

} // namespace
