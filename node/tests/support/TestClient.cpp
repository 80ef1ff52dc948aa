/*
 * Drives one local socket from a test and turns what arrives into parsed messages and a merged
 * state. Incoming bytes pass through the line reader and the parser, state pushes are folded into
 * the held state, and the messages are kept in arrival order. The waits poll those results while
 * running the event loop, so nothing new is read unless a wait or another event loop is running.
 * Requests take rising ids, and a reply is matched by its id.
 */
#include "TestClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

using namespace kit;

namespace {

// Tests the condition before the deadline, so a timeout of 0 still gets one look at what has
// already arrived. Events run between tests, since the socket's signals need them.
template <typename Pred>
bool waitUntil(Pred pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace

TestClient::TestClient(QObject* parent) : QObject(parent)
{
    connect(&socket_, &QLocalSocket::readyRead, this, &TestClient::readLines);
}

bool TestClient::connectTo(const QString& path, int timeoutMs)
{
    socket_.connectToServer(path);
    return waitUntil([this] { return socket_.state() == QLocalSocket::ConnectedState; }, timeoutMs);
}

void TestClient::sendRaw(const QByteArray& bytes)
{
    socket_.write(bytes);
    socket_.flush();
}

void TestClient::sendHello()
{
    sendRaw(protocol::serialize(protocol::Hello{protocol::version, QStringLiteral("trevalo")}));
}

quint64 TestClient::request(const QString& command, const QJsonObject& args)
{
    const quint64 id = nextID_++;
    sendRaw(protocol::serialize(protocol::Request{id, protocol::Command{command, args}}));
    return id;
}

quint64 TestClient::request(const IPCRequest& r)
{
    const protocol::Command command = protocol::commandFor(r);
    return request(command.name, command.args);
}

std::optional<protocol::Reply> TestClient::waitForReply(quint64 id, int timeoutMs)
{
    std::optional<protocol::Reply> found;
    // Searches from the first message, so a reply that came before this call is found too.
    waitUntil(
        [&] {
            for (const auto& m : messages_)
                if (const auto* reply = std::get_if<protocol::Reply>(&m); reply && reply->id == id) {
                    found = *reply;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<protocol::StatePush> TestClient::waitForStateAfter(qsizetype count, int timeoutMs)
{
    if (!waitUntil([&] { return stateCount() > count; }, timeoutMs))
        return std::nullopt;
    return state_;
}

bool TestClient::waitForDisconnect(int timeoutMs)
{
    return waitUntil([this] { return socket_.state() == QLocalSocket::UnconnectedState; }, timeoutMs);
}

qsizetype TestClient::stateCount() const
{
    return std::count_if(messages_.begin(), messages_.end(),
                         [](const auto& m) { return std::holds_alternative<protocol::StatePush>(m); });
}

void TestClient::take(const protocol::StatePush& push)
{
    // A patch needs something to be laid over, so the first push is taken whole even when it isn't
    // full.
    if (push.full || !state_) {
        state_ = push;
        return;
    }
    protocol::StatePush& known = *state_;
    push.slices.applyTo(known.slices.values);
    const auto keep = [](auto& held, const auto& pushed) {
        if (pushed)
            held = pushed;
    };
    keep(known.overview, push.overview);
    keep(known.deadlines, push.deadlines);
    keep(known.updateNotice, push.updateNotice);
    keep(known.crashReportingConsent, push.crashReportingConsent);
    keep(known.sessionLocked, push.sessionLocked);
    keep(known.inputAccess, push.inputAccess);
}

void TestClient::pauseReading()
{
    paused_ = true;
    // With room for one byte here, the rest stays in the system's buffers until the sender can
    // write no more.
    socket_.setReadBufferSize(1);
}

void TestClient::resumeReading()
{
    paused_ = false;
    socket_.setReadBufferSize(0);
    // Bytes that came during the pause may bring no further readyRead, so they are fetched here.
    readLines();
}

void TestClient::readLines()
{
    if (paused_)
        return;
    reader_.append(socket_.readAll());
    try {
        while (const auto line = reader_.next()) {
            protocol::Message message = protocol::parse(*line);
            if (const auto* push = std::get_if<protocol::StatePush>(&message))
                take(*push);
            // Moved only after take(), which reads the push inside it.
            messages_.append(std::move(message));
        }
    } catch (const std::exception& e) {
        problem_ = QString::fromUtf8(e.what());
    }
}
