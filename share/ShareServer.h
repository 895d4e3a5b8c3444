#pragma once

// The server the players' devices follow the fight through, on the master's machine: one page
// (its HTML, style and script from the program's resources), the state it shows, read by a GET
// or pushed through a WebSocket at every change, and nothing else. Everything it serves lies
// under "/t/<token>", the token new at every start; every other path is answered 404 with an
// empty body, and every method but GET 405. It is read-only: what a device sends is never
// acted on.
//
// It stands on a network it shares with strangers, so it keeps to limits of its own: so many
// devices following and so many connections waiting, the request line and headers bounded, a
// connection that is slow to ask or to take its answer closed, a device that stops reading
// dropped once its backlog grows, one that sends on its socket dropped past a few kilobytes.
// Every read and write runs on the event loop without blocking, so the window never waits for
// a device. It knows nothing of the party: it is given the state as a JSON document and told
// when it changed, and it pushes the latest state at most so often, however often it changes.

#include "share/ShareToken.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace share {

struct RequestHead;

// Sharing could not start; the message is the sentence the master reads.
class ShareError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ShareLimits {
    int followers = 64;             // devices following through a socket; the next gets 503
    int waiting = 64;               // other open connections (a page, its state); likewise
    qsizetype headBytes = 8 * 1024; // the request line and headers together
    // A connection that is not following has this long to ask and to take its answer.
    std::chrono::milliseconds idle{30'000};
    qint64 backlogBytes = 1024 * 1024;          // waiting for a device that stopped reading
    qint64 clientBytes = 4 * 1024;              // what a following device may send in all
    std::chrono::milliseconds pushInterval{50}; // at most 20 pushes a second
};

class ShareServer : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 firstPort = 8731;
    static constexpr quint16 lastPort = 8740;
    // A crowd connecting at once is taken a few at a time, each few on a pass of its own, so
    // that the master's window never waits for all of them.
    static constexpr int acceptedPerPass = 8;

    explicit ShareServer(ShareLimits limits = {}, QObject* parent = nullptr);
    ~ShareServer() override;

    // Listens on the first free port from `first` to `last` (0 and 0: any free port) at the
    // address, every interface by default. Throws ShareError when it cannot.
    void start(const QHostAddress& address = QHostAddress::Any, quint16 first = firstPort,
               quint16 last = lastPort, QByteArray token = newShareToken());
    // Closes every connection and frees the port.
    void stop();

    bool sharing() const;
    quint16 port() const; // while sharing
    const QByteArray& token() const { return token_; }
    int followers() const;   // devices following through a socket
    int connections() const; // every connection open, following or not

    // Where the state comes from: called when a push is due or a device asks for it, never
    // from inside stateChanged.
    void setStateSource(std::function<QByteArray()> source);
    // The state changed: it is pushed to every following device, at most once a push interval.
    void stateChanged();

signals:
    void followersChanged(int followers);

private:
    struct Visit;
    struct Follower;

    void acceptConnections();
    void admit(QTcpSocket* socket);
    void readHead(QTcpSocket* socket);
    void route(QTcpSocket* socket, const RequestHead& head);
    void answer(QTcpSocket* socket, int status, const QByteArray& type = {},
                const QByteArray& body = {});
    void upgrade(QTcpSocket* socket);
    void follow();
    void countReceived(QWebSocket* socket);
    void onReadyRead(QTcpSocket* socket);
    void forget(QTcpSocket* socket);
    void drop(QWebSocket* socket);
    const QByteArray& state();
    void push();
    bool send(QWebSocket* socket, const QString& text); // false when the device was dropped

    ShareLimits limits_;
    std::unique_ptr<QTcpServer> listener_;
    QWebSocketServer* handshakes_;
    QByteArray token_;
    QByteArray page_, style_, script_;
    std::unordered_map<QTcpSocket*, std::unique_ptr<Visit>> visits_;
    std::unordered_map<QWebSocket*, std::unique_ptr<Follower>> followers_;
    std::unordered_map<QTcpSocket*, QWebSocket*> followerOn_; // a follower by its connection
    std::function<QByteArray()> source_;
    QByteArray state_;
    bool stale_ = true;
    QByteArray pushed_; // the state every following device has
    QElapsedTimer sincePush_;
    QTimer pushTimer_;
    QTimer acceptTimer_; // takes what the listener accepted, on the loop's next pass
};

} // namespace share
