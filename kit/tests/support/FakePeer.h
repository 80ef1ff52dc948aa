#pragma once

#include "kit/Link/Protocol.h"

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>

class QLocalSocket;

namespace kit::testing {

// A stand-in node on a socket in its own temporary folder: greets every client with the
// scripted greeting (by default a hello and an empty full state) and then sends whatever
// bytes the test scripts. Lines the client sends are recorded.
class FakePeer : public QObject {
    Q_OBJECT

public:
    explicit FakePeer(QObject* parent = nullptr);
    ~FakePeer() override;

    bool listen();
    QString socketPath() const;

    // Sent to each new client as soon as it connects; empty = send nothing.
    void setGreeting(QByteArray bytes) { greeting_ = std::move(bytes); }
    // Called for each complete line the current client sends (after it was recorded).
    void setLineHandler(std::function<void(const QByteArray&)> handler) { lineHandler_ = std::move(handler); }

    void send(const QByteArray& bytes);  // to the current client
    void closeClient();                  // ends the current connection
    bool hasClient() const;
    int connectionCount() const { return connections_; }
    QList<QByteArray> received() const { return received_; }  // lines of every client, in order
    // The requests received so far (lines that parse as requests).
    QList<protocol::Request> requests() const;

    static QByteArray helloLine(int protocolVersion = protocol::version);
    static QByteArray stateLine(const protocol::StatePush& push);
    static QByteArray replyLine(quint64 id, std::optional<IPCFailure> error = std::nullopt);
    static QByteArray defaultGreeting();

Q_SIGNALS:
    void clientConnected();
    void clientDisconnected();
    void lineReceived(const QByteArray& line);

private:
    void onNewConnection();
    void onReadyRead();

    QTemporaryDir dir_;
    QLocalServer server_;
    QPointer<QLocalSocket> client_;
    QByteArray greeting_;
    QByteArray buffer_;
    std::function<void(const QByteArray&)> lineHandler_;
    QList<QByteArray> received_;
    int connections_ = 0;
};

}  // namespace kit::testing

using kit::testing::FakePeer;
