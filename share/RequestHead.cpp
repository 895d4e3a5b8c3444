/*
 * Parses the start of a device's bytes into a request head. readRequestHead looks at no more than
 * `limit` bytes and refuses a first line with control characters at once. It waits until the empty
 * line arrives, then splits the head on CRLF. The first line goes to readRequestLine and each
 * later one to readHeaderLine; any refusal makes the whole head Malformed. The RequestHead it
 * fills then answers questions about its path, its headers and a WebSocket upgrade.
 */
#include "share/RequestHead.h"

#include <algorithm>

namespace share {

namespace {

constexpr QByteArrayView lineEnd("\r\n");
constexpr QByteArrayView headEnd("\r\n\r\n");

bool isTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

bool isVisible(char c)
{
    return c > ' ' && c < 0x7f;
}

// A header value may hold any visible character, spaces and tabs, and the bytes of UTF-8; no
// other control character.
bool isFieldValue(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || c == '\t' || (c >= ' ' && c < 0x7f);
    });
}

bool readRequestLine(QByteArrayView line, RequestHead& head)
{
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype lastSpace = line.lastIndexOf(' ');
    // With "GET /t/x HTTP/1.1", firstSpace is 3 and lastSpace is 8, so the target is the four
    // bytes "/t/x". No space, a leading space or a single space is refused.
    if (firstSpace <= 0 || lastSpace == firstSpace) return false;
    const QByteArrayView method = line.first(firstSpace);
    const QByteArrayView target = line.sliced(firstSpace + 1, lastSpace - firstSpace - 1);
    const QByteArrayView version = line.sliced(lastSpace + 1);
    if (!isToken(method) || target.isEmpty() || !target.startsWith('/')) return false;
    if (!std::all_of(target.begin(), target.end(), isVisible)) return false;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
    head.method = method.toByteArray();
    head.target = target.toByteArray();
    head.version = version.toByteArray();
    return true;
}

bool readHeaderLine(QByteArrayView line, RequestHead& head)
{
    const qsizetype colon = line.indexOf(':');
    // A colon at index 0 means an empty name. A name with a space before its colon fails isToken,
    // so "Host : x" is malformed.
    if (colon <= 0) return false;
    const QByteArrayView name = line.first(colon);
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (!isToken(name) || !isFieldValue(value)) return false;
    head.headers.emplace_back(name.toByteArray().toLower(), value.toByteArray());
    return true;
}

} // namespace

QByteArray RequestHead::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.first(query);
}

QByteArray RequestHead::header(QByteArrayView name) const
{
    // Duplicate names keep every entry, but only the first is ever returned.
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return {};
}

bool RequestHead::asksForWebSocket() const
{
    return header("upgrade").trimmed().compare("websocket", Qt::CaseInsensitive) == 0;
}

HeadReading readRequestHead(QByteArrayView received, qsizetype limit)
{
    // Bytes past the limit are never examined, however much was received.
    const QByteArrayView within = received.first(std::min(received.size(), limit));
    // What cannot begin a request (a TLS greeting, noise) is refused at once, not waited on.
    const qsizetype firstReturn = within.indexOf('\r');
    const QByteArrayView firstLine = firstReturn < 0 ? within : within.first(firstReturn);
    if (!std::all_of(firstLine.begin(), firstLine.end(),
                     [](char c) { return c == ' ' || isVisible(c); }))
        return {HeadReading::Malformed, {}};
    const qsizetype end = within.indexOf(headEnd);
    if (end < 0) {
        // A line ended by a bare line feed is no request of this server's: refused at once
        // rather than waited on.
        const qsizetype feed = within.indexOf('\n');
        if (feed == 0 || (feed > 0 && within.at(feed - 1) != '\r'))
            return {HeadReading::Malformed, {}};
        // The head is TooLarge only once the received bytes reach the limit without an empty line;
        // below that it waits for more.
        return {received.size() >= limit ? HeadReading::TooLarge : HeadReading::Incomplete, {}};
    }
    HeadReading reading{HeadReading::Complete, {}};
    // The first CRLF of "\r\n\r\n" is kept, so every line in the loop ends with one and the final
    // empty line is not a line of its own.
    QByteArrayView rest = within.first(end + lineEnd.size());
    bool first = true;
    while (!rest.isEmpty()) {
        const qsizetype lineLength = rest.indexOf(lineEnd);
        const QByteArrayView line = rest.first(lineLength);
        rest = rest.sliced(lineLength + lineEnd.size());
        // A lone CR or LF inside a line is refused, since the split looks only for the pair.
        if (line.contains('\n') || line.contains('\r') ||
            !(first ? readRequestLine(line, reading.head) : readHeaderLine(line, reading.head)))
            return {HeadReading::Malformed, {}};
        first = false;
    }
    return reading;
}

} // namespace share
