/*
 * Builds the diagnostics text from the running process, as three lines joined by newlines with
 * none at the end.
 */
#include "kit/FeedbackForm.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QtGlobal>

namespace kit {

FeedbackDiagnostics FeedbackDiagnostics::collect() {
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("unknown");
    // qVersion() names the Qt library loaded at run time, which can differ from the one compiled
    // against.
    const QStringList lines{
        QStringLiteral("App version: %1").arg(version),
        QStringLiteral("OS: %1 (%2 %3)")
            .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion()),
        QStringLiteral("Qt version: %1").arg(QString::fromLatin1(qVersion())),
    };
    return FeedbackDiagnostics{lines.join(QLatin1Char('\n'))};
}

}  // namespace kit
