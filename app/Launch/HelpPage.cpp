#include "Launch/HelpPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace Main {

QString findHelpPage(const QString& executableDir, const QString& sourceHelpDir)
{
    static const QString page = QStringLiteral("input-access.html");
    const QStringList candidates{
        QDir(executableDir).filePath(QStringLiteral("../share/trevalo/help/") + page),
        sourceHelpDir.isEmpty() ? QString() : QDir(sourceHelpDir).filePath(page),
    };
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

QString installedHelpPage()
{
#ifdef TREVALO_HELP_SOURCE_DIR
    const QString sourceDir = QStringLiteral(TREVALO_HELP_SOURCE_DIR);
#else
    const QString sourceDir;
#endif
    return findHelpPage(QCoreApplication::applicationDirPath(), sourceDir);
}

}  // namespace Main
