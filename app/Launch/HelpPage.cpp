/*
 * Finds the help page by its place relative to the executable.
 */
#include "Launch/HelpPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Main {

QString findHelpPage(const QString& executableDir)
{
    const QFileInfo page(
        QDir(executableDir).filePath(QStringLiteral("../share/trevalo/help/input-access.html")));
    // isFile() also turns down a directory of that name.
    return page.isFile() ? page.absoluteFilePath() : QString();
}

QString installedHelpPage() { return findHelpPage(QCoreApplication::applicationDirPath()); }

}  // namespace Main
