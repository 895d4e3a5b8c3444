/*
 * Builds and reads the connection strings that name the party file. connectionStringFor puts the
 * party file in the executable's folder and quotes that path with quoteConnectionValue.
 * parseConnectionString splits a string into lower-cased keywords and unquoted values. partyFileOf
 * uses that map to check the provider and return the data source. Paths split on the platform's
 * separators, and every malformed input throws Error instead of giving a partial result.
 */
#include "store/ConnectionString.h"

#include "store/Error.h"
#include "store/Names.h"

#include <algorithm>
#include <cctype>

namespace store {

namespace {

#ifdef _WIN32
constexpr char pathSeparator = '\\';
// Both slashes count on Windows so a path written either way splits; pathSeparator is only what
// gets appended.
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}
#else
constexpr char pathSeparator = '/';
bool isSeparator(char c)
{
    return c == '/';
}
#endif

// Strips whitespace at both ends; the cast to unsigned char keeps std::isspace defined for bytes
// above 127. An all-blank input gives the empty string.
std::string trimmed(std::string_view s)
{
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// Keywords are lowered before they go into the map, so "Data Source" and "DATA SOURCE" land on the
// same entry.
std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One message for every parse failure; [[noreturn]] lets the parser call it where a value would
// otherwise be needed.
[[noreturn]] void malformed()
{
    throw Error("The connection string is not well formed");
}

} // namespace

std::string directoryOf(std::string_view fileName)
{
    // Keeps the index of the last separator seen: "a/b/c" gives last = 3 and the result "a/b". A
    // name with no separator gives the empty text.
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < fileName.size(); ++i)
        if (isSeparator(fileName[i])) last = i;
    if (last == std::string_view::npos) return {};
    // "C:\Tavrix.exe" keeps its separator: "C:" alone would be the drive's current directory.
    if (last == 2 && fileName[1] == ':') return std::string(fileName.substr(0, 3));
    return std::string(fileName.substr(0, last));
}

std::string quoteConnectionValue(std::string_view value)
{
    // A value is quoted when it holds a double quote or ';', has blank edges, or starts with a
    // single quote, which the parser would take as an opening quote. Double quotes are preferred,
    // and single quotes are used when the value holds a double quote but no single one. When it
    // holds both, each double quote is doubled inside double quotes: a"b'c becomes "a""b'c".
    const bool hasDouble = value.find('"') != std::string_view::npos;
    const bool hasSingle = value.find('\'') != std::string_view::npos;
    const bool edgeBlank =
        !value.empty() && (std::isspace(static_cast<unsigned char>(value.front())) ||
                           std::isspace(static_cast<unsigned char>(value.back())));
    const bool needsQuotes = hasDouble || value.find(';') != std::string_view::npos || edgeBlank ||
                             (!value.empty() && value.front() == '\'');
    if (!needsQuotes) return std::string(value);
    if (!hasDouble) return "\"" + std::string(value) + "\"";
    if (!hasSingle) return "'" + std::string(value) + "'";
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string connectionStringFor(std::string_view executableFileName)
{
    // A name without a folder says nothing of where the program is: no party file is guessed.
    if (std::none_of(executableFileName.begin(), executableFileName.end(), isSeparator))
        throw Error(formatMessage("The folder of the program '%s' is not known, so its party "
                                  "file cannot be found",
                                  {executableFileName}));
    // "/prog" gives the empty directory and so "/" plus the file name, the root. A drive root such
    // as "C:\" already ends in a separator and gets none added.
    std::string path = directoryOf(executableFileName);
    if (path.empty() || !isSeparator(path.back())) path += pathSeparator;
    path += partyFileName;
    // Only the data source can hold arbitrary text, so only it goes through quoting.
    return "Provider=" + std::string(jetProvider) + ";Data Source=" + quoteConnectionValue(path) +
           ";Persist Security Info=False";
}

// Each pass consumes one element up to its ';'. Example: " a = 'x;y' ; B=c" gives {"a": "x;y",
// "b": "c"}, because the quoted value takes the ';' inside it and the space before the real ';' is
// skipped.
std::map<std::string, std::string> parseConnectionString(std::string_view text)
{
    std::map<std::string, std::string> pairs;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t eq = text.find('=', i);
        // When neither mark remains, both are npos, the test below is false, and the npos branch
        // deals with the trailing text.
        const std::size_t semi = text.find(';', i);
        if (semi < eq) { // an empty element ("a=b;;c=d") or a stray word
            if (!trimmed(text.substr(i, semi - i)).empty()) malformed();
            i = semi + 1;
            continue;
        }
        // Trailing text without '=' is accepted only when blank, as in "a=b; ".
        if (eq == std::string_view::npos) {
            if (!trimmed(text.substr(i)).empty()) malformed();
            break;
        }
        const std::string key = lowered(trimmed(text.substr(i, eq - i)));
        if (key.empty()) malformed();
        i = eq + 1;
        // Spaces after '=' are skipped so that a quote after " = " still opens a quoted value.
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::string value;
        // A quoted value runs to its matching quote, and a doubled quote stands for one. Reaching
        // the end first is an error, and after the closing quote only spaces and then ';' or the
        // end may follow.
        if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
            const char quote = text[i++];
            for (;;) {
                if (i >= text.size()) malformed();
                if (text[i] == quote) {
                    if (i + 1 < text.size() && text[i + 1] == quote) { // doubled: one quote mark
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < text.size() && text[i] == ' ')
                ++i;
            if (i < text.size() && text[i] != ';') malformed();
        }
        else {
            // An unquoted value runs to the next ';' or the end and is trimmed, so it can never
            // hold a ';'.
            const std::size_t end = std::min(text.find(';', i), text.size());
            value = trimmed(text.substr(i, end - i));
            i = end;
        }
        if (i < text.size()) ++i; // the ';'
        // A repeated keyword keeps its last value.
        pairs[key] = value;
    }
    return pairs;
}

std::string partyFileOf(std::string_view connectionString)
{
    // A string without a Provider keyword is accepted, and a missing data source gives the empty
    // text.
    const auto pairs = parseConnectionString(connectionString);
    const auto provider = pairs.find("provider");
    if (provider != pairs.end() && !sameName(provider->second, jetProvider))
        throw Error("Provider cannot be found. It may not be properly installed");
    const auto source = pairs.find("data source");
    return source != pairs.end() ? source->second : std::string();
}

} // namespace store
