#pragma once

// The head of an HTTP request as a device sends it: the request line and the header lines up to
// the empty line. Only what the table's server needs is kept, and anything that is not plainly
// a request (a bare line feed, a folded header, a control character) is malformed: a server on
// a shared network answers what it understands and refuses the rest.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <utility>

namespace share {

struct RequestHead {
    QByteArray method; // "GET"
    QByteArray target; // as sent: the path and any query
    QByteArray version;
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case, values trimmed

    QByteArray path() const; // the target without its query
    // The first header of that name (lower case), or an empty text.
    QByteArray header(QByteArrayView name) const;
    // An upgrade to a WebSocket asked for ("Upgrade: websocket").
    bool asksForWebSocket() const;
};

struct HeadReading {
    enum Status {
        Incomplete, // the empty line has not come yet, within the limit
        Complete,
        Malformed,
        TooLarge, // no empty line within the limit
    };
    Status status = Incomplete;
    RequestHead head; // when complete
};

// Reads a request head from the start of what a device sent; `limit` bounds the request line
// and headers together, their final empty line included.
HeadReading readRequestHead(QByteArrayView received, qsizetype limit);

} // namespace share
