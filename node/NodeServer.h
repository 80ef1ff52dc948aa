#pragma once

// The simulated node's server: serves one scenario to any number of clients on a local socket.

#include "node/Scenario.h"
#include "node/SimState.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QLocalServer;

namespace node {

class NodeClient;

class NodeServer : public QObject {
    Q_OBJECT

public:
    // The name the node gives in its hello.
    static inline const QString peerName = QStringLiteral("trevalo-node-sim");
    // A client that reads nothing is dropped once this much waits to be sent to it.
    static constexpr qint64 maxPendingBytes = 16 * 1024 * 1024;
    // With this much still unread by a client, it is sent no more pushes; it gets the whole
    // state once it has read what waits for it.
    static constexpr qint64 holdStateAboveBytes = 64 * 1024;
    // Connections beyond this many are closed at once.
    static constexpr int maxClients = 32;

    explicit NodeServer(Scenario scenario, QObject* parent = nullptr);
    ~NodeServer() override;

    // Starts listening on `path`. A stale socket there is replaced; anything else at that path,
    // a live node on it or a missing folder makes it fail with `error` set.
    bool listen(const QString& path, QString* error);
    // Stops listening, drops every client and removes the socket file.
    void close();
    // From now on every request a client sends is appended to `path` as one JSON line,
    // {"command": name, "args": {...}}, in the order they arrive, whatever the node does
    // with it. Tests read it to see what the app sent.
    bool setJournal(const QString& path, QString* error);
    QString socketPath() const { return path_; }
    int clientCount() const { return int(clients_.size()); }
    const SimState& state() const { return state_; }

Q_SIGNALS:
    void clientCountChanged();
    // The node was removed, stopped listening and has let every client go.
    void stoppedServing();

private:
    friend class NodeClient;
    void acceptClients();
    void clientGone(NodeClient* client);
    void record(const kit::protocol::Request& request);
    // The behaviour the next request of this command gets, counting it against `times`.
    RequestBehaviour takeBehaviour(const QString& command);
    // Applies a command, pushes the change to everyone and answers `from`.
    void carryOut(NodeClient* from, const kit::protocol::Request& request);
    void pushState();
    // After a removal: no new clients, and each connected one is let go once what it was
    // sent has gone out.
    void stopServing();
    void scheduleDeadline();
    void deadlineReached();
    // The timeline runs from the first client's connection.
    void startTimeline();
    void scheduleTimeline();
    void timelineReached();

    SimState state_;
    // What every client has been told: each push carries only what changed since.
    PushedState pushed_;
    QHash<QString, RequestBehaviour> behaviours_;
    QLocalServer* server_ = nullptr;
    QList<NodeClient*> clients_;
    QTimer deadlineTimer_;
    QList<TimelineStep> timeline_;  // the steps still to come
    QElapsedTimer timelineClock_;
    QTimer timelineTimer_;
    QString path_;
    QFile journal_;
    bool stopping_ = false;
};

}  // namespace node
