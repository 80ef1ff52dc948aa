/*
 * Turns report files waiting in a folder into HTTP posts, one at a time, and deletes a file once
 * its fate is settled. drain() reads the oldest candidate, passes it through the hook and posts
 * it; the reply's end runs finished(), which removes the file or marks it as failed and calls
 * drain() again, so the two form a loop that ends when no candidate is left. reply_ and
 * inFlightPath_ describe the one transfer under way and change together. Since the file outlives
 * the transfer, an interrupted send is repeated at a later start.
 */
#include "crash/SpoolSender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QtDebug>

namespace crash {

namespace {

constexpr qint64 kMaxSpoolFileSize = 1 << 20;
constexpr int kTransferTimeoutMs = 30'000;

struct SignalName {
    int number;
    const char* name;
    const char* description;
};

// These are the Linux numbers on x86 and ARM; SIGBUS in particular differs on some other systems.
// A signal outside the table is still reported, under its number.
constexpr SignalName kSignalNames[] = {
    {4, "SIGILL", "Illegal instruction"},
    {6, "SIGABRT", "Aborted"},
    {7, "SIGBUS", "Bus error"},
    {8, "SIGFPE", "Floating-point exception"},
    {11, "SIGSEGV", "Segmentation fault"},
};

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

std::optional<Event> parseSignalReport(const QByteArray& text, QString* error)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first() != "trevalo-crash 1") {
        fail(error, QStringLiteral("not a signal report"));
        return std::nullopt;
    }
    Event e;
    e.level = Level::fatal;
    std::optional<int> signal;
    bool inFrames = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        // Once the frames line has been seen, a line is taken whole: a frame may contain spaces or
        // begin with a word that is also a key.
        if (inFrames) {
            if (!line.isEmpty())
                e.stackFrames.append(QString::fromUtf8(line));
            continue;
        }
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "id") {
            e.eventId = QString::fromLatin1(value);
        } else if (key == "release") {
            e.release = QString::fromUtf8(value);
        } else if (key == "signal") {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (ok)
                signal = n;
        } else if (key == "time") {
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            // Only a time the event's encoding can carry: ISO 8601 dates have four-digit years.
            const QDateTime at = ok ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime();
            if (at.isValid() && at.date().year() >= 1 && at.date().year() <= 9999)
                e.timestamp = at;
        } else if (key == "frames") {
            inFrames = true;
        }
    }
    // The frames and release are optional, so a report cut off after its time line still counts. A
    // bad signal number leaves the optional empty and ends here as well.
    if (!isValidEventId(e.eventId) || !signal || !e.timestamp.isValid()) {
        fail(error, QStringLiteral("incomplete signal report"));
        return std::nullopt;
    }
    // Fallback for numbers missing from the table: signal 31 gives the type "signal 31" with an
    // empty value, while 11 becomes SIGSEGV and "Segmentation fault".
    e.exceptionType = QStringLiteral("signal %1").arg(*signal);
    for (const auto& s : kSignalNames) {
        if (s.number == *signal) {
            e.exceptionType = QLatin1String(s.name);
            e.exceptionValue = QLatin1String(s.description);
        }
    }
    e.message = QStringLiteral("Fatal signal %1").arg(e.exceptionType);
    return e;
}

std::optional<Event> readSpoolFile(const QString& path, QString* error)
{
    QFile file(path);
    // A file of exactly 1 << 20 bytes (1,048,576) still passes.
    if (file.size() > kMaxSpoolFileSize) {
        fail(error, QStringLiteral("report too large"));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, file.errorString());
        return std::nullopt;
    }
    const QByteArray data = file.read(kMaxSpoolFileSize);
    if (path.endsWith(QLatin1String(kSignalReportSuffix)))
        return parseSignalReport(data, error);
    return decodeEvent(data, error);
}

bool writeSpoolFile(const QString& directory, const Event& event, QString* error)
{
    // The id becomes the file name, so this check also keeps path separators out of it.
    if (!isValidEventId(event.eventId))
        return fail(error, QStringLiteral("malformed event id"));
    QSaveFile file(QDir(directory).filePath(event.eventId + QLatin1String(kEventSuffix)));
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result of write() is not needed here: QSaveFile remembers a write error, and commit()
    // then fails without touching the final name.
    file.write(encodeEvent(event));
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

SpoolSender::SpoolSender(Config config) : config_(std::move(config)) {}

SpoolSender::~SpoolSender()
{
    // An event whose sending was cut short stays in the spool for the next start.
    if (reply_) {
        // Disconnect first: abort() emits finished, and our slot would then mark the file as
        // failed and start another post from an object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

std::optional<Event> SpoolSender::filter(Event event)
{
    if (!config_.beforeSend)
        return event;
    try {
        return config_.beforeSend(std::move(event));
    } catch (...) {
        // A hook that fails cannot have approved the event.
        qWarning("crash: the before-send hook failed; the event is dropped");
        return std::nullopt;
    }
}

void SpoolSender::drain()
{
    // One report at a time; finished() drains again, which picks up what arrived meanwhile.
    if (reply_)
        return;
    QDir dir(config_.spoolDirectory);
    const QStringList patterns{QLatin1Char('*') + QLatin1String(kEventSuffix),
                               QLatin1Char('*') + QLatin1String(kSignalReportSuffix)};
    const QFileInfoList files =
        dir.entryInfoList(patterns, QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : files) {
        const QString path = info.absoluteFilePath();
        // Without this set, finished() calling drain() would post a failing report again at once,
        // without end.
        if (failedThisRun_.contains(path))
            continue;
        QString problem;
        std::optional<Event> event = readSpoolFile(path, &problem);
        if (!event) {
            qWarning("crash: dropping unreadable report %s: %s", qPrintable(info.fileName()),
                     qPrintable(problem));
            QFile::remove(path);
            continue;
        }
        // Works on the copy read from disk. What the hook edits is not written back, so a report
        // that is retried at a later start goes through the hook again in its original form.
        std::optional<Event> approved = filter(std::move(*event));
        // Without a usable endpoint the reports are deleted, not kept, even those the hook
        // approved.
        if (!approved || config_.endpoint.state != Endpoint::State::usable) {
            QFile::remove(path);
            continue;
        }

        if (!network_) {
            network_ = new QNetworkAccessManager(this);
            network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        }
        QNetworkRequest request(config_.endpoint.target);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("trevalo-crash/1"));
        if (!config_.endpoint.publicKey.isEmpty())
            request.setRawHeader(kKeyHeader, config_.endpoint.publicKey.toUtf8());
        request.setTransferTimeout(kTransferTimeoutMs);
        inFlightPath_ = path;
        reply_ = network_->post(request, encodeEvent(*approved));
        connect(reply_, &QNetworkReply::finished, this, &SpoolSender::finished);
        return;
    }
}

void SpoolSender::finished()
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    // Cleared before drain() below, which returns at once while reply_ is set.
    reply_ = nullptr;
    reply->deleteLater();
    // With no HTTP answer, as after a timeout or a refused connection, the attribute is empty and
    // status is 0, which falls to the last branch and keeps the file.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status < 300) {
        QFile::remove(inFlightPath_);
    } else if (status >= 400 && status < 500 && status != 408 && status != 429) {
        // The service refused this report for good; sending it again would only pile up.
        qWarning("crash: the service refused a report (HTTP %d); it is dropped", status);
        QFile::remove(inFlightPath_);
    } else {
        // Not reached or busy: try again at the next start.
        qWarning("crash: could not send a report (%s)",
                 status ? qPrintable(QStringLiteral("HTTP %1").arg(status))
                        : qPrintable(reply->errorString()));
        failedThisRun_.insert(inFlightPath_);
    }
    inFlightPath_.clear();
    drain();
}

}  // namespace crash
