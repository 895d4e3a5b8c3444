#include "share/ShareServer.h"

#include "share/RequestHead.h"
#include "share/ShareAddresses.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <exception>
#include <vector>

// The page's files are compiled into this library; a static library's resources are named
// once before their first use.
static void loadPageResources()
{
    Q_INIT_RESOURCE(sharepage);
}

namespace share {

namespace {

QByteArray resource(const char* name)
{
    QFile file(QStringLiteral(":/share/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw ShareError("The shared page is missing from Tavrix.");
    return file.readAll();
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// Every answer of the server: what it is, how long, and the same guards, whatever the status.
QByteArray response(int status, const QByteArray& type, const QByteArray& body)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    if (!type.isEmpty()) text += "Content-Type: " + type + "\r\n";
    if (status == 405) text += "Allow: GET\r\n";
    if (status == 426) text += "Upgrade: websocket\r\n";
    text += "Content-Length: " + QByteArray::number(body.size()) +
            "\r\n"
            "Connection: close\r\n"
            "Content-Security-Policy: default-src 'self'; connect-src 'self'\r\n"
            "X-Content-Type-Options: nosniff\r\n"
            "Referrer-Policy: no-referrer\r\n"
            "Cache-Control: no-store\r\n"
            "\r\n";
    return text + body;
}

} // namespace

// A connection that is not following: it asks, is answered, and closes, or is handed over to
// the socket's handshake. It has the idle limit for all of that.
struct ShareServer::Visit {
    enum Stage { Reading, Answered, Upgrading };
    Stage stage = Reading;
    QTimer* deadline = nullptr; // a child of the connection
};

struct ShareServer::Follower {
    QPointer<QTcpSocket> connection;
    qint64 received = 0; // what the device sent after the handshake, in all
    qint64 unread = 0;   // what the socket had not read yet when last looked at
};

ShareServer::ShareServer(ShareLimits limits, QObject* parent)
    : QObject(parent), limits_(limits),
      handshakes_(
          new QWebSocketServer(QStringLiteral("Tavrix"), QWebSocketServer::NonSecureMode, this))
{
    loadPageResources();
    page_ = resource("index.html");
    style_ = resource("page.css");
    script_ = resource("page.js");
    handshakes_->setMaxPendingConnections(limits_.followers);
    connect(handshakes_, &QWebSocketServer::newConnection, this, &ShareServer::follow);
    pushTimer_.setSingleShot(true);
    pushTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pushTimer_, &QTimer::timeout, this, &ShareServer::push);
    acceptTimer_.setSingleShot(true);
    acceptTimer_.setInterval(0);
    connect(&acceptTimer_, &QTimer::timeout, this, &ShareServer::acceptConnections);
}

ShareServer::~ShareServer()
{
    // Those listening may be on their way out with this server's owner.
    blockSignals(true);
    stop();
}

void ShareServer::start(const QHostAddress& address, quint16 first, quint16 last, QByteArray token)
{
    if (sharing()) return;
    auto listener = std::make_unique<QTcpServer>();
    // The listener stops accepting once this many wait to be taken, until they are.
    listener->setMaxPendingConnections(acceptedPerPass);
    bool listening = false;
    bool allInUse = true;
    QString failure;
    for (quint32 port = first; port <= last && !listening; ++port) {
        listening = listener->listen(address, static_cast<quint16>(port));
        if (listening) break;
        allInUse = allInUse && listener->serverError() == QAbstractSocket::AddressInUseError;
        failure = listener->errorString();
    }
    if (!listening) {
        if (allInUse)
            throw ShareError(QStringLiteral("Tavrix could not share: ports %1 to %2 are all in use "
                                            "by other programs. Close one of them and share again.")
                                 .arg(first)
                                 .arg(last)
                                 .toStdString());
        throw ShareError(QStringLiteral("Tavrix could not share: %1.").arg(failure).toStdString());
    }
    listener_ = std::move(listener);
    token_ = std::move(token);
    connect(listener_.get(), &QTcpServer::newConnection, &acceptTimer_,
            qOverload<>(&QTimer::start));
    stale_ = true;
    pushed_.clear();
}

void ShareServer::stop()
{
    pushTimer_.stop();
    acceptTimer_.stop();
    const bool hadFollowers = !followers_.empty();
    // Every connection is closed here and now; the objects go when the loop next runs, since
    // one of them may be telling something at this moment.
    for (auto& [socket, visit] : visits_) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    visits_.clear();
    for (auto& [socket, follower] : followers_) {
        socket->disconnect(this);
        if (follower->connection) follower->connection->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    followers_.clear();
    followerOn_.clear();
    if (listener_) {
        listener_->disconnect(this);
        listener_->close();
        // Connections it accepted and no one took yet go with it.
        listener_.reset();
    }
    token_.clear();
    if (hadFollowers) emit followersChanged(0);
}

bool ShareServer::sharing() const
{
    return listener_ && listener_->isListening();
}

quint16 ShareServer::port() const
{
    return sharing() ? listener_->serverPort() : 0;
}

int ShareServer::followers() const
{
    return static_cast<int>(followers_.size());
}

int ShareServer::connections() const
{
    return static_cast<int>(visits_.size() + followers_.size());
}

void ShareServer::setStateSource(std::function<QByteArray()> source)
{
    source_ = std::move(source);
    stateChanged();
}

void ShareServer::stateChanged()
{
    stale_ = true;
    if (followers_.empty() || pushTimer_.isActive()) return;
    // Never at once: the change is told from inside the action that makes it, which may not be
    // done yet. At the next turn of the loop, or once the last push is far enough behind.
    const auto since = std::chrono::milliseconds(
        sincePush_.isValid() ? sincePush_.elapsed() : limits_.pushInterval.count());
    pushTimer_.start(std::max(std::chrono::milliseconds(0), limits_.pushInterval - since));
}

const QByteArray& ShareServer::state()
{
    if (stale_ && source_) {
        try {
            state_ = source_();
            stale_ = false;
        }
        catch (const std::exception&) {
            // What could not be read now is read at the next change; the devices keep the last.
        }
    }
    return state_;
}

void ShareServer::push()
{
    const QByteArray& now = state();
    if (now == pushed_) return;
    pushed_ = now;
    sincePush_.start();
    const QString text = QString::fromUtf8(now);
    std::vector<QWebSocket*> sockets;
    sockets.reserve(followers_.size());
    for (const auto& [socket, follower] : followers_)
        sockets.push_back(socket);
    for (QWebSocket* socket : sockets)
        send(socket, text);
}

bool ShareServer::send(QWebSocket* socket, const QString& text)
{
    socket->sendTextMessage(text);
    // A device that stopped reading is not waited for: past the backlog it is let go.
    if (socket->bytesToWrite() <= limits_.backlogBytes) return true;
    drop(socket);
    return false;
}

void ShareServer::acceptConnections()
{
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        if (static_cast<int>(visits_.size()) < limits_.waiting) {
            admit(socket);
            continue;
        }
        // Too many at once: told so in a few bytes, and closed.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(response(503, {}, {}));
        socket->disconnectFromHost();
    }
}

void ShareServer::admit(QTcpSocket* socket)
{
    socket->setParent(this);
    // What the server reads of a request is bounded by the limit on its head, so that a device
    // sending without end never fills the memory.
    socket->setReadBufferSize(limits_.headBytes + 1);
    auto visit = std::make_unique<Visit>();
    visit->deadline = new QTimer(socket);
    visit->deadline->setSingleShot(true);
    connect(visit->deadline, &QTimer::timeout, this, [this, socket] {
        socket->abort();
        forget(socket);
    });
    visit->deadline->start(limits_.idle);
    visits_.emplace(socket, std::move(visit));
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    // The handshake may end a connection it refuses by itself.
    connect(socket, &QObject::destroyed, this, [this, socket] {
        visits_.erase(socket);
        followerOn_.erase(socket);
    });
    if (socket->bytesAvailable() > 0) readHead(socket);
}

void ShareServer::onReadyRead(QTcpSocket* socket)
{
    if (const auto on = followerOn_.find(socket); on != followerOn_.end())
        return countReceived(on->second);
    const auto visit = visits_.find(socket);
    if (visit != visits_.end() && visit->second->stage == Visit::Reading) readHead(socket);
}

void ShareServer::readHead(QTcpSocket* socket)
{
    const HeadReading reading =
        readRequestHead(socket->peek(limits_.headBytes + 1), limits_.headBytes);
    switch (reading.status) {
    case HeadReading::Incomplete:
        return;
    case HeadReading::TooLarge:
        return answer(socket, 431);
    case HeadReading::Malformed:
        return answer(socket, 400);
    case HeadReading::Complete:
        return route(socket, reading.head);
    }
}

void ShareServer::route(QTcpSocket* socket, const RequestHead& head)
{
    // Only what lies under the current token exists; whatever else is asked tells nothing.
    const QByteArray path = head.path();
    const QByteArray under = pagePath(token_);
    const qsizetype tokenEnd = path.indexOf('/', 3);
    const QByteArray named = path.mid(3, tokenEnd < 0 ? -1 : tokenEnd - 3);
    if (!path.startsWith("/t/") || !sameToken(named, token_)) return answer(socket, 404);
    const QByteArray rest = path.mid(under.size());
    const QByteArray pages[] = {"", "/", "/page.css", "/page.js", "/state", "/socket"};
    if (std::find(std::begin(pages), std::end(pages), rest) == std::end(pages))
        return answer(socket, 404);
    if (head.method != "GET") return answer(socket, 405);
    if (rest == "/socket") {
        if (!head.asksForWebSocket()) return answer(socket, 426);
        // A page of another site that learnt the address may not follow in its visitor's name.
        const QByteArray origin = head.header("origin");
        if (!origin.isEmpty() && origin != "http://" + head.header("host"))
            return answer(socket, 403);
        int upgrading = 0;
        for (const auto& [s, visit] : visits_)
            upgrading += visit->stage == Visit::Upgrading;
        if (followers() + upgrading >= limits_.followers) return answer(socket, 503);
        return upgrade(socket);
    }
    if (rest == "/page.css") return answer(socket, 200, "text/css; charset=utf-8", style_);
    if (rest == "/page.js") return answer(socket, 200, "text/javascript; charset=utf-8", script_);
    if (rest == "/state") return answer(socket, 200, "application/json; charset=utf-8", state());
    QByteArray page = page_;
    page.replace("@TOKEN@", token_);
    answer(socket, 200, "text/html; charset=utf-8", page);
}

void ShareServer::answer(QTcpSocket* socket, int status, const QByteArray& type,
                         const QByteArray& body)
{
    visits_.at(socket)->stage = Visit::Answered;
    // The answer is written as the device takes it, within what is left of the idle limit.
    socket->write(response(status, type, body));
    socket->disconnectFromHost();
}

void ShareServer::upgrade(QTcpSocket* socket)
{
    visits_.at(socket)->stage = Visit::Upgrading;
    handshakes_->handleConnection(socket);
}

void ShareServer::follow()
{
    while (QWebSocket* socket = handshakes_->nextPendingConnection()) {
        // The connection it was made from: the one handed over from that device's port.
        QTcpSocket* connection = nullptr;
        for (const auto& [s, visit] : visits_)
            if (visit->stage == Visit::Upgrading && s->peerPort() == socket->peerPort() &&
                s->peerAddress() == socket->peerAddress())
                connection = s;
        socket->setParent(this);
        if (!connection || !sharing()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        delete visits_.at(connection)->deadline;
        visits_.erase(connection);
        connection->setParent(socket);
        auto follower = std::make_unique<Follower>();
        follower->connection = connection;
        follower->received = connection->bytesAvailable();
        follower->unread = follower->received;
        socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(limits_.clientBytes));
        socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(limits_.clientBytes));
        // After the socket has read what came, what it left unread is noted, so that the next
        // arrival counts only what is new.
        connect(
            connection, &QTcpSocket::readyRead, this,
            [this, socket] {
                const auto f = followers_.find(socket);
                if (f != followers_.end() && f->second->connection)
                    f->second->unread = f->second->connection->bytesAvailable();
            },
            Qt::QueuedConnection);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
        followerOn_.emplace(connection, socket);
        followers_.emplace(socket, std::move(follower));
        emit followersChanged(followers());
        if (followers_.count(socket)) send(socket, QString::fromUtf8(state()));
        if (followers_.count(socket) && followers_.at(socket)->received > limits_.clientBytes)
            drop(socket);
    }
}

void ShareServer::countReceived(QWebSocket* socket)
{
    Follower& follower = *followers_.at(socket);
    const qint64 unread = follower.connection ? follower.connection->bytesAvailable() : 0;
    follower.received += std::max<qint64>(0, unread - follower.unread);
    follower.unread = unread;
    // What a device sends is never acted on; one that keeps sending is let go.
    if (follower.received > limits_.clientBytes) drop(socket);
}

void ShareServer::forget(QTcpSocket* socket)
{
    if (visits_.erase(socket) == 0) return;
    socket->disconnect(this);
    socket->deleteLater();
}

void ShareServer::drop(QWebSocket* socket)
{
    const auto f = followers_.find(socket);
    if (f == followers_.end()) return;
    if (f->second->connection) {
        followerOn_.erase(f->second->connection.data());
        f->second->connection->disconnect(this);
    }
    followers_.erase(f);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    emit followersChanged(followers());
}

} // namespace share
