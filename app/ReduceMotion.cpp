#include "ReduceMotion.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace ReduceMotion {

int parseGsettingsAnswer(const char* text)
{
    const QByteArray answer = QByteArray(text).trimmed();
    if (answer == "false")
        return 1;
    if (answer == "true")
        return 0;
    return -1;
}

int parseGtkSettings(const char* text)
{
    const QList<QByteArray> lines = QByteArray(text).split('\n');
    int result = -1;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || line.left(eq).trimmed() != "gtk-enable-animations")
            continue;
        const QByteArray value = line.mid(eq + 1).trimmed().toLower();
        if (value == "false" || value == "0")
            result = 1;
        else if (value == "true" || value == "1")
            result = 0;
    }
    return result;
}

namespace {

int fromGsettings()
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (exe.isEmpty())
        return -1;
    QProcess p;
    p.start(exe, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                  QStringLiteral("enable-animations")});
    // Bounded: a hung settings daemon must not freeze the window for long.
    if (!p.waitForFinished(400)) {
        p.kill();
        p.waitForFinished(100);
        return -1;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return parseGsettingsAnswer(p.readAllStandardOutput().constData());
}

int fromGtkFile()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const char* dir : {"gtk-4.0", "gtk-3.0"}) {
        QFile f(QDir(config).filePath(QString::fromLatin1(dir) + QStringLiteral("/settings.ini")));
        if (f.open(QIODevice::ReadOnly)) {
            const int r = parseGtkSettings(f.read(64 * 1024).constData());
            if (r >= 0)
                return r;
        }
    }
    return -1;
}

bool desktopSetting()
{
    static const bool cached = [] {
        int r = fromGsettings();
        if (r < 0)
            r = fromGtkFile();
        return r == 1;
    }();
    return cached;
}

}  // namespace

bool enabled()
{
    const QByteArray forced = qgetenv("TREVALO_REDUCE_MOTION").trimmed();
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return desktopSetting();
}

}  // namespace ReduceMotion
