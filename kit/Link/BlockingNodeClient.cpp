/*
 * Talks to the node over a local socket in blocking calls, each limited by its own timeout.
 * connectToNode() must succeed before send(): it opens the socket and exchanges hellos, after
 * which send() writes one request and reads until its reply comes. Both receive through
 * nextMessage(), which turns bytes into lines and lines into messages. Failures go through fail(),
 * which closes the connection before it throws, so the caller has to connect again.
 */
#include "kit/Link/BlockingNodeClient.h"

#include <QFileInfo>
#include <QLocalSocket>

namespace kit {

BlockingNodeClient::BlockingNodeClient(QString socketPath) : socketPath_(std::move(socketPath)) {}

BlockingNodeClient::~BlockingNodeClient() { close(); }

bool BlockingNodeClient::isConnected() const
{
    return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

void BlockingNodeClient::close()
{
    if (socket_) {
        socket_->abort();
        socket_.reset();
    }
    // A half-received line must not be joined to the first bytes of the next connection.
    reader_ = protocol::LineReader{};
}

void BlockingNodeClient::fail(NodeCommandError error, const QString& reason)
{
    // The reason is a finished string by now, so text taken from the socket outlives it.
    close();
    throw Failure(std::move(error), reason);
}

void BlockingNodeClient::connectToNode(std::chrono::milliseconds timeout)
{
    close();
    if (!QFileInfo::exists(socketPath_))
        fail(NodeCommandError::notConnected(), QStringLiteral("no node socket at %1").arg(socketPath_));

    // One deadline covers connecting, writing and the node's hello: with 1000 ms allowed and 300
    // spent on connecting, 700 remain for the rest.
    const QDeadlineTimer deadline(timeout);
    socket_ = std::make_unique<QLocalSocket>();
    socket_->connectToServer(socketPath_);
    // The qMax keeps the wait at 1 ms or more, even when the remaining time has reached 0.
    if (!socket_->waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
        fail(NodeCommandError::notConnected(),
             QStringLiteral("cannot connect to %1: %2").arg(socketPath_, socket_->errorString()));

    socket_->write(protocol::serialize(protocol::Hello{protocol::version, QStringLiteral("trevalo")}));
    if (!socket_->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
        fail(NodeCommandError::notConnected(), QStringLiteral("cannot write to %1").arg(socketPath_));

    QString failure;
    const auto first = nextMessage(deadline, failure);
    if (!first)
        fail(NodeCommandError::notConnected(), QStringLiteral("the node did not say hello: %1").arg(failure));
    const auto* hello = std::get_if<protocol::Hello>(&*first);
    if (!hello)
        fail(NodeCommandError::notConnected(), QStringLiteral("the node did not say hello first"));
    if (hello->protocol != protocol::version)
        fail(NodeCommandError::notConnected(),
             QStringLiteral("the node speaks protocol %1").arg(hello->protocol));
}

// An error the node puts in its reply is returned and leaves the connection open; transport and
// protocol trouble closes it and throws.
std::optional<IPCFailure> BlockingNodeClient::send(const protocol::Command& command,
                                                   std::chrono::milliseconds timeout)
{
    if (!isConnected())
        fail(NodeCommandError::notConnected(), QStringLiteral("not connected to the node"));

    const QDeadlineTimer deadline(timeout);
    // The count goes on across reconnections, as close() does not reset it.
    const quint64 id = nextId_++;
    socket_->write(protocol::serialize(protocol::Request{id, command}));
    if (!socket_->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
        fail(NodeCommandError::unexpected(), QStringLiteral("cannot send the request"));

    for (;;) {
        QString failure;
        const auto message = nextMessage(deadline, failure);
        if (!message)
            fail(NodeCommandError::unexpected(), failure);
        // State pushes may arrive ahead of the reply. They are skipped, and the deadline keeps
        // running meanwhile.
        if (std::holds_alternative<protocol::StatePush>(*message))
            continue;
        const auto* reply = std::get_if<protocol::Reply>(&*message);
        if (!reply)
            fail(NodeCommandError::unexpected(),
                 QStringLiteral("protocol error: unexpected message from the node"));
        // Only one request is under way at a time, so a reply with another id cannot belong to
        // this one.
        if (reply->id != id)
            fail(NodeCommandError::unexpected(),
                 QStringLiteral("protocol error: a reply for unknown request %1").arg(reply->id));
        return reply->error;
    }
}

std::optional<protocol::Message> BlockingNodeClient::nextMessage(const QDeadlineTimer& deadline,
                                                                 QString& failure)
{
    for (;;) {
        try {
            // Buffered lines come first, since one read may have brought several messages and
            // waiting for more bytes would delay those already here.
            if (auto line = reader_.next())
                return protocol::parse(*line);
        } catch (const json::DecodeError& e) {
            failure = QStringLiteral("protocol error: %1: %2").arg(e.field, e.problem);
            return std::nullopt;
        } catch (const std::exception& e) {
            failure = QStringLiteral("protocol error: %1").arg(QString::fromUtf8(e.what()));
            return std::nullopt;
        }
        // Read before the state is checked, so that messages sent just before the node closed the
        // connection still count.
        if (socket_->bytesAvailable() > 0) {
            reader_.append(socket_->readAll());
            continue;
        }
        if (socket_->state() != QLocalSocket::ConnectedState) {
            failure = QStringLiteral("the node closed the connection");
            return std::nullopt;
        }
        if (deadline.hasExpired()) {
            failure = QStringLiteral("the node did not answer in time");
            return std::nullopt;
        }
        if (!socket_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            // The wait can fail because the connection closed while its last bytes are still
            // unread; those go through the loop before the closing is reported.
            if (socket_->bytesAvailable() > 0)
                continue;
            failure = socket_->state() == QLocalSocket::ConnectedState
                          ? QStringLiteral("the node did not answer in time")
                          : QStringLiteral("the node closed the connection");
            return std::nullopt;
        }
    }
}

}  // namespace kit
