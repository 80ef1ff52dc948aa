#include "kit/Platform/AdministratorApproval.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace kit {

PolkitApproval::PolkitApproval(QString prompt, std::chrono::milliseconds answerTime)
    : prompt_(std::move(prompt)), answerTime_(answerTime)
{
}

ApprovalOutcome PolkitApproval::requestApproval()
{
    using Kind = ApprovalOutcome::Kind;
    // Looked up at each call: PATH may change while the app runs (and tests rely on that).
    const QString pkcheck = QStandardPaths::findExecutable(QStringLiteral("pkcheck"));
    if (pkcheck.isEmpty())
        return {Kind::unavailable, QStringLiteral("polkit is not installed")};

    // The prompt itself is the polkit agent's message for our action; pkcheck cannot carry
    // a text of ours, so prompt_ stays for the caller to show if it wants.
    QProcess process;
    process.setProgram(pkcheck);
    process.setArguments({QStringLiteral("--action-id"), actionID, QStringLiteral("--process"),
                          QString::number(QCoreApplication::applicationPid()),
                          QStringLiteral("--allow-user-interaction")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return {Kind::unavailable,
                QStringLiteral("polkit could not be asked: %1").arg(process.errorString())};
    const auto waitMs = std::min<qint64>(answerTime_.count(), std::numeric_limits<int>::max());
    if (!process.waitForFinished(int(waitMs))) {
        process.kill();
        process.waitForFinished();
        return {Kind::unavailable, QStringLiteral("polkit did not answer in time")};
    }
    const QString stderrText = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();

    if (process.exitStatus() != QProcess::NormalExit)
        return {Kind::unavailable, QStringLiteral("polkit stopped before it answered")};
    switch (process.exitCode()) {
    case 0:
        return {Kind::approved, {}};
    case 1:
        return {Kind::denied, stderrText.isEmpty() ? QStringLiteral("Not authorized") : stderrText};
    case 2:
        return {Kind::denied,
                stderrText.isEmpty() ? QStringLiteral("Authentication is required") : stderrText};
    case 3:
        return {Kind::denied,
                stderrText.isEmpty() ? QStringLiteral("The request was dismissed") : stderrText};
    default:
        // Anything else (127: pkcheck itself failed) never counts as approval.
        return {Kind::unavailable, stderrText.isEmpty()
                                       ? QStringLiteral("polkit failed with code %1").arg(process.exitCode())
                                       : stderrText};
    }
}

}  // namespace kit
