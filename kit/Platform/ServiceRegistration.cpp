/*
 * Controls a systemd user unit by running systemctl as a child process and turning its exit code
 * and output into a plain return, a ServiceState or a RegistrationError. One helper starts the
 * child and blocks until it ends. Enabling and disabling treat a non-zero exit as a failure, while
 * the status query looks at the printed word as well, because there a non-zero exit can be an
 * ordinary answer.
 */
#include "kit/Platform/ServiceRegistration.h"

#include <QProcess>
#include <QStandardPaths>

namespace kit {

namespace {

struct SystemctlResult {
    int exitCode = 0;
    QString out;
    QString err;
};

// systemctl normally answers in milliseconds; a hung user bus must not hang the caller.
constexpr int systemctlTimeoutMs = 60'000;

SystemctlResult systemctl(const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (program.isEmpty())
        throw RegistrationError(QStringLiteral("systemd is not available"));
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("--user")} + arguments);
    // Reading from the null device gives end of file at once, so systemctl cannot sit waiting for
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        throw RegistrationError(
            QStringLiteral("systemctl could not be started: %1").arg(process.errorString()));
    if (!process.waitForFinished(systemctlTimeoutMs)) {
        process.kill();
        // Waits for the killed child to end, since a QProcess must not be destroyed while its
        // process still runs.
        process.waitForFinished();
        throw RegistrationError(QStringLiteral("systemctl did not finish in time"));
    }
    // exitCode() means something only after a normal exit, so a systemctl ended by a signal is
    // sorted out before the code is read.
    if (process.exitStatus() != QProcess::NormalExit)
        throw RegistrationError(QStringLiteral("systemctl stopped unexpectedly"));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
}

void runOrThrow(const QStringList& arguments)
{
    const SystemctlResult r = systemctl(arguments);
    // The error text of systemctl is preferred as the detail; exit code 1 with nothing on stderr
    // gives "systemctl failed with code 1".
    if (r.exitCode != 0) {
        throw RegistrationError(
            r.err.isEmpty() ? QStringLiteral("systemctl failed with code %1").arg(r.exitCode) : r.err);
    }
}

}  // namespace

SystemdUserServiceRegistration::SystemdUserServiceRegistration() = default;

void SystemdUserServiceRegistration::registerService()
{
    runOrThrow({QStringLiteral("enable"), QStringLiteral("--now"), unitName});
}

void SystemdUserServiceRegistration::unregisterService()
{
    runOrThrow({QStringLiteral("disable"), QStringLiteral("--now"), unitName});
}

ServiceState SystemdUserServiceRegistration::status()
{
    // is-active prints the state word even when it exits non-zero; an empty answer means
    // systemctl could not tell (no user manager, for one).
    const SystemctlResult active = systemctl({QStringLiteral("is-active"), unitName});
    if (active.exitCode == 0 && active.out == QLatin1String("active"))
        return ServiceState::running;
    if (active.out.isEmpty())
        throw RegistrationError(
            active.err.isEmpty() ? QStringLiteral("systemctl could not tell the service state") : active.err);

    // Asked only when the unit is not active, so a disabled unit that still runs counts as
    // running. A stopped but enabled one answers "inactive" above and "enabled" here, which makes
    // it registered.
    const SystemctlResult enabled = systemctl({QStringLiteral("is-enabled"), unitName});
    if (enabled.exitCode == 0 && !enabled.out.isEmpty())
        return ServiceState::registered;  // enabled, static, linked... : it will start
    if (!enabled.out.isEmpty())
        return ServiceState::notRegistered;  // disabled, masked, not-found
    // Older systemd reports a missing unit file on stderr only.
    if (enabled.err.contains(QLatin1String("No such file or directory"))
        || enabled.err.contains(QLatin1String("not found")))
        return ServiceState::notRegistered;
    // With no state word and no known message the state stays undecided, and the caller gets an
    // error instead of a guessed notRegistered.
    throw RegistrationError(
        enabled.err.isEmpty() ? QStringLiteral("systemctl could not tell the service state") : enabled.err);
}

}  // namespace kit
