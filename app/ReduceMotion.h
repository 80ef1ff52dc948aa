#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

class QFileSystemWatcher;

// Whether the user asked the desktop for no animations.
namespace ReduceMotion {

// TREVALO_REDUCE_MOTION=1 or 0 decides when set (read at every call). Otherwise what the
// process's monitor() last learnt from the desktop; off until it knows.
bool enabled();

// Follows the desktop's setting while the application runs, without ever waiting for it on the
// calling thread: GNOME's org.gnome.desktop.interface enable-animations through `gsettings get`
// and a `gsettings monitor` child, else gtk-enable-animations in the GTK settings files
// (gtk-4.0, then gtk-3.0, under the config folder), watched for changes.
class Monitor : public QObject {
    Q_OBJECT

public:
    // `gsettings` is the program to ask (empty: none); `configFolder` holds the GTK folders.
    Monitor(QString gsettings, QString configFolder, QObject* parent = nullptr);
    ~Monitor() override;

    // The desktop asks for reduced motion, as far as is known yet.
    bool reduced() const;

Q_SIGNALS:
    void changed();

private:
    void readGtkFiles();
    void watchGtkFiles();
    void setGsettingsAnswer(int answer);
    void update();

    QString configFolder_;
    QProcess get_;
    QProcess monitor_;
    QByteArray monitorOutput_;
    QFileSystemWatcher* watcher_ = nullptr;
    int gsettingsAnswer_ = -1;  // as parseGsettingsAnswer
    int gtkAnswer_ = -1;
    bool monitored_ = false;  // the monitor has reported a value
    bool reduced_ = false;
};

// The process's monitor of the real desktop, started on first use; lives as long as the
// application object.
Monitor& monitor();

// What gsettings or the GTK file say: 1 animations off, 0 on, -1 unknown.
int parseGsettingsAnswer(const char* text);
// One line of `gsettings monitor` output ("enable-animations: false").
int parseMonitorLine(const char* text);
int parseGtkSettings(const char* text);

}  // namespace ReduceMotion
