#include "Launch/Entry.h"

#include "ColorSchemePortal.h"
#include "Glimmet/Preview/PreviewGPU.h"
#include "L10n.h"
#include "Launch/ApplicationIdentity.h"
#include "Launch/OnboardingHooks.h"
#include "Launch/RemovalMode.h"
#include "Launch/ReportLine.h"
#include "Launch/SingleInstance.h"
#include "Shell/TrevaloApp.h"

#include <QApplication>
#include <QUrl>

namespace Main {

int run(int argc, char** argv)
{
    if (selectsRemovalMode(argc, argv))
        return removeNode();

    PreviewGPU::prepareApplication();
    QApplication qapp(argc, argv);
    identifyApplication();
    L10n::install(qapp);
    // The task bar and the window manager match the window to the installed desktop file.
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("trevalo"));

    const QStringList links = SingleInstance::linksIn(QCoreApplication::arguments());
    QString problem;
    SingleInstance instance(SingleInstance::defaultName(&problem));
    if (instance.name().isEmpty()) {
        // Without a private place for the socket a running copy cannot be found safely.
        if (!links.isEmpty()) {
            reportLine(
                QStringLiteral("trevalo: the links were not opened: no private folder to reach a running "
                               "copy through (%1).")
                    .arg(problem));
            return 1;
        }
        reportLine(
            QStringLiteral("trevalo: no private folder for finding a running copy (%1); this copy runs on "
                           "its own.")
                .arg(problem));
    }
    // Twice: another copy may take the name between our look and our listen.
    for (int attempt = 0; attempt < 2 && !instance.name().isEmpty(); ++attempt) {
        switch (instance.handOffPatiently(links)) {
        case SingleInstance::HandOff::delivered:
            return 0;
        case SingleInstance::HandOff::unanswered:
            // This copy opens nothing of its own: the links belong to the running one.
            if (links.isEmpty())
                reportLine(
                    QStringLiteral("trevalo: another instance is running but did not answer; try again."));
            else
                reportLine(
                    QStringLiteral("trevalo: another instance is running but did not take the links in "
                                   "time; nothing was opened. Open them again: %1")
                        .arg(links.join(QLatin1Char(' '))));
            return 1;
        case SingleInstance::HandOff::noInstance:
            break;
        }
        if (instance.listen())
            break;
    }
    // Should listening fail for good, this copy still runs; later launches then open their own.
    setRunningInstance(&instance);

    const ColorSchemePortal colorScheme;
    TrevaloApp app;
    QObject::connect(&instance, &SingleInstance::linkReceived, &app, &TrevaloApp::openURL);
    QObject::connect(&instance, &SingleInstance::activated, &app, &TrevaloApp::activateWindow);
    for (const QString& link : links)
        app.openURL(QUrl(link));

    qapp.exec();
    return 0;
}

}  // namespace Main
