// The request heads the server reads: what is a request, what is not yet one, what is not
// one at all, and the limit on its size.
#include "share/RequestHead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using share::HeadReading;

// One row of the table: the bytes received so far and the reading expected. Method and path are
// given only for a complete head; they stay empty in the other rows, where they are never checked.
struct Case {
    const char* label;
    std::string received;
    HeadReading::Status status;
    const char* method = "";
    const char* path = "";
};

// Rows are grouped by outcome: heads that are complete, heads still coming, and heads refused at
// once. The refused ones have a bare line feed anywhere, a target that is not a plain path, a
// header line without a proper name and colon, a leading empty line, or bytes that are not text at
// all.
const Case cases[] = {
    {"plain GET", "GET /t/abc HTTP/1.1\r\nHost: x\r\n\r\n", HeadReading::Complete, "GET", "/t/abc"},
    {"HTTP/1.0 without headers", "GET / HTTP/1.0\r\n\r\n", HeadReading::Complete, "GET", "/"},
    {"query left out of the path", "GET /t/abc/state?n=1 HTTP/1.1\r\n\r\n", HeadReading::Complete,
     "GET", "/t/abc/state"},
    {"a body after the head", "POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc",
     HeadReading::Complete, "POST", "/x"},
    {"not ended yet", "GET /t/abc HTTP/1.1\r\nHost: x\r\n", HeadReading::Incomplete},
    {"half a request line", "GET /t/a", HeadReading::Incomplete},
    {"nothing yet", "", HeadReading::Incomplete},
    {"bare line feeds", "GET / HTTP/1.1\nHost: x\n\n", HeadReading::Malformed},
    {"a bare line feed inside", "GET / HTTP/1.1\r\nHost: x\nY: z\r\n\r\n", HeadReading::Malformed},
    {"no version", "GET /\r\n\r\n", HeadReading::Malformed},
    {"another protocol", "GET / SPDY/3\r\n\r\n", HeadReading::Malformed},
    {"HTTP/2 preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", HeadReading::Malformed},
    {"absolute target", "GET http://x/t/a HTTP/1.1\r\n\r\n", HeadReading::Malformed},
    {"space in the target", "GET /a b HTTP/1.1\r\n\r\n", HeadReading::Malformed},
    {"control character in the target", "GET /a\x01 HTTP/1.1\r\n\r\n", HeadReading::Malformed},
    {"empty method", " / HTTP/1.1\r\n\r\n", HeadReading::Malformed},
    {"folded header", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", HeadReading::Malformed},
    {"header without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", HeadReading::Malformed},
    {"space before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", HeadReading::Malformed},
    {"control character in a value", "GET / HTTP/1.1\r\nX: a\x07z\r\n\r\n", HeadReading::Malformed},
    {"leading empty line", "\r\nGET / HTTP/1.1\r\n\r\n", HeadReading::Malformed},
    {"binary noise", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11),
     HeadReading::Malformed},
};

TEST(RequestHead, TableOfCases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // 8192 is far above every row, so the size limit never decides a row here; the limit has a
        // test of its own.
        const HeadReading reading = share::readRequestHead(c.received, 8192);
        EXPECT_EQ(reading.status, c.status);
        if (c.status != HeadReading::Complete) continue;
        EXPECT_EQ(reading.head.method, c.method);
        // path() gives the target without its query, so "/t/abc/state?n=1" reads as
        // "/t/abc/state".
        EXPECT_EQ(reading.head.path(), c.path);
    }
}

TEST(RequestHead, HeadersByNameWhateverTheirCase)
{
    const HeadReading reading = share::readRequestHead(
        "GET /s HTTP/1.1\r\nHOST: 127.0.0.1:8731\r\nUpgrade:  WebSocket \r\nOrigin: "
        "http://127.0.0.1:8731\r\n\r\n",
        8192);
    ASSERT_EQ(reading.status, HeadReading::Complete);
    // A header is found by its name in lower case though the request wrote it in capitals, and its
    // value comes without the spaces around it.
    EXPECT_EQ(reading.head.header("host"), "127.0.0.1:8731");
    EXPECT_EQ(reading.head.header("origin"), "http://127.0.0.1:8731");
    // A header that was not sent reads as an empty string.
    EXPECT_EQ(reading.head.header("cookie"), "");
    // An Upgrade of "WebSocket", in mixed case and between spaces, still counts.
    EXPECT_TRUE(reading.head.asksForWebSocket());
    // An Upgrade naming another protocol does not count as asking for WebSocket.
    const HeadReading plain =
        share::readRequestHead("GET /s HTTP/1.1\r\nUpgrade: h2c\r\n\r\n", 8192);
    EXPECT_FALSE(plain.head.asksForWebSocket());
}

// The limit counts the request line and every header with the final empty line: a head of
// exactly the limit is read, one byte more is refused, and waiting for more past the limit
// is refused at once.
TEST(RequestHead, LimitOnTheWholeHead)
{
    // 19 bytes: the request line with its CRLF and the start of one header; the end adds 4 more.
    const std::string start = "GET / HTTP/1.1\r\nX: ";
    const std::string end = "\r\n\r\n";
    // 77 letters make the head exactly 100 bytes, the limit.
    const std::string exact = start + std::string(100 - start.size() - end.size(), 'a') + end;
    ASSERT_EQ(exact.size(), 100u);
    EXPECT_EQ(share::readRequestHead(exact, 100).status, HeadReading::Complete);
    // 78 letters make 101 bytes, one past the limit.
    const std::string over = start + std::string(101 - start.size() - end.size(), 'a') + end;
    EXPECT_EQ(share::readRequestHead(over, 100).status, HeadReading::TooLarge);
    // 219 bytes with no end yet are already past the limit, so they are refused without waiting
    // for the rest.
    EXPECT_EQ(share::readRequestHead(start + std::string(200, 'a'), 100).status,
              HeadReading::TooLarge);
    // 69 bytes with no end are under the limit, so the reader still waits for more.
    EXPECT_EQ(share::readRequestHead(start + std::string(50, 'a'), 100).status,
              HeadReading::Incomplete);
}

} // namespace
