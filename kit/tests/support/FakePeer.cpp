/*
 * Serves one client at a time on a local socket and cuts its bytes into lines. A new connection
 * replaces the current client, empties the buffer and receives the greeting; after that each
 * complete line is recorded, given to the handler and emitted, in that order. The recorded lines
 * and the connection count carry over from client to client.
 */
#include "FakePeer.h"

#include <QLocalSocket>

namespace kit::testing {

FakePeer::FakePeer(QObject* parent) : QObject(parent), greeting_(defaultGreeting())
{
    connect(&server_, &QLocalServer::newConnection, this, &FakePeer::onNewConnection);
}

FakePeer::~FakePeer()
{
    if (client_)
        client_->abort();
    server_.close();
}

bool FakePeer::listen() { return dir_.isValid() && server_.listen(socketPath()); }

QString FakePeer::socketPath() const { return dir_.filePath(QStringLiteral("peer.sock")); }

bool FakePeer::hasClient() const { return client_ && client_->state() == QLocalSocket::ConnectedState; }

void FakePeer::onNewConnection()
{
    // Several connections may be pending at one signal; each is greeted in turn and the last
    // remains the client.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (client_) {
            client_->abort();
            client_->deleteLater();
        }
        client_ = socket;
        // Half a line from the previous client must not run into this one's first line.
        buffer_.clear();
        ++connections_;
        connect(socket, &QLocalSocket::readyRead, this, &FakePeer::onReadyRead);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            if (socket == client_)
                Q_EMIT clientDisconnected();
        });
        if (!greeting_.isEmpty()) {
            socket->write(greeting_);
            socket->flush();
        }
        Q_EMIT clientConnected();
    }
}

void FakePeer::onReadyRead()
{
    if (!client_)
        return;
    buffer_ += client_->readAll();
    qsizetype newline;
    // Bytes after the last newline wait for the next read: "ab\ncd" yields "ab" and keeps "cd".
    while ((newline = buffer_.indexOf('\n')) >= 0) {
        const QByteArray line = buffer_.left(newline);
        buffer_.remove(0, newline + 1);
        received_.append(line);
        if (lineHandler_)
            lineHandler_(line);
        Q_EMIT lineReceived(line);
        // The handler or a slot may have closed the client; the lines still buffered are then not
        // handled.
        if (!client_)
            return;
    }
}

void FakePeer::send(const QByteArray& bytes)
{
    if (!client_)
        return;
    client_->write(bytes);
    client_->flush();
}

void FakePeer::closeClient()
{
    if (!client_)
        return;
    QLocalSocket* socket = client_;
    // Cleared before disconnecting, so the disconnected handler no longer matches this socket and
    // clientDisconnected() stays silent.
    client_ = nullptr;
    socket->flush();
    socket->disconnectFromServer();
    socket->deleteLater();
}

QList<protocol::Request> FakePeer::requests() const
{
    QList<protocol::Request> out;
    for (const QByteArray& line : received_) {
        // A line that fails to parse is skipped by itself, and the requests around it are still
        // returned.
        try {
            const protocol::Message message = protocol::parse(line);
            if (const auto* request = std::get_if<protocol::Request>(&message))
                out.append(*request);
        } catch (const std::exception&) {
        }
    }
    return out;
}

QByteArray FakePeer::helloLine(int protocolVersion)
{
    return protocol::serialize(protocol::Hello{protocolVersion, QStringLiteral("fake-node")});
}

QByteArray FakePeer::stateLine(const protocol::StatePush& push) { return protocol::serialize(push); }

QByteArray FakePeer::replyLine(quint64 id, std::optional<IPCFailure> error)
{
    return protocol::serialize(protocol::Reply{id, std::move(error)});
}

QByteArray FakePeer::defaultGreeting()
{
    protocol::StatePush full;
    full.full = true;
    return helloLine() + stateLine(full);
}

}  // namespace kit::testing
