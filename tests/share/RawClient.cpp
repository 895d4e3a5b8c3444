/*
 * A test client that connects to a loopback TCP port and speaks raw HTTP and WebSocket frames,
 * with every wait bounded by a deadline. Incoming bytes pile up in received_. consumed_ marks how
 * far handshake and nextMessage have parsed, and closed_ records a peer close, a reset or a send
 * error. Each read goes through readSome, which polls up to the given wait and appends one recv's
 * worth; the readUntil helpers loop over it until their condition holds or time runs out.
 * handshake must run before nextMessage so that consumed_ already skips the HTTP reply; the free
 * helpers send one plain request and pick apart the whole answer.
 */
#include "tests/share/RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Returns the milliseconds left, clamped at 0 once the deadline has passed, so poll never gets a
// negative (endless) timeout.
int remainingMs(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

} // namespace

RawClient::RawClient(std::uint16_t port, int receiveBuffer)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    // The receive buffer is set before connect, so it holds from the start of the connection; 0 or
    // less leaves the system default.
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        // A failed connect leaves fd_ at -1, which every method here treats as having no
        // connection.
        fd_ = -1;
    }
}

RawClient::~RawClient()
{
    if (fd_ >= 0) ::close(fd_);
}

bool RawClient::send(std::string_view bytes)
{
    // send may write only part of the bytes, so this loops. Each pass waits up to 10 s for room,
    // and a timeout or poll failure returns false without marking the client closed.
    while (!bytes.empty() && fd_ >= 0) {
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 10000) <= 0) return false;
        // MSG_NOSIGNAL makes a write to a peer-closed socket fail with an error instead of raising
        // SIGPIPE.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            closed_ = true;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return fd_ >= 0;
}

bool RawClient::readSome(std::chrono::milliseconds wait)
{
    if (fd_ < 0 || closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(wait.count()));
    // A timeout with nothing read, or an interrupted poll, still returns true; only another poll
    // error returns false.
    if (ready <= 0) return ready == 0 || errno == EINTR;
    char buffer[16384];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    // A recv of 0 is an orderly close by the server.
    if (got <= 0) {
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        closed_ = true; // an orderly close, or a reset
        return false;
    }
    // Bytes are only appended, never dropped, so the searches can still find text that arrived
    // earlier.
    received_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool RawClient::readUntilClosed(std::chrono::milliseconds wait)
{
    const auto end = Clock::now() + wait;
    while (!closed_ && fd_ >= 0 && Clock::now() < end)
        readSome(std::chrono::milliseconds(remainingMs(end)));
    return closed_;
}

bool RawClient::readUntil(std::string_view text, std::chrono::milliseconds wait)
{
    const auto end = Clock::now() + wait;
    // The search starts at consumed_, so bytes already parsed are ignored. Text that is already
    // buffered is found without any read.
    while (received_.find(text, consumed_) == std::string::npos) {
        if (closed_ || Clock::now() >= end) return false;
        readSome(std::chrono::milliseconds(remainingMs(end)));
    }
    return true;
}

bool RawClient::closedByServer(std::chrono::milliseconds wait)
{
    const auto end = Clock::now() + wait;
    // The do-while makes at least one read even with no time left. It stops early once readSome
    // fails, for example on a client already closed.
    do {
        if (!readSome(std::chrono::milliseconds(remainingMs(end)))) break;
    } while (!closed_ && Clock::now() < end);
    return closed_;
}

bool RawClient::handshake(const std::string& path, const std::string& extraHeaders)
{
    const std::string request = "GET " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                "Connection: Upgrade\r\nSec-WebSocket-Key: "
                                "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                                extraHeaders + "\r\n";
    if (!send(request) || !readUntil("\r\n\r\n")) return false;
    // consumed_ moves just past the blank line, so frame bytes that came in the same read stay
    // buffered for nextMessage.
    const std::size_t end = received_.find("\r\n\r\n") + 4;
    // rfind at position 0 is a starts-with test on the status line.
    const bool switched = received_.rfind("HTTP/1.1 101", 0) == 0;
    consumed_ = end;
    return switched;
}

std::optional<std::string> RawClient::nextMessage(std::chrono::milliseconds wait)
{
    const auto end = Clock::now() + wait;
    std::string message;
    for (;;) {
        const std::size_t available = received_.size() - consumed_;
        const auto* at = reinterpret_cast<const unsigned char*>(received_.data() + consumed_);
        std::size_t header = 2;
        // A 7-bit length of 126 means a 16-bit length follows, and 127 means a 64-bit one. For
        // example, bytes 0x81 0x7E 0x01 0x00 give a header of 4 and a length of 256.
        std::uint64_t length = available >= 2 ? (at[1] & 0x7f) : 0;
        if (available >= 2 && length == 126) header = 4;
        if (available >= 2 && length == 127) header = 10;
        if (available >= header && header == 4) length = (std::uint64_t{at[2]} << 8) | at[3];
        if (available >= header && header == 10) {
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | at[i];
        }
        // A frame is consumed only when all of it has arrived; otherwise the code falls through to
        // read more. The subtraction is checked only after available >= header.
        if (available >= 2 && available >= header && available - header >= length) {
            const int opcode = at[0] & 0x0f;
            const bool last = (at[0] & 0x80) != 0;
            std::string payload(received_.data() + consumed_ + header, length);
            consumed_ += header + length;
            // A close frame marks the client closed and ends without a message.
            if (opcode == 0x8) {
                closed_ = true;
                return std::nullopt;
            }
            // Text and continuation payloads are joined until a frame with the final bit arrives.
            if (opcode == 0x1 || opcode == 0x0) {
                message += payload;
                if (last) return message;
            }
            continue; // a ping or a pong
        }
        // Whatever has come is read at least once, however short the wait.
        const std::size_t before = received_.size();
        readSome(std::chrono::milliseconds(remainingMs(end)));
        // It gives up only when the last read added nothing and the connection is closed or the
        // deadline has passed.
        if (received_.size() == before && (closed_ || Clock::now() >= end)) return std::nullopt;
    }
}

bool RawClient::sendFrame(int opcode, std::string_view payload)
{
    std::string frame;
    // The final bit is set with the opcode, so each call sends exactly one unfragmented frame.
    frame += static_cast<char>(0x80 | opcode);
    if (payload.size() < 126) {
        // The mask bit is set on every length form: up to 125 in one byte, up to 65535 after 126
        // in two bytes, and larger sizes after 127 in eight big-endian bytes.
        frame += static_cast<char>(0x80 | payload.size());
    }
    else if (payload.size() < 65536) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xff);
    }
    else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame +=
                static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xff);
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(mask, 4);
    // Each payload byte is XORed with mask[i % 4], the fixed key appended just before.
    for (std::size_t i = 0; i < payload.size(); ++i)
        frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return send(frame);
}

std::string askServer(std::uint16_t port, const std::string& request)
{
    RawClient client(port);
    // An empty answer means the connection or the send failed.
    if (!client.connected() || !client.send(request)) return {};
    // Reads until the server closes, then returns everything received, status line and headers
    // included.
    client.readUntilClosed();
    return client.received();
}

std::string getRequest(const std::string& path, std::uint16_t port)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
}

std::string statusOf(const std::string& answer)
{
    // The code is the three characters after "HTTP/1.x ", so "HTTP/1.1 404 Not Found" gives "404".
    // Shorter or non-HTTP answers give "".
    return answer.size() >= 12 && answer.rfind("HTTP/1.", 0) == 0 ? answer.substr(9, 3)
                                                                  : std::string();
}

std::string bodyOf(const std::string& answer)
{
    const std::size_t end = answer.find("\r\n\r\n");
    // Without a blank line the headers never ended, and the body is empty.
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

std::string headerOf(const std::string& answer, const std::string& name)
{
    // The name must follow a CRLF and be followed by ": ", with case as given. A match past the
    // end of the headers is ignored.
    const std::size_t at = answer.find("\r\n" + name + ": ");
    if (at == std::string::npos || at > answer.find("\r\n\r\n")) return {};
    // The value starts after the CRLF, the name and ": ", which is 4 characters plus the name's
    // length.
    const std::size_t start = at + name.size() + 4;
    return answer.substr(start, answer.find("\r\n", start) - start);
}

} // namespace testing_support
