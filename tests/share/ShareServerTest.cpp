// The table's server against the devices on its network, well-behaved and hostile, each from a
// thread of its own through 127.0.0.1 while the server runs on this thread's event loop: what
// it serves and refuses, its limits, its pushes, and its stop. After every hostile device the
// loop has never stalled and a well-behaved device is still served.
#include "share/ShareServer.h"
#include "tests/share/RawClient.h"
#include "tests/share/ServingLoop.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;

// Each test gets a fresh server from SetUp, a state for it to serve, and one ServingLoop whose
// worst stall TearDown checks over every serve of the test. Devices run inside loop.serve; checks
// on the server itself run on this thread between serves.
class ShareServerTest : public ::testing::Test {
protected:
    // Tests that need other limits call this again, and assigning the new server destroys the one
    // SetUp started. It passes 0 for both ends of the port range, then reads back the port and
    // token the server reports.
    void start(share::ShareLimits limits = {})
    {
        server = std::make_unique<share::ShareServer>(limits);
        // The server reads the fixture's state through this lambda, so changeState need only
        // assign it and notify the server.
        server->setStateSource([this] { return state; });
        server->start(QHostAddress::LocalHost, 0, 0);
        ASSERT_TRUE(server->sharing());
        port = server->port();
        token = server->token().toStdString();
        // Every URL the server serves lives under this prefix.
        path = "/t/" + token;
    }
    void SetUp() override { start(); }
    // A server that waited on a device would hold the loop for its timeout, seconds; a shared
    // machine's own hiccups (a virtual processor taken away, which the thread's statistics do
    // not see) reach tens of milliseconds, and are not the server's doing.
    void TearDown() override { EXPECT_LT(loop.worstStallMs(), 200) << "the event loop stalled"; }

    // The master changes the state, on the loop's thread, as an action does.
    void changeState(const QByteArray& now)
    {
        // Queued to the server's object, so the assignment and the notice run on the loop's
        // thread, not on the device thread that calls this. They run only once that loop processes
        // events, during a serve or a waitFor.
        QMetaObject::invokeMethod(
            server.get(),
            [this, now] {
                state = now;
                server->stateChanged();
            },
            Qt::QueuedConnection);
    }
    static QByteArray numbered(int n)
    {
        // numbered(3) is {"round":"Round 3","entries":[]}; distinct numbers give distinct states
        // to wait for.
        return "{\"round\":\"Round " + QByteArray::number(n) + "\",\"entries\":[]}";
    }
    bool waitFor(const std::function<bool()>& condition)
    {
        // qWaitFor keeps processing events while it polls, so the server goes on working; it gives
        // up after 10 s and returns false.
        return QTest::qWaitFor(condition, 10000);
    }
    // A device that asks for the state and one that follows are both served with it.
    void expectStillServed()
    {
        // Every earlier device must first be gone from the server's count, so the limits they
        // filled cannot refuse these two.
        ASSERT_TRUE(waitFor([&] { return server->connections() == 0; }));
        std::string answer;
        std::optional<std::string> message;
        // A plain request for the state, then a follower whose first message must be the state as
        // it is now.
        loop.serve([&] {
            answer = askServer(port, getRequest(path + "/state", port));
            RawClient follower(port);
            if (follower.handshake(path + "/socket")) message = follower.nextMessage();
        });
        EXPECT_EQ(statusOf(answer), "200") << answer;
        EXPECT_EQ(bodyOf(answer), state.toStdString());
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(*message, state.toStdString());
    }

    std::unique_ptr<share::ShareServer> server;
    // Round 1 until a test changes it.
    QByteArray state = numbered(1);
    std::uint16_t port = 0;
    std::string token, path;
    ServingLoop loop;
};

TEST_F(ShareServerTest, ServesOnlyThePageItsStateAndItsSocketUnderTheToken)
{
    // Same length as the token but a different first character.
    std::string wrongToken = token;
    wrongToken[0] = wrongToken[0] == 'a' ? 'b' : 'a';
    // The token in capitals. If it has no letters this equals the token, and the row asks for "x"
    // instead, which is still not the token.
    std::string upper = token;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each row holds a raw request, the status expected and the Content-Type expected, empty where
    // none is expected. Near-misses of the token (one short, one long, other case) and paths that
    // climb or double a slash all get 404. Another method on a real path gets 405, but on an
    // unknown path 404. A plain GET of the socket gets 426, and a head that is not HTTP gets 400.
    const struct {
        std::string request;
        const char* status;
        const char* type;
    } cases[] = {
        {getRequest(path, port), "200", "text/html; charset=utf-8"},
        {getRequest(path + "/", port), "200", "text/html; charset=utf-8"},
        {getRequest(path + "/page.css", port), "200", "text/css; charset=utf-8"},
        {getRequest(path + "/page.js", port), "200", "text/javascript; charset=utf-8"},
        {getRequest(path + "/state", port), "200", "application/json; charset=utf-8"},
        {getRequest(path + "/state?since=3", port), "200", "application/json; charset=utf-8"},
        {getRequest("/", port), "404", ""},
        {getRequest("/t/", port), "404", ""},
        {getRequest("/t/" + wrongToken, port), "404", ""},
        {getRequest("/t/" + wrongToken + "/state", port), "404", ""},
        {getRequest("/t/" + token.substr(0, 31), port), "404", ""},
        {getRequest("/t/" + token + "0", port), "404", ""},
        {getRequest("/t/" + (upper == token ? "x" : upper), port), "404", ""},
        {getRequest(path + "/../../../etc/passwd", port), "404", ""},
        {getRequest(path + "/%2e%2e/%2e%2e/etc/passwd", port), "404", ""},
        {getRequest("/../t/" + token, port), "404", ""},
        {getRequest(path + "/state/../page.js", port), "404", ""},
        {getRequest(path + "/index.html", port), "404", ""},
        {getRequest(path + "//state", port), "404", ""},
        {getRequest("/favicon.ico", port), "404", ""},
        {"POST /t/" + token + "/state HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", "405", ""},
        {"PUT /t/" + token + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "405", ""},
        {"DELETE /t/" + token + "/state HTTP/1.1\r\n\r\n", "405", ""},
        {"HEAD /t/" + token + " HTTP/1.1\r\n\r\n", "405", ""},
        {"POST /nothing HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "404", ""},
        {"PUT /t/" + wrongToken + "/state HTTP/1.1\r\n\r\n", "404", ""},
        {getRequest(path + "/socket", port), "426", ""},
        {"GARBAGE\r\n\r\n", "400", ""},
        {"GET / HTTP/1.1\nHost: x\n\n", "400", ""},
    };
    std::vector<std::string> answers;
    // Each request goes on a connection of its own from the device thread; the answers are checked
    // here after the serve, in the same order.
    loop.serve([&] {
        for (const auto& c : cases)
            answers.push_back(askServer(port, c.request));
    });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The request line names the row in a failure.
        SCOPED_TRACE(cases[i].request.substr(0, cases[i].request.find("\r\n")));
        const std::string& answer = answers[i];
        EXPECT_EQ(statusOf(answer), cases[i].status) << answer.substr(0, 200);
        EXPECT_EQ(headerOf(answer, "Content-Type"), cases[i].type);
        // Whatever the answer, the same guards; an answer that refuses tells nothing.
        EXPECT_EQ(headerOf(answer, "Content-Security-Policy"),
                  "default-src 'self'; connect-src 'self'");
        EXPECT_EQ(headerOf(answer, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(headerOf(answer, "Referrer-Policy"), "no-referrer");
        EXPECT_EQ(headerOf(answer, "Cache-Control"), "no-store");
        if (std::string(cases[i].status) != "200") {
            EXPECT_EQ(bodyOf(answer), "");
            EXPECT_EQ(headerOf(answer, "Content-Length"), "0");
        }
        if (std::string(cases[i].status) == "405") {
            // A 405 names GET as the only method allowed.
            EXPECT_EQ(headerOf(answer, "Allow"), "GET");
        }
    }
    // The fifth row is the plain state request, whose body must be the state itself.
    EXPECT_EQ(bodyOf(answers[4]), state.toStdString());
}

// Nothing of the page comes from anywhere but this server, under the token.
TEST_F(ShareServerTest, ThePageFetchesNothingFromElsewhere)
{
    std::string page, style, script;
    loop.serve([&] {
        page = bodyOf(askServer(port, getRequest(path, port)));
        style = bodyOf(askServer(port, getRequest(path + "/page.css", port)));
        script = bodyOf(askServer(port, getRequest(path + "/page.js", port)));
    });
    // Captures the quoted value of every src or href attribute in the page.
    const std::regex reference(R"((?:src|href)\s*=\s*"([^"]*)\")");
    int references = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), reference);
         it != std::sregex_iterator(); ++it) {
        ++references;
        // rfind from position 0 is a prefix test: each reference must start with the token's path
        // and a slash.
        EXPECT_EQ((*it)[1].str().rfind(path + "/", 0), 0u) << (*it)[1].str();
    }
    // The page must carry exactly two such references.
    EXPECT_EQ(references, 2);
    EXPECT_EQ(style.find("url("), std::string::npos);
    EXPECT_EQ(style.find("@import"), std::string::npos);
    // None of the three texts may name another scheme or host, or embed another page.
    for (const std::string* text : {&page, &style, &script})
        for (const char* elsewhere : {"http://", "https://", "//cdn", "<iframe"})
            EXPECT_EQ(text->find(elsewhere), std::string::npos) << elsewhere;
}

TEST_F(ShareServerTest, RefusesAHeadOfOneHundredKilobytes)
{
    std::string answer;
    bool closed = false;
    loop.serve([&] {
        RawClient client(port);
        // About 100 KiB in one header; the server may close the connection while this is still
        // being sent.
        client.send("GET " + path + "/state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " +
                    std::string(100 * 1024, 'a') + "\r\n\r\n");
        // Reads for up to 10 s and is true only if the server closed the connection.
        closed = client.readUntilClosed();
        answer = client.received();
    });
    EXPECT_TRUE(closed);
    // Refused: told so when the device still reads, never served.
    EXPECT_TRUE(answer.empty() || statusOf(answer) == "431") << answer.substr(0, 100);
    expectStillServed();
}

TEST_F(ShareServerTest, TwoHundredConnectionsAtOnceSixtyFourWaitTheRestAreTurnedAway)
{
    std::vector<std::unique_ptr<RawClient>> clients;
    int turnedAway = 0, waiting = 0;
    loop.serve([&] {
        // All 200 connect before any is checked.
        for (int i = 0; i < 200; ++i)
            clients.push_back(std::make_unique<RawClient>(port));
        const auto end = std::chrono::steady_clock::now() + 10s;
        // Looks at every client for 1 ms, recounting the closed ones from zero on each pass. It
        // stops once 136 are closed (200 less the 64 that may wait) or 10 s have passed.
        while (turnedAway < 136 && std::chrono::steady_clock::now() < end) {
            turnedAway = 0;
            for (auto& c : clients)
                turnedAway += c->closedByServer(1ms);
        }
        waiting = 0;
        for (auto& c : clients) {
            // Each closed client must have been told 503 before the close; the others are still
            // waiting.
            if (!c->closed())
                ++waiting;
            else
                EXPECT_EQ(statusOf(c->received()), "503") << c->received();
        }
    });
    EXPECT_EQ(turnedAway, 136);
    EXPECT_EQ(waiting, 64);
    // The server counts exactly the 64 that wait.
    EXPECT_EQ(server->connections(), 64);
    // Destroying the clients lets expectStillServed wait for the count to fall to zero.
    clients.clear();
    expectStillServed();
}

TEST_F(ShareServerTest, ClosesIdleAndTricklingConnections)
{
    share::ShareLimits limits;
    limits.idle = 400ms; // the program's is 30 s
    start(limits);
    bool idleClosed = false, trickleClosed = false;
    std::string trickleAnswer;
    loop.serve([&] {
        // Connects and never sends anything.
        RawClient idle(port);
        RawClient trickle(port);
        // A byte every 20 ms: the head would take 20 s to come; the limit runs from the start.
        const std::string request = getRequest(path + "/state", port) + std::string(1000, 'x');
        // Each pass sends one byte, then looks for a close for up to 20 ms, which also paces the
        // bytes. The loop ends at the first failed send or close.
        for (char c : request) {
            if (!trickle.send(std::string(1, c)) || trickle.closedByServer(20ms)) break;
        }
        // With no wait, this only reads whether the server has closed the connection by now.
        trickleClosed = trickle.closedByServer();
        trickleAnswer = trickle.received();
        // The idle device has already had the whole trickle's time; it gets up to 10 s more for
        // its close.
        idleClosed = idle.readUntilClosed(10s);
    });
    EXPECT_TRUE(trickleClosed);
    // Cut off in the middle of its head, the trickling device is sent no answer at all.
    EXPECT_EQ(trickleAnswer, "");
    EXPECT_TRUE(idleClosed);
    expectStillServed();
}

TEST_F(ShareServerTest, DropsADeviceThatStopsReading)
{
    share::ShareLimits limits;
    // Every change is pushed at once, so unread bytes pile up without pause.
    limits.pushInterval = 0ms;
    start(limits);
    // Written on the loop's thread by the signal and read on the device thread, hence atomic.
    std::atomic<int> followers = 0;
    QObject::connect(server.get(), &share::ShareServer::followersChanged, server.get(),
                     [&](int n) { followers = n; });
    const QByteArray big(128 * 1024, 'x');
    loop.serve([&] {
        // A 4096-byte receive buffer, so the system holds little for this device before the
        // server's sends back up.
        RawClient sleeper(port, 4096);
        ASSERT_TRUE(sleeper.handshake(path + "/socket"));
        // Reads until the current state has come, then never reads again.
        ASSERT_TRUE(sleeper.readUntil(state.toStdString()));
        // From here on it never reads; the state grows far past what the system holds for it.
        for (int i = 0; i < 400 && followers != 0; ++i) {
            changeState(numbered(i) + big);
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(followers, 0);
    });
    // Back to a small state, applied while expectStillServed waits, which then expects this state.
    changeState(numbered(2));
    expectStillServed();
}

TEST_F(ShareServerTest, WhatADeviceSendsIsIgnoredAndPastFourKilobytesItIsDropped)
{
    // Each row gives how many frames, the size of each, and whether the server must drop the
    // device. The kept rows send 300 and 3,840 bytes in all; the dropped ones send 5,120, 5,120
    // and 1,048,576.
    const struct {
        const char* label;
        int frames;
        std::size_t frameSize;
        bool dropped;
    } cases[] = {
        {"a few small messages", 3, 100, false},     {"4,000 bytes in all", 8, 480, false},
        {"5 KB in small frames", 10, 512, true},     {"one frame of 5 KB", 1, 5 * 1024, true},
        {"one frame of 1 MB", 1, 1024 * 1024, true},
    };
    // Each row moves to a new round, 11 to 15, so the message awaited cannot be one pushed for an
    // earlier row.
    int round = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ++round;
        bool closed = false;
        std::optional<std::string> after;
        loop.serve([&] {
            RawClient device(port);
            ASSERT_TRUE(device.handshake(path + "/socket"));
            // The first message is the current state.
            ASSERT_TRUE(device.nextMessage().has_value());
            for (int i = 0; i < c.frames; ++i)
                device.sendFrame(i % 2 ? 0x2 : 0x1, std::string(c.frameSize, 'q'));
            // A ping from a kept device must not end its following either.
            if (!c.dropped) device.sendFrame(0x9, "ping");
            if (c.dropped) {
                closed = device.readUntilClosed();
                return;
            }
            // Still following, and nothing it sent changed what it is sent.
            changeState(numbered(round));
            after = device.nextMessage();
            // Earlier pushes may come first; this skips them until this round's state arrives, or
            // stops when nothing more comes.
            while (after && *after != numbered(round).toStdString())
                after = device.nextMessage();
        });
        if (c.dropped) {
            EXPECT_TRUE(closed);
        }
        else {
            ASSERT_TRUE(after.has_value());
            EXPECT_EQ(*after, numbered(round).toStdString());
        }
        // The state persists across rows, so each check expects whatever this row left.
        expectStillServed();
    }
}

TEST_F(ShareServerTest, SixtyFourDevicesFollowTheNextIsTurnedAway)
{
    std::vector<std::unique_ptr<RawClient>> devices;
    std::string sixtyFifth;
    loop.serve([&] {
        // Each of the 64 devices follows and receives the state before the next one connects.
        for (int i = 0; i < 64; ++i) {
            devices.push_back(std::make_unique<RawClient>(port));
            ASSERT_TRUE(devices.back()->handshake(path + "/socket")) << i;
            ASSERT_TRUE(devices.back()->nextMessage().has_value());
        }
        RawClient late(port);
        // The 65th handshake is refused, and its answer is kept for the status check.
        EXPECT_FALSE(late.handshake(path + "/socket"));
        sixtyFifth = late.received();
    });
    EXPECT_EQ(statusOf(sixtyFifth), "503");
    EXPECT_EQ(server->followers(), 64);
    // Every one of them is sent the next change.
    changeState(numbered(7));
    int told = 0;
    loop.serve([&] {
        for (auto& d : devices)
            told += d->nextMessage() == numbered(7).toStdString();
    });
    EXPECT_EQ(told, 64);
    devices.clear();
    expectStillServed();
}

TEST_F(ShareServerTest, APageOfAnotherSiteCannotFollow)
{
    bool foreign = true, own = false;
    std::string refused;
    loop.serve([&] {
        RawClient other(port);
        // The Origin goes in as an extra header line, ending in its own CRLF.
        foreign = other.handshake(path + "/socket", "Origin: http://example.org\r\n");
        refused = other.received();
        RawClient same(port);
        // The same host, here without a port, is accepted.
        own = same.handshake(path + "/socket", "Origin: http://127.0.0.1\r\n");
    });
    EXPECT_FALSE(foreign);
    EXPECT_EQ(statusOf(refused), "403") << "received: " << refused;
    EXPECT_TRUE(own);
}

// However often the state changes, the devices are sent it at most once a push interval, and
// always its latest.
TEST_F(ShareServerTest, PushesAreCoalescedAndTheLatestAlwaysArrives)
{
    int messages = 0;
    std::string last;
    long long spentMs = 0;
    loop.serve([&] {
        RawClient device(port);
        ASSERT_TRUE(device.handshake(path + "/socket"));
        ASSERT_TRUE(device.nextMessage().has_value());
        const auto begin = std::chrono::steady_clock::now();
        // 200 changes about 1 ms apart, while the device reads nothing.
        for (int i = 0; i < 200; ++i) {
            changeState(numbered(100 + i));
            std::this_thread::sleep_for(1ms);
        }
        const std::string latest = numbered(299).toStdString();
        // Reads until the latest state arrives, counting every message on the way, older states
        // included; a wait that ends with nothing stops it.
        while (last != latest) {
            const auto message = device.nextMessage();
            if (!message) break;
            ++messages;
            last = *message;
        }
        spentMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - begin)
                      .count();
    });
    EXPECT_EQ(last, numbered(299).toStdString());
    EXPECT_GE(messages, 1);
    // At most one message per 50 ms spent, with 2 to spare: 250 ms allows at most 7.
    EXPECT_LE(messages, spentMs / 50 + 2) << "in " << spentMs << " ms";
}

TEST_F(ShareServerTest, StoppingClosesEveryConnectionAndFreesThePort)
{
    std::vector<int> told;
    // Records each followers count the server reports.
    QObject::connect(server.get(), &share::ShareServer::followersChanged, server.get(),
                     [&](int n) { told.push_back(n); });
    // Created before the serve so they outlive it and can be read again after the stop.
    auto device = std::make_unique<RawClient>(port);
    auto visitor = std::make_unique<RawClient>(port);
    loop.serve([&] {
        ASSERT_TRUE(device->handshake(path + "/socket"));
        ASSERT_TRUE(device->nextMessage().has_value());
        // The request line is not even ended, so this connection is still waiting for a head when
        // the server stops.
        visitor->send("GET " + path); // half asked
    });
    // Both connections must be counted before the stop, so that the stop is what closes them.
    ASSERT_TRUE(waitFor([&] { return server->connections() == 2; }));
    server->stop();
    EXPECT_FALSE(server->sharing());
    EXPECT_EQ(server->connections(), 0);
    // One when the device follows, zero at the stop.
    EXPECT_EQ(told, (std::vector<int>{1, 0}));
    bool deviceClosed = false, visitorClosed = false, refused = false;
    loop.serve([&] {
        deviceClosed = device->readUntilClosed();
        visitorClosed = visitor->readUntilClosed();
        // A fresh client that cannot connect shows that nothing listens any more.
        refused = !RawClient(port).connected();
    });
    EXPECT_TRUE(deviceClosed);
    EXPECT_TRUE(visitorClosed);
    EXPECT_TRUE(refused);
    QTcpServer again;
    // Another server can listen on the same port right away.
    EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port)) << again.errorString().toStdString();
}

// The first free port of the range, a new token at every start, and a sentence when every
// port is taken.
TEST_F(ShareServerTest, FirstFreePortOfTheRangeAndANewTokenEachStart)
{
    // Frees the port SetUp took, so the range below decides the port.
    server->stop();
    // Two neighbouring ports, the first taken by another program.
    QTcpServer taken, next;
    quint16 first = 0;
    // Looks for a port held by taken whose next port was free a moment ago. next listens there
    // only to prove that, then closes again; 65535 has no next port.
    for (int attempt = 0; attempt < 50 && first == 0; ++attempt) {
        taken.close();
        if (!taken.listen(QHostAddress::LocalHost, 0)) continue;
        if (taken.serverPort() == 65535 ||
            !next.listen(QHostAddress::LocalHost, taken.serverPort() + 1))
            continue;
        next.close();
        first = taken.serverPort();
    }
    ASSERT_NE(first, 0);
    const std::string oldToken = token;
    // The range runs from first to first + 1; first is taken, so the server must take first + 1.
    server->start(QHostAddress::LocalHost, first, first + 1);
    EXPECT_EQ(server->port(), first + 1);
    // Each start makes a new token, and the old one gets a 404 from the new server.
    EXPECT_NE(server->token().toStdString(), oldToken);
    std::string oldAnswer;
    loop.serve([&] {
        oldAnswer = askServer(first + 1, getRequest("/t/" + oldToken + "/state", first + 1));
    });
    EXPECT_EQ(statusOf(oldAnswer), "404");
    server->stop();

    // Now both ports of the range are taken.
    ASSERT_TRUE(next.listen(QHostAddress::LocalHost, first + 1));
    // Start must throw ShareError; reaching the next line means it did not.
    try {
        server->start(QHostAddress::LocalHost, first, first + 1);
        ADD_FAILURE() << "started on a taken port";
    }
    catch (const share::ShareError& error) {
        // The message names both ends of the range.
        EXPECT_EQ(std::string(error.what()),
                  "Tavrix could not share: ports " + std::to_string(first) + " to " +
                      std::to_string(first + 1) +
                      " are all in use by other programs. Close one of them and share again.");
    }
    // A failed start leaves the server not sharing.
    EXPECT_FALSE(server->sharing());
}

} // namespace
