#include "node/NodeServer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cmath>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace node {

using namespace kit;
namespace proto = kit::protocol;

namespace {

Instant now() { return MonotonicClock::now(); }

// The id of a line the codec refused, when the line still carries a readable one.
std::optional<quint64> readableRequestID(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue id = document.object().value(QStringLiteral("id"));
    if (!id.isDouble())
        return std::nullopt;
    const double number = id.toDouble();
    // Only ids a double holds exactly; anything else could answer the wrong request.
    if (!std::isfinite(number) || number < 0 || number != std::floor(number) || number > 9007199254740992.0)
        return std::nullopt;
    return quint64(number);
}

}  // namespace

// One connected client: reads its lines, keeps its requests in order, writes its messages.
class NodeClient : public QObject {
public:
    NodeClient(NodeServer* server, QLocalSocket* socket) : QObject(server), server_(server), socket_(socket)
    {
        socket_->setParent(this);
        connect(socket_, &QLocalSocket::readyRead, this, &NodeClient::readLines);
        connect(socket_, &QLocalSocket::bytesWritten, this, &NodeClient::flushHeldState);
        connect(socket_, &QLocalSocket::disconnected, this, [this] { server_->clientGone(this); });
        connect(socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError e) {
            if (e != QLocalSocket::PeerClosedError && socket_->state() == QLocalSocket::UnconnectedState)
                server_->clientGone(this);
        });
    }

    void send(const proto::Message& message) { sendLine(proto::serialize(message)); }

    void sendLine(const QByteArray& line)
    {
        if (closing_)
            return;
        // Behind a held state, so that a reply never overtakes the state it follows.
        if (stateHeld_)
            heldTail_.append(line);
        else
            socket_->write(line);
        checkBacklog();
    }

    // A push carries only what changed, so a client that is not reading would need every one
    // of them; instead it is sent the whole state, as it is then, once it has taken what was
    // written before.
    void sendState(const QByteArray& changes)
    {
        if (closing_)
            return;
        if (stateHeld_ || socket_->bytesToWrite() >= NodeServer::holdStateAboveBytes)
            stateHeld_ = true;
        else
            socket_->write(changes);
        checkBacklog();
    }

    void reply(quint64 id, std::optional<IPCFailure> error = std::nullopt)
    {
        send(proto::Reply{id, std::move(error)});
    }

    // Ends the connection; `now` skips what is still waiting to be written.
    void drop(bool now)
    {
        if (closing_)
            return;
        closing_ = true;
        queue_.clear();
        stateHeld_ = false;
        heldTail_.clear();
        delay_.stop();
        if (now) {
            socket_->abort();
        } else {
            // Let what was already answered go out first, but never wait forever for a peer that reads nothing.
            socket_->disconnectFromServer();
            QTimer::singleShot(5000, this, [this] { socket_->abort(); });
        }
        if (socket_->state() == QLocalSocket::UnconnectedState)
            server_->clientGone(this);
    }

    bool closing() const { return closing_; }

private:
    void checkBacklog()
    {
        if (socket_->bytesToWrite() + heldTail_.size() > NodeServer::maxPendingBytes)
            drop(true);
    }

    void flushHeldState()
    {
        if (closing_ || !stateHeld_ || socket_->bytesToWrite() >= NodeServer::holdStateAboveBytes)
            return;
        socket_->write(proto::serialize(server_->state().fullPush(now())) + heldTail_);
        stateHeld_ = false;
        heldTail_.clear();
    }

    void readLines()
    {
        if (closing_ || ending_)
            return;
        reader_.append(socket_->readAll());
        while (!ending_) {
            std::optional<QByteArray> line;
            try {
                line = reader_.next();
            } catch (const std::exception&) {
                endAfterAnswering();  // over the size limit: nothing after it can be trusted
                break;
            }
            if (!line)
                break;
            handleLine(*line);
            if (closing_)
                return;
        }
        runQueue();
        // What the lines were answered with leaves now, in one write, not on the next turn of
        // the event loop: the app is waiting for it.
        if (!closing_)
            socket_->flush();
    }

    // A line that ends the connection: the valid requests before it are still answered, the
    // rest of what the client sent is not read.
    void endAfterAnswering()
    {
        ending_ = true;
        reader_ = proto::LineReader{};
    }

    void handleLine(const QByteArray& line)
    {
        proto::Message message;
        try {
            message = proto::parse(line);
        } catch (const json::DecodeError& e) {
            refuse(line, QStringLiteral("%1: %2").arg(e.field, e.problem));
            return;
        } catch (const std::exception& e) {
            refuse(line, QString::fromUtf8(e.what()));
            return;
        }
        if (const auto* hello = std::get_if<proto::Hello>(&message)) {
            if (hello->protocol != proto::version) {
                endAfterAnswering();
                return;
            }
            helloSeen_ = true;
            return;
        }
        if (const auto* request = std::get_if<proto::Request>(&message)) {
            if (!helloSeen_) {
                reply(request->id,
                      IPCFailure{kit::codes::badRequest, QStringLiteral("send a hello before any request")});
                return;
            }
            server_->record(*request);
            queue_.push_back(*request);
            return;
        }
        // Replies and state pushes only ever go from the node to the app.
        endAfterAnswering();
    }

    void refuse(const QByteArray& line, const QString& detail)
    {
        if (const auto id = readableRequestID(line))
            reply(*id, IPCFailure{kit::codes::badRequest, detail});
        else
            endAfterAnswering();
    }

    // Requests of one client are answered in the order they came, a delayed one holding back the rest.
    void runQueue()
    {
        while (!closing_ && !delay_.isActive() && !queue_.empty()) {
            const proto::Request request = queue_.front();
            queue_.pop_front();
            const RequestBehaviour behaviour = server_->takeBehaviour(request.command.name);
            if (behaviour.delayMs > 0) {
                delay_.setSingleShot(true);
                delay_.disconnect();
                connect(&delay_, &QTimer::timeout, this, [this, request, behaviour] {
                    finish(request, behaviour);
                    runQueue();
                });
                delay_.start(behaviour.delayMs);
                return;
            }
            finish(request, behaviour);
        }
        if (ending_ && !closing_ && queue_.empty() && !delay_.isActive())
            drop(false);
    }

    void finish(const proto::Request& request, const RequestBehaviour& behaviour)
    {
        if (closing_)
            return;
        if (behaviour.drop) {
            drop(false);
            return;
        }
        if (behaviour.fail) {
            reply(request.id, behaviour.fail);
            return;
        }
        server_->carryOut(this, request);
    }

    NodeServer* server_;
    QLocalSocket* socket_;
    proto::LineReader reader_;
    std::deque<proto::Request> queue_;
    QTimer delay_;
    bool stateHeld_ = false;  // the whole state waits for the client to read
    QByteArray heldTail_;     // lines sent after it
    bool helloSeen_ = false;
    bool ending_ = false;  // answers what it has, then closes
    bool closing_ = false;
};

NodeServer::NodeServer(Scenario scenario, QObject* parent)
    : QObject(parent),
      state_(scenario.state, now()),
      pushed_(state_.pushed()),
      behaviours_(std::move(scenario.behaviours)),
      timeline_(std::move(scenario.timeline))
{
    timelineTimer_.setSingleShot(true);
    timelineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&timelineTimer_, &QTimer::timeout, this, &NodeServer::timelineReached);
    deadlineTimer_.setSingleShot(true);
    deadlineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&deadlineTimer_, &QTimer::timeout, this, &NodeServer::deadlineReached);
    state_.setGlimmetReloads(std::move(scenario.glimmetReloads));
    // A deadline may already be over when the scenario starts.
    state_.expire(now());
    scheduleDeadline();
}

NodeServer::~NodeServer() { close(); }

bool NodeServer::listen(const QString& path, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (server_)
        return fail(QStringLiteral("already listening on %1").arg(path_));
    if (path.isEmpty())
        return fail(QStringLiteral("the socket path is empty"));
    // An absolute path, or the local server would place a bare name in the temp folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QFileInfo folder(QFileInfo(absolute).absolutePath());
    if (!folder.isDir())
        return fail(QStringLiteral("the folder %1 does not exist").arg(folder.filePath()));

    struct stat st {};
    const QByteArray native = QFile::encodeName(absolute);
    if (::lstat(native.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return fail(QStringLiteral("%1 exists and is not a socket; it is left alone").arg(absolute));
        QLocalSocket probe;
        probe.connectToServer(absolute);
        if (probe.waitForConnected(300)) {
            probe.abort();
            return fail(QStringLiteral("another node already listens on %1").arg(absolute));
        }
        if (::unlink(native.constData()) != 0)
            return fail(QStringLiteral("cannot remove the stale socket %1: %2")
                            .arg(absolute, QString::fromLocal8Bit(strerror(errno))));
    }

    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(absolute)) {
        const QString reason = server->errorString();
        delete server;
        return fail(QStringLiteral("cannot listen on %1: %2").arg(absolute, reason));
    }
    server_ = server;
    path_ = absolute;
    connect(server_, &QLocalServer::newConnection, this, &NodeServer::acceptClients);
    return true;
}

void NodeServer::close()
{
    const QList<NodeClient*> clients = clients_;
    clients_.clear();
    for (NodeClient* client : clients)
        delete client;
    if (server_) {
        server_->close();  // also removes the socket file
        delete server_;
        server_ = nullptr;
    }
    if (!clients.isEmpty())
        Q_EMIT clientCountChanged();
}

bool NodeServer::setJournal(const QString& path, QString* error)
{
    journal_.close();
    journal_.setFileName(path);
    if (journal_.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    if (error)
        *error = QStringLiteral("cannot write the journal %1: %2").arg(path, journal_.errorString());
    return false;
}

void NodeServer::record(const proto::Request& request)
{
    if (!journal_.isOpen())
        return;
    const QJsonObject entry{{QStringLiteral("command"), request.command.name},
                            {QStringLiteral("args"), request.command.args}};
    journal_.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    journal_.flush();
}

void NodeServer::acceptClients()
{
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (clients_.size() >= maxClients) {
            socket->abort();
            delete socket;
            continue;
        }
        auto* client = new NodeClient(this, socket);
        clients_.append(client);
        client->send(proto::Hello{proto::version, peerName});
        client->send(state_.fullPush(now()));
        Q_EMIT clientCountChanged();
        startTimeline();
    }
}

void NodeServer::clientGone(NodeClient* client)
{
    if (!clients_.removeOne(client))
        return;
    client->deleteLater();
    Q_EMIT clientCountChanged();
    if (stopping_ && clients_.isEmpty())
        Q_EMIT stoppedServing();
}

RequestBehaviour NodeServer::takeBehaviour(const QString& command)
{
    const auto it = behaviours_.find(command);
    if (it == behaviours_.end())
        return {};
    const RequestBehaviour behaviour = *it;
    if (it->times && --*it->times <= 0)
        behaviours_.erase(it);
    return behaviour;
}

void NodeServer::carryOut(NodeClient* from, const proto::Request& request)
{
    const quint64 before = state_.revision();
    const std::optional<IPCFailure> failure = state_.apply(request.command, now());
    const bool changed = state_.revision() != before;
    // The removal is answered first; the node then reports itself removed and stops serving.
    const bool removal = request.command.name == proto::commands::removeNode;
    QPointer<NodeClient> client(from);
    if (removal)
        from->reply(request.id, failure);
    if (changed) {
        pushState();
        scheduleDeadline();
    }
    // Otherwise the new state is already there when the command returns.
    if (!removal && client && clients_.contains(client.data()))
        client->reply(request.id, failure);
    if (removal && state_.removed())
        stopServing();
}

void NodeServer::stopServing()
{
    if (stopping_)
        return;
    stopping_ = true;
    deadlineTimer_.stop();
    timelineTimer_.stop();
    if (server_) {
        server_->close();  // also removes the socket file
        server_->deleteLater();
        server_ = nullptr;
    }
    const QList<NodeClient*> clients = clients_;
    for (NodeClient* client : clients)
        client->drop(false);
    if (clients_.isEmpty())
        Q_EMIT stoppedServing();
}

void NodeServer::pushState()
{
    const PushedState current = state_.pushed();
    if (current == pushed_)
        return;
    const QByteArray line = proto::serialize(state_.changesSince(pushed_, now()));
    pushed_ = current;
    const QList<NodeClient*> clients = clients_;
    for (NodeClient* client : clients)
        if (clients_.contains(client))
            client->sendState(line);
}

void NodeServer::scheduleDeadline()
{
    const std::optional<Instant> next = state_.nextDeadline();
    if (!next) {
        deadlineTimer_.stop();
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - now()).count();
    deadlineTimer_.start(int(std::clamp<qint64>(left, 0, 24LL * 3600 * 1000)));
}

void NodeServer::deadlineReached()
{
    if (state_.expire(now()))
        pushState();
    scheduleDeadline();
}

void NodeServer::startTimeline()
{
    if (timelineClock_.isValid())
        return;
    timelineClock_.start();
    scheduleTimeline();
}

void NodeServer::scheduleTimeline()
{
    if (timeline_.isEmpty())
        return;
    const qint64 left = timeline_.constFirst().atMs - timelineClock_.elapsed();
    timelineTimer_.start(int(std::max<qint64>(left, 0)));
}

void NodeServer::timelineReached()
{
    // Every step that is due goes out in one push, in the timeline's order.
    const qint64 elapsed = timelineClock_.elapsed();
    bool any = false;
    while (!timeline_.isEmpty() && timeline_.constFirst().atMs <= elapsed) {
        state_.applyChange(timeline_.takeFirst().change, now());
        any = true;
    }
    if (any) {
        state_.expire(now());
        pushState();
        scheduleDeadline();
    }
    scheduleTimeline();
}

}  // namespace node
