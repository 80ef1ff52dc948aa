/*
 * Gathers facts about the running app and its system and writes them as JSON. collect() takes one
 * snapshot from Qt and the node store; toJson() works from that snapshot alone.
 */
#include "kit/Feedback/FeedbackDiagnostics.h"

#include "kit/Link/NodeStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

namespace kit {

QJsonObject FeedbackDiagnostics::toJson() const
{
    // Stays an empty array, not a missing key, when there are no screens.
    QJsonArray screenList;
    for (const QSize& size : screens)
        screenList.append(
            QJsonObject{{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    return QJsonObject{
        {QStringLiteral("appVersion"), appVersion},
        {QStringLiteral("qtVersion"), qtVersion},
        {QStringLiteral("os"), os},
        {QStringLiteral("locale"), locale},
        {QStringLiteral("screens"), screenList},
        {QStringLiteral("nodeConnected"), nodeConnected},
    };
}

FeedbackDiagnostics FeedbackDiagnostics::collect(const NodeStore& store)
{
    FeedbackDiagnostics diagnostics;
    diagnostics.appVersion = QCoreApplication::applicationVersion();
    diagnostics.qtVersion = QString::fromLatin1(qVersion());
    // The three values go in together, so a percent sign inside one is not taken for a
    // placeholder.
    diagnostics.os =
        QStringLiteral("%1 (%2 %3)")
            .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    diagnostics.locale = QLocale().name();
    // Without a GUI application there are no screens to list.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Sizes are in device-independent pixels: a 3840 × 2160 screen at a scale factor of 2 is
        // listed as 1920 × 1080.
        for (const QScreen* screen : QGuiApplication::screens())
            diagnostics.screens.append(screen->size());
    }
    diagnostics.nodeConnected = store.link() == NodeLink::connected;
    return diagnostics;
}

}  // namespace kit
