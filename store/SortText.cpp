/*
 * Splits a sort text at each comma, trims blanks from both ends of each piece and drops empty
 * pieces. A trailing DESC or ASC word, matched through sameName, is then taken off as the term's
 * direction.
 */
#include "store/SortText.h"

#include "store/Names.h"

#include <cctype>

namespace store {

std::vector<SortTerm> parseSortText(std::string_view text)
{
    std::vector<SortTerm> terms;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string part(rest.substr(0, comma));
        // A piece with no comma after it is the last one, so rest becomes empty and the loop ends
        // after it.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.pop_back();
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front())))
            part.erase(0, 1);
        if (part.empty()) continue;
        bool descending = false;
        // Only the word after the last blank is tested: "Hit Points desc" gives "Hit Points",
        // descending, while a bare "Hit Points" keeps both words as the name.
        const std::size_t blank = part.find_last_of(' ');
        if (blank != std::string::npos) {
            const std::string word = part.substr(blank + 1);
            if (sameName(word, "DESC") || sameName(word, "ASC")) {
                descending = sameName(word, "DESC");
                part.erase(blank);
                while (!part.empty() && part.back() == ' ')
                    part.pop_back();
            }
        }
        terms.push_back({std::move(part), descending});
    }
    return terms;
}

} // namespace store
