#include "kit/Link/NodeConnection.h"

#include <QLocalSocket>

#include <algorithm>
#include <sys/socket.h>

namespace kit {

NodeConnection::NodeConnection(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath))
{
    handshakeTimer_.setSingleShot(true);
    connect(&handshakeTimer_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("the node did not complete the handshake in time")); });
}

NodeConnection::~NodeConnection() { abandon(); }

void NodeConnection::open(std::chrono::milliseconds handshakeTimeout)
{
    if (opened_ || closed_)
        return;
    opened_ = true;
    socket_ = new QLocalSocket(this);
    connect(socket_, &QLocalSocket::connected, this, [this] {
        writeLine(protocol::serialize(protocol::Hello{protocol::version, QStringLiteral("trevalo")}));
    });
    connect(socket_, &QLocalSocket::readyRead, this, &NodeConnection::onReadyRead);
    connect(socket_, &QLocalSocket::disconnected, this, &NodeConnection::onDisconnected);
    connect(socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
        // A failure that QLocalSocket reports at once, inside this call, is told from the event loop.
        if (opening_) {
            QTimer::singleShot(0, this, [this, error] { onSocketError(error); });
            return;
        }
        onSocketError(error);
    });
    handshakeTimer_.start(handshakeTimeout);
    // Connected now, the node answers while the window paints its first frame.
    opening_ = true;
    socket_->connectToServer(socketPath_);
    opening_ = false;
}

void NodeConnection::onSocketError(QLocalSocket::LocalSocketError error)
{
    if (error == QLocalSocket::PeerClosedError)
        onDisconnected();
    else
        fail(socket_ ? socket_->errorString() : QStringLiteral("socket error"));
}

quint64 NodeConnection::send(const protocol::Command& command)
{
    if (!isEstablished() || !socket_)
        return 0;
    const quint64 id = nextId_++;
    outstanding_.insert(id);
    writeLine(protocol::serialize(protocol::Request{id, command}));
    return id;
}

void NodeConnection::writeLine(const QByteArray& line)
{
    // Straight to the socket while nothing waits before it: the socket's own write turns a
    // write notifier on and off for every line, and each turn wakes the event loop once more.
    // Whatever the socket does not take at once (or an error) goes the socket's own way.
    qsizetype sent = 0;
    if (socket_->bytesToWrite() == 0) {
        const ssize_t n = ::send(int(socket_->socketDescriptor()), line.constData(), size_t(line.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        sent = std::max<ssize_t>(n, 0);
    }
    if (sent < line.size()) {
        socket_->write(line.constData() + sent, line.size() - sent);
        socket_->flush();  // the node can start on it now rather than after this turn of the event loop
    }
}

void NodeConnection::abandon()
{
    closed_ = true;
    handshakeTimer_.stop();
    if (socket_) {
        QLocalSocket* socket = socket_;
        socket_ = nullptr;
        socket->disconnect(this);
        socket->abort();
        // The socket may be inside one of its own signals (an observer destroying the store
        // there): it must outlive this connection until control returns to the event loop.
        socket->setParent(nullptr);
        socket->deleteLater();
    }
}

void NodeConnection::breach(const QString& what)
{
    if (closed_)
        return;
    brokeProtocol_ = true;
    fail(QStringLiteral("protocol error: ") + what);
}

void NodeConnection::fail(const QString& reason)
{
    if (closed_)
        return;
    abandon();
    Q_EMIT closed(reason);
}

void NodeConnection::onReadyRead()
{
    if (closed_ || !socket_)
        return;
    reader_.append(socket_->readAll());
    processBuffered();
}

void NodeConnection::onDisconnected()
{
    if (closed_)
        return;
    // Lines the node wrote just before closing still count (a reply, a last push).
    if (socket_) {
        reader_.append(socket_->readAll());
        processBuffered();
    }
    fail(QStringLiteral("the node closed the connection"));
}

void NodeConnection::processBuffered()
{
    const QPointer<NodeConnection> self(this);
    while (self && !closed_) {
        std::optional<QByteArray> line;
        try {
            line = reader_.next();
        } catch (const std::exception& e) {
            breach(QString::fromUtf8(e.what()));
            return;
        }
        if (!line)
            return;
        if (!handleLine(*line))
            return;
    }
}

bool NodeConnection::handleLine(const QByteArray& line)
{
    protocol::Message message;
    try {
        message = protocol::parse(line, &memo_);
    } catch (const json::DecodeError& e) {
        breach(QStringLiteral("%1: %2").arg(e.field, e.problem));
        return false;
    } catch (const std::exception& e) {
        breach(QString::fromUtf8(e.what()));
        return false;
    }

    const QPointer<NodeConnection> self(this);
    if (const auto* hello = std::get_if<protocol::Hello>(&message)) {
        if (helloReceived_) {
            breach(QStringLiteral("a second hello"));
            return false;
        }
        if (hello->protocol != protocol::version) {
            breach(QStringLiteral("the node speaks protocol %1").arg(hello->protocol));
            return false;
        }
        helloReceived_ = true;
        return true;
    }
    if (!helloReceived_) {
        breach(QStringLiteral("the node did not say hello first"));
        return false;
    }
    if (auto* push = std::get_if<protocol::StatePush>(&message)) {
        if (!established_) {
            if (!push->full) {
                breach(QStringLiteral("the first state is not a full state"));
                return false;
            }
            established_ = true;
            handshakeTimer_.stop();
            Q_EMIT established(*push);
        } else {
            Q_EMIT statePushed(*push);
        }
        return self && !closed_;
    }
    if (const auto* reply = std::get_if<protocol::Reply>(&message)) {
        if (!outstanding_.remove(reply->id)) {
            breach(QStringLiteral("a reply for unknown request %1").arg(reply->id));
            return false;
        }
        Q_EMIT replied(*reply);
        return self && !closed_;
    }
    breach(QStringLiteral("the node sent a request"));
    return false;
}

}  // namespace kit
