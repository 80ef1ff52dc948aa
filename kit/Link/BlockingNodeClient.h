#pragma once

#include "kit/Link/Errors.h"
#include "kit/Link/Protocol.h"

#include <QDeadlineTimer>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

class QLocalSocket;

namespace kit {

// A synchronous link to the node for a thread without an event loop (the removal command).
// Not thread-safe: create, use and destroy it on one thread.
class BlockingNodeClient {
public:
    // A NodeCommandError that also says why, for the command's report lines.
    class Failure : public NodeCommandError {
    public:
        Failure(NodeCommandError error, QString why)
            : NodeCommandError(std::move(error)), reason(std::move(why)), text_(reason.toStdString())
        {
        }
        QString reason;
        const char* what() const noexcept override { return text_.c_str(); }

    private:
        std::string text_;
    };

    explicit BlockingNodeClient(QString socketPath);
    ~BlockingNodeClient();

    BlockingNodeClient(const BlockingNodeClient&) = delete;
    BlockingNodeClient& operator=(const BlockingNodeClient&) = delete;

    // Connects and exchanges hellos. Throws Failure (notConnected) when there is no socket,
    // the node refuses, or it does not say hello in time.
    void connectToNode(std::chrono::milliseconds timeout);
    bool isConnected() const;

    // Sends one command and waits for its reply, skipping state pushes. None: the node
    // handled it. Throws Failure: notConnected before connectToNode succeeded; unexpected when
    // the link drops, the time runs out or the node breaks the protocol (the link is then closed).
    std::optional<IPCFailure> send(const protocol::Command& command, std::chrono::milliseconds timeout);

private:
    // The next message, or none with the reason the link failed (time-out included).
    std::optional<protocol::Message> nextMessage(const QDeadlineTimer& deadline, QString& failure);
    [[noreturn]] void fail(NodeCommandError error, const QString& reason);
    void close();

    QString socketPath_;
    std::unique_ptr<QLocalSocket> socket_;
    protocol::LineReader reader_;
    quint64 nextId_ = 1;
};

}  // namespace kit
