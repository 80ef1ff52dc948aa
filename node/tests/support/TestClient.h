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
    // Waits until more than `count` state pushes have come; then the state they leave, or none.
    std::optional<kit::protocol::StatePush> waitForStateAfter(qsizetype count, int timeoutMs = 5000);
    bool waitForDisconnect(int timeoutMs = 5000);
    // Stops taking bytes from the socket, as a client that hangs would; resuming reads what came.
    void pauseReading();
    void resumeReading();

    // The state as every push so far leaves it (full pushes replace, others patch), as one
    // full push; none before the first.
    std::optional<kit::protocol::StatePush> state() const { return state_; }
    kit::NodeSlices slices() const { return state_ ? state_->slices.values : kit::NodeSlices{}; }
    const QList<kit::protocol::Message>& messages() const { return messages_; }
    qsizetype stateCount() const;
    bool connected() const { return socket_.state() == QLocalSocket::ConnectedState; }
    // A line the client could not read (the test fails on it).
    QString protocolProblem() const { return problem_; }

private:
    void readLines();
    void take(const kit::protocol::StatePush& push);

    QLocalSocket socket_;
    kit::protocol::LineReader reader_;
    QList<kit::protocol::Message> messages_;
    std::optional<kit::protocol::StatePush> state_;
    quint64 nextID_ = 1;
    QString problem_;
    bool paused_ = false;
};
