/*
 * Small text helpers that build log lines. joined drops empty parts but listed keeps them. trimmed
 * returns a view into the caller's own text.
 */
#include "actions/Wording.h"

#include <algorithm>
#include <cctype>

namespace actions::wording {

std::string possessive(std::string_view name)
{
    return std::string(name) + "'s";
}

std::string signedNumber(std::int64_t number)
{
    // to_string already writes the minus sign, so only zero and positive numbers get "+", as 0
    // gives "+0".
    return (number < 0 ? "" : "+") + std::to_string(number);
}

std::string listed(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only the last gap gets " and ", so three parts give "a, b and c" and two give "a and b".
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const std::string& part : parts) {
        // Skipping empties keeps separators from doubling or leading, as {"", "x", ""} gives "x".
        if (part.empty()) continue;
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

std::string hitPointChange(const HitPoints& before, const HitPoints& after)
{
    std::string text = std::to_string(before.current) + " → " + std::to_string(after.current);
    if (before.temporary != after.temporary)
        text += ", temporary " + std::to_string(before.temporary) + " → " +
                std::to_string(after.temporary);
    return text;
}

std::string_view trimmed(std::string_view text)
{
    // The cast to unsigned char keeps isspace defined for bytes above 127, and the returned view
    // must not outlive text's buffer.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::size_t characterCount(std::string_view utf8)
{
    // Continuation bytes do not start a character.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // Counts every byte that is not a 10xxxxxx continuation byte, so "é", two bytes, counts as
        // 1.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator equal also requires equal lengths, so "ab" and "abc" differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace actions::wording
