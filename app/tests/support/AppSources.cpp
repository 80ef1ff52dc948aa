/*
 * Walks the app directory under the compiled-in source root and collects the text of the C++ files
 * there, passing over files that can't be opened.
 */
#include "AppSources.h"

#include <QDirIterator>
#include <QFile>
#include <QStringList>

QList<AppSource> appSources()
{
    const QString root = QStringLiteral(TREVALO_SOURCE_DIR);
    QList<AppSource> sources;
    QDirIterator it(root + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(u"/app/tests/"))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        // Only lines that begin with the marker go; a comment after code stays in the text.
        lines.removeIf([](const QString& l) { return l.trimmed().startsWith(u"//"); });
        // The extra 1 drops the slash after the root: with root "/src", "/src/app/main.cpp"
        // becomes "app/main.cpp".
        sources.append({path.mid(root.size() + 1), lines.join(u'\n')});
    }
    return sources;
}
