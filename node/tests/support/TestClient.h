#pragma once

// A raw client of the node for tests: sends exact bytes and keeps every message it receives.

#include "kit/Link/Protocol.h"

#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <optional>

class TestClient : public QObject {
public:
    explicit TestClient(QObject* parent = nullptr);

    bool connectTo(const QString& path, int timeoutMs = 5000);
    void sendRaw(const QByteArray& bytes);
    void sendHello();
    // Sends a request and returns its id.
    quint64 request(const QString& command, const QJsonObject& args = {});
    quint64 request(const kit::IPCRequest& request);

    // Waits for the reply to `id`; none when it does not come in time.
    std::optional<kit::protocol::Reply> waitForReply(quint64 id, int timeoutMs = 5000);
    // Waits until more than `count` state pushes have come; the newest, or none.
    std::optional<kit::protocol::StatePush> waitForStateAfter(qsizetype count, int timeoutMs = 5000);
    bool waitForDisconnect(int timeoutMs = 5000);
    // Stops taking bytes from the socket, as a client that hangs would; resuming reads what came.
    void pauseReading();
    void resumeReading();

    // The state as every push so far leaves it (full pushes replace, others patch).
    kit::NodeSlices slices() const { return slices_; }
    const QList<kit::protocol::Message>& messages() const { return messages_; }
    qsizetype stateCount() const;
    std::optional<kit::protocol::StatePush> lastState() const;
    bool connected() const { return socket_.state() == QLocalSocket::ConnectedState; }
    // A line the client could not read (the test fails on it).
    QString protocolProblem() const { return problem_; }

private:
    void readLines();

    QLocalSocket socket_;
    kit::protocol::LineReader reader_;
    QList<kit::protocol::Message> messages_;
    kit::NodeSlices slices_;
    quint64 nextID_ = 1;
    QString problem_;
    bool paused_ = false;
};
