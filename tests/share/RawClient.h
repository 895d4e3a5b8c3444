#pragma once

// A device at the table as a plain socket on 127.0.0.1, blocking with bounded waits, for tests
// that play well-behaved and hostile devices from a thread of their own while the server runs
// on the main thread's event loop. It speaks just enough HTTP and WebSocket to ask, follow and
// misbehave.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

using namespace std::chrono_literals;

class RawClient {
public:
    // Connects to 127.0.0.1 at the port; `receiveBuffer` bytes of the system's buffer when not 0
    // (set before connecting, so that a device that stops reading stops the flow soon).
    explicit RawClient(std::uint16_t port, int receiveBuffer = 0);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // False once the server closed or reset the connection.
    bool send(std::string_view bytes);
    // Reads what comes until the server closes the connection or the wait ends; true when it
    // closed (or reset) it.
    bool readUntilClosed(std::chrono::milliseconds wait = 10s);
    // Reads until `text` has come; false when the wait ended or the connection closed first.
    bool readUntil(std::string_view text, std::chrono::milliseconds wait = 10s);
    // Whether the server closed the connection, looking without waiting (or waiting so long).
    bool closedByServer(std::chrono::milliseconds wait = 0ms);
    const std::string& received() const { return received_; }
    bool closed() const { return closed_; }

    // The WebSocket handshake on that path; true when the server switched protocols. What
    // followed the handshake stays for nextMessage.
    bool handshake(const std::string& path, const std::string& extraHeaders = {});
    // The next text message from the server, its frames joined; none when the wait ended or
    // the connection closed.
    std::optional<std::string> nextMessage(std::chrono::milliseconds wait = 10s);
    // A masked frame, as a browser sends it: 0x1 text, 0x2 binary, 0x9 ping, 0x8 close.
    bool sendFrame(int opcode, std::string_view payload);

private:
    bool readSome(std::chrono::milliseconds wait); // false when nothing more can come

    int fd_ = -1;
    std::string received_;
    std::size_t consumed_ = 0; // of received_, by the frames read
    bool closed_ = false;
};

// The whole answer to one plain request sent on a fresh connection, read until the server
// closes it; empty when the connection failed.
std::string askServer(std::uint16_t port, const std::string& request);
// "GET <path> HTTP/1.1" with a Host header, as a browser asks.
std::string getRequest(const std::string& path, std::uint16_t port);
// The status of an answer ("404"), its body, and one of its headers (name as written).
std::string statusOf(const std::string& answer);
std::string bodyOf(const std::string& answer);
std::string headerOf(const std::string& answer, const std::string& name);

} // namespace testing_support
