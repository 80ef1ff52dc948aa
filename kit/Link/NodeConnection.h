#pragma once

#include "kit/Link/ListMemo.h"
#include "kit/Link/Protocol.h"

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <chrono>

namespace kit {

// One connection attempt to the node over its Unix socket. Says hello, waits for the node's
// hello and its first full state, then carries requests, replies and state pushes.
// Any breach of the protocol closes it; it is single use and, once closed, stays closed.
// Every signal arrives from the event loop, never from inside open() or send().
class NodeConnection : public QObject {
    Q_OBJECT

public:
    explicit NodeConnection(QString socketPath, QObject* parent = nullptr);
    ~NodeConnection() override;

    // Starts connecting; established() or closed() follows. A node that has not said hello
    // and sent its full state within the handshake time-out counts as a failed attempt.
    void open(std::chrono::milliseconds handshakeTimeout = std::chrono::seconds(5));
    bool isEstablished() const { return established_ && !closed_; }
    // It delivered the node's full state at some point, open or closed now.
    bool isEstablishedOnce() const { return established_; }
    bool isClosed() const { return closed_; }
    // The node sent something the protocol does not allow (this is what closed it).
    bool brokeProtocol() const { return brokeProtocol_; }
    QString socketPath() const { return socketPath_; }

    // Sends one request and returns its id; 0 when the connection is not established.
    quint64 send(const protocol::Command& command);
    // Closes without emitting closed().
    void abandon();

Q_SIGNALS:
    void established(const kit::protocol::StatePush& fullState);
    void statePushed(const kit::protocol::StatePush& state);
    void replied(const kit::protocol::Reply& reply);
    // Emitted once: the attempt failed, the node went away, or it broke the protocol.
    void closed(const QString& reason);

private:
    void writeLine(const QByteArray& line);
    void onSocketError(QLocalSocket::LocalSocketError error);
    void onReadyRead();
    void onDisconnected();
    void processBuffered();
    // Returns false once the connection is closed (also by a slot of a signal it emitted).
    bool handleLine(const QByteArray& line);
    void fail(const QString& reason);
    void breach(const QString& what);

    QString socketPath_;
    QLocalSocket* socket_ = nullptr;
    protocol::LineReader reader_;
    json::SliceMemo memo_;  // the long lists of the last pushes, to read the next ones faster
    QTimer handshakeTimer_;
    QSet<quint64> outstanding_;
    quint64 nextId_ = 1;
    bool helloReceived_ = false;
    bool established_ = false;
    bool closed_ = false;
    bool opened_ = false;
    bool opening_ = false;  // inside connectToServer
    bool brokeProtocol_ = false;
};

}  // namespace kit
