#pragma once

#include "kit/Link/Protocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class QProcess;

namespace kit::testing {

// Runs trevalo-node-sim (TREVALO_NODE_SIM) on a socket in its own temporary folder.
// Blocking calls; meant for tests and benchmarks.
class NodeSimProcess {
public:
    explicit NodeSimProcess(
        QString scenarioPath);  // absolute path, e.g. QString(TREVALO_SCENARIOS_DIR) + "/demo.json"
    ~NodeSimProcess();          // kills the process

    NodeSimProcess(const NodeSimProcess&) = delete;
    NodeSimProcess& operator=(const NodeSimProcess&) = delete;

    bool start(int timeoutMs = 10000);    // waits for the "listening" line
    bool restart(int timeoutMs = 10000);  // same socket path
    void kill();                          // SIGKILL, as a crash would
    bool isRunning() const;
    QString socketPath() const;
    // Writes a scenario file into the temporary folder and returns its path.
    QString writeScenario(const QByteArray& json) const;
    // The scenario the next start() serves (e.g. one written by writeScenario()).
    void setScenario(QString scenarioPath) { scenarioPath_ = std::move(scenarioPath); }
    // Every request the simulator received so far, in order (its journal).
    QList<protocol::Command> journal() const;
    // The requests of one command among them.
    QList<QJsonObject> argsOf(const QString& command) const;
    // What the simulator wrote to stderr so far (for failure messages).
    QByteArray errorOutput() const;

private:
    QString scenarioPath_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    QByteArray stderr_;
};

// Starts a simulated node serving `scenarioJson` (see ScenarioBuilder); false, with the
// simulator's output as a warning, when it does not come up.
bool startServing(std::optional<NodeSimProcess>& sim, const QByteArray& scenarioJson);

}  // namespace kit::testing

using kit::testing::NodeSimProcess;
using kit::testing::startServing;
