#pragma once

#include "crash/Endpoint.h"
#include "crash/Event.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace crash {

// Spool file names: captured events and terminate reports are event JSON; fatal signals leave a
// plain-text report that only async-signal-safe calls could write, read back here.
inline constexpr char kEventSuffix[] = ".json";
inline constexpr char kSignalReportSuffix[] = ".crash";
inline constexpr char kPartialSuffix[] = ".part";

// Reads one spool file into an event; none for a file that is not a report.
std::optional<Event> readSpoolFile(const QString& path, QString* error = nullptr);

// Turns the text a fatal-signal handler wrote into an event.
std::optional<Event> parseSignalReport(const QByteArray& text, QString* error = nullptr);

// Writes an event into the spool folder in one step, so the sender never reads half a file.
bool writeSpoolFile(const QString& directory, const Event& event, QString* error = nullptr);

// Sends the spooled events one at a time from its own thread.
class SpoolSender : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString spoolDirectory;
        Endpoint endpoint;
        std::function<std::optional<Event>(Event)> beforeSend;
    };
    explicit SpoolSender(Config config);
    ~SpoolSender() override;

    // Sends every pending event that has not already failed during this run.
    Q_INVOKABLE void drain();

private:
    void finished();
    std::optional<Event> filter(Event event);

    Config config_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QString inFlightPath_;
    QSet<QString> failedThisRun_;
};

}  // namespace crash
