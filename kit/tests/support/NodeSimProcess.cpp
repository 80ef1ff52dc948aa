/*
 * Drives the node simulator as a child process and reads back what it recorded. A start ends the
 * previous process, launches a new one on fixed paths in the temporary folder and succeeds once
 * the child announces that it listens. Ending a process moves its stderr into a buffer that
 * outlives it, so a failed start can still be explained. The journal is read from disk and does
 * not need a running process.
 */
#include "NodeSimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>

namespace kit::testing {

NodeSimProcess::NodeSimProcess(QString scenarioPath) : scenarioPath_(std::move(scenarioPath)) {}

NodeSimProcess::~NodeSimProcess() { kill(); }

QString NodeSimProcess::socketPath() const { return dir_.filePath(QStringLiteral("node.sock")); }

bool NodeSimProcess::isRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

QList<protocol::Command> NodeSimProcess::journal() const
{
    QList<protocol::Command> commands;
    QFile file(dir_.filePath(QStringLiteral("journal.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return commands;
    while (!file.atEnd()) {
        // A line that is not a JSON object becomes a command with an empty name and no args.
        const QJsonObject entry = QJsonDocument::fromJson(file.readLine()).object();
        commands.append({entry.value(QStringLiteral("command")).toString(),
                         entry.value(QStringLiteral("args")).toObject()});
    }
    return commands;
}

QList<QJsonObject> NodeSimProcess::argsOf(const QString& command) const
{
    QList<QJsonObject> args;
    for (const protocol::Command& c : journal())
        if (c.name == command)
            args.append(c.args);
    return args;
}

QByteArray NodeSimProcess::errorOutput() const
{
    QByteArray all = stderr_;
    if (process_)
        all += process_->readAllStandardError();
    return all;
}

bool NodeSimProcess::start(int timeoutMs)
{
    if (!dir_.isValid())
        return false;
    // The old process must be gone before a new one takes the same socket path.
    kill();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStringLiteral(TREVALO_NODE_SIM));
    process_->setArguments({QStringLiteral("--socket"), socketPath(), QStringLiteral("--scenario"),
                            scenarioPath_, QStringLiteral("--journal"),
                            dir_.filePath(QStringLiteral("journal.jsonl"))});
    process_->start();
    if (!process_->waitForStarted(timeoutMs)) {
        kill();
        return false;
    }
    // Wait for "listening <path>" on stdout: only then does the socket accept connections.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray out;
    while (!deadline.hasExpired()) {
        while (process_->canReadLine()) {
            const QByteArray line = process_->readLine().trimmed();
            if (line.startsWith("listening "))
                return true;
        }
        // Checked after the lines are drained, so output left by a process that has exited is
        // still read.
        if (process_->state() == QProcess::NotRunning)
            break;
        // At least 1 ms, since QProcess takes a negative time-out as no limit.
        process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    kill();
    return false;
}

bool NodeSimProcess::restart(int timeoutMs) { return start(timeoutMs); }

void NodeSimProcess::kill()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    // Has to come before reset(), which discards unread output; appending keeps the text of
    // earlier runs.
    stderr_ += process_->readAllStandardError();
    process_.reset();
}

QString NodeSimProcess::writeScenario(const QByteArray& json) const
{
    // A fresh name for each call, so a second scenario does not overwrite the one a running
    // simulator was started with.
    const QString path =
        dir_.filePath(QStringLiteral("scenario-%1.json").arg(QUuid::createUuid().toString(QUuid::Id128)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size())
        return {};
    return path;
}

bool startServing(std::optional<NodeSimProcess>& sim, const QByteArray& scenarioJson)
{
    if (scenarioJson.isEmpty())
        return false;
    // emplace() destroys a simulator already held, which kills its process. The path starts empty
    // because the scenario is written into the new object's own folder.
    sim.emplace(QString());
    const QString path = sim->writeScenario(scenarioJson);
    if (path.isEmpty())
        return false;
    sim->setScenario(path);
    if (!sim->start()) {
        qWarning("simulator did not start: %s", sim->errorOutput().constData());
        return false;
    }
    return true;
}

}  // namespace kit::testing
