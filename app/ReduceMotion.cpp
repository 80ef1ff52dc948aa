/*
 * Learns from two sources whether the desktop wants animations off and merges them into one flag.
 * A one-off gsettings query and a running gsettings monitor fill one field, the GTK settings files
 * another, and update() combines the two and signals only when the flag flips. The files are read
 * during construction, while gsettings answers arrive later through the event loop, so the flag
 * can still change shortly after the start. The parsers share an inverted scale, where "false" for
 * animations becomes 1.
 */
#include "ReduceMotion.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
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

// "enable-animations: false" splits at the colon, index 17: the key matches, and the remaining "
// false" is trimmed and read as 1. A line without a colon or with another key gives -1.
int parseMonitorLine(const char* text)
{
    const QByteArray line(text);
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed() != "enable-animations")
        return -1;
    return parseGsettingsAnswer(line.mid(colon + 1).constData());
}

// The last line with a recognised value wins; an unreadable value leaves the earlier result
// standing. Section headers are not looked at.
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

const QStringList gtkFolders{QStringLiteral("gtk-4.0"), QStringLiteral("gtk-3.0")};
const QStringList schemaAndKey{QStringLiteral("org.gnome.desktop.interface"),
                               QStringLiteral("enable-animations")};

}  // namespace

Monitor::Monitor(QString gsettings, QString configFolder, QObject* parent)
    : QObject(parent), configFolder_(std::move(configFolder)), watcher_(new QFileSystemWatcher(this))
{
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { watchGtkFiles(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { watchGtkFiles(); });
    watchGtkFiles();

    if (gsettings.isEmpty())
        return;
    // Both run as children; their answers arrive through the event loop.
    connect(&get_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // A change the monitor reported meanwhile is newer than this answer.
        if (status == QProcess::NormalExit && code == 0 && !monitored_)
            setGsettingsAnswer(parseGsettingsAnswer(get_.readAllStandardOutput().constData()));
    });
    get_.setStandardInputFile(QProcess::nullDevice());
    get_.start(gsettings, QStringList{QStringLiteral("get")} + schemaAndKey);

    connect(&monitor_, &QProcess::readyReadStandardOutput, this, [this] {
        monitorOutput_ += monitor_.readAllStandardOutput();
        qsizetype end;
        // Output arrives in arbitrary pieces: "enable-animations: fal" stays buffered until "se"
        // and a newline complete it. One read may also bring several lines, which are handled in
        // order.
        while ((end = monitorOutput_.indexOf('\n')) >= 0) {
            const int answer = parseMonitorLine(monitorOutput_.left(end).constData());
            monitorOutput_.remove(0, end + 1);
            if (answer >= 0) {
                monitored_ = true;
                setGsettingsAnswer(answer);
            }
        }
        // A line that never ends is no answer.
        if (monitorOutput_.size() > 4096)
            monitorOutput_.clear();
    });
    monitor_.setStandardInputFile(QProcess::nullDevice());
    monitor_.setProcessChannelMode(QProcess::SeparateChannels);
    monitor_.start(gsettings, QStringList{QStringLiteral("monitor")} + schemaAndKey);
}

Monitor::~Monitor()
{
    for (QProcess* child : {&get_, &monitor_}) {
        // Disconnected before the wait, which can itself deliver signals, so no handler runs on a
        // monitor that is being destroyed.
        child->disconnect(this);
        if (child->state() != QProcess::NotRunning) {
            child->kill();
            child->waitForFinished(1000);
        }
    }
}

bool Monitor::reduced() const { return reduced_; }

void Monitor::watchGtkFiles()
{
    // Editors replace the file, and it may not exist yet: watch the folders, and the files anew.
    QStringList paths;
    for (const QString& folder : gtkFolders) {
        const QString dir = QDir(configFolder_).filePath(folder);
        paths << dir << dir + QStringLiteral("/settings.ini");
    }
    paths << configFolder_;
    QStringList missing;
    for (const QString& path : std::as_const(paths)) {
        // The watcher drops a file that is removed or replaced, so each pass adds back the paths
        // that exist again and skips those still watched.
        if (QFileInfo::exists(path) && !watcher_->files().contains(path)
            && !watcher_->directories().contains(path))
            missing << path;
    }
    if (!missing.isEmpty())
        watcher_->addPaths(missing);
    readGtkFiles();
}

void Monitor::readGtkFiles()
{
    // The gtk-3.0 file counts only when the gtk-4.0 one cannot be opened or gives no answer.
    int answer = -1;
    for (const QString& folder : gtkFolders) {
        QFile f(QDir(configFolder_).filePath(folder + QStringLiteral("/settings.ini")));
        if (f.open(QIODevice::ReadOnly)) {
            answer = parseGtkSettings(f.read(64 * 1024).constData());
            if (answer >= 0)
                break;
        }
    }
    gtkAnswer_ = answer;
    update();
}

void Monitor::setGsettingsAnswer(int answer)
{
    gsettingsAnswer_ = answer;
    update();
}

void Monitor::update()
{
    // A known gsettings answer outranks the files: 0 from gsettings and 1 from a file give 0, so
    // motion is not reduced. Unknown from both also counts as not reduced.
    const int answer = gsettingsAnswer_ >= 0 ? gsettingsAnswer_ : gtkAnswer_;
    const bool reduced = answer == 1;
    if (reduced == reduced_)
        return;
    reduced_ = reduced;
    Q_EMIT changed();
}

Monitor& monitor()
{
    // The pointer turns null when the application object deletes its monitor, so a later call does
    // not return a dangling reference.
    static QPointer<Monitor> instance;
    if (!instance) {
        instance = new Monitor(QStandardPaths::findExecutable(QStringLiteral("gsettings")),
                               QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                               QCoreApplication::instance());
    }
    return *instance;
}

bool enabled()
{
    // A forced value returns before monitor() is reached, so it starts no child process; any other
    // value falls through to the desktop's setting.
    const QByteArray forced = qgetenv("TREVALO_REDUCE_MOTION").trimmed();
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return monitor().reduced();
}

}  // namespace ReduceMotion
