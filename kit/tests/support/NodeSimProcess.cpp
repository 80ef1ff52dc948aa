#include "NodeSimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QUuid>

namespace kit::testing {

NodeSimProcess::NodeSimProcess(QString scenarioPath) : scenarioPath_(std::move(scenarioPath)) {}

NodeSimProcess::~NodeSimProcess()
{
    kill();
}

QString NodeSimProcess::socketPath() const
{
    return dir_.filePath(QStringLiteral("node.sock"));
}

bool NodeSimProcess::isRunning() const
{
    return process_ && process_->state() != QProcess::NotRunning;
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
    kill();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStringLiteral(TREVALO_NODE_SIM));
    process_->setArguments({QStringLiteral("--socket"), socketPath(), QStringLiteral("--scenario"), scenarioPath_});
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
        if (process_->state() == QProcess::NotRunning)
            break;
        process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    kill();
    return false;
}

bool NodeSimProcess::restart(int timeoutMs)
{
    return start(timeoutMs);
}

void NodeSimProcess::kill()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    stderr_ += process_->readAllStandardError();
    process_.reset();
}

QString NodeSimProcess::writeScenario(const QByteArray& json) const
{
    const QString path = dir_.filePath(QStringLiteral("scenario-%1.json").arg(QUuid::createUuid().toString(QUuid::Id128)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size())
        return {};
    return path;
}

}  // namespace kit::testing
