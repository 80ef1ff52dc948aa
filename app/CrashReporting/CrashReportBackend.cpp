/*
 * Starts and stops the crash client and decides what may leave in a report. One shared flag,
 * cell_, is raised by start() and cleared by close(); the callback given to the client checks it
 * for each event. Events that pass lose their user and server name and then go through the
 * scrubber.
 */
#include "CrashReporting/CrashReportBackend.h"

#include <QCoreApplication>

#ifndef TREVALO_CRASH_ENDPOINT
// The build may define its own value, which must be a string literal because QStringLiteral takes
// nothing else.
#define TREVALO_CRASH_ENDPOINT ""
#endif

CrashReportBackend::CrashReportBackend()
    : CrashReportBackend(crash::Client::instance(), QUrl(QStringLiteral(TREVALO_CRASH_ENDPOINT)))
{
}

CrashReportBackend::CrashReportBackend(crash::Client& client, QUrl endpoint, QString spoolDirectory,
                                       ReportScrubber scrubber)
    : client_(client),
      endpoint_(std::move(endpoint)),
      spoolDirectory_(std::move(spoolDirectory)),
      scrubber_(std::move(scrubber))
{
}

bool CrashReportBackend::read(const ActiveCell& cell)
{
    std::lock_guard lock(cell.mutex);
    return cell.active;
}

void CrashReportBackend::write(ActiveCell& cell, bool value)
{
    std::lock_guard lock(cell.mutex);
    cell.active = value;
}

std::optional<crash::Event> CrashReportBackend::filter(const ActiveCell& cell, const ReportScrubber& scrubber,
                                                       crash::Event event)
{
    // The flag is checked once on entry and its mutex is released before scrubbing, so slow
    // scrubbing does not hold up start() or close().
    if (!read(cell))
        return std::nullopt;
    event.user.reset();
    event.serverName.reset();
    // Backtraces name every file by its full path, the user's home folder included.
    return scrubber.scrub(std::move(event));
}

bool CrashReportBackend::isActive() const { return read(*cell_); }

std::optional<crash::Event> CrashReportBackend::beforeSend(crash::Event event) const
{
    return filter(*cell_, scrubber_, std::move(event));
}

crash::Options CrashReportBackend::options() const
{
    crash::Options o;
    o.endpoint = endpoint_;
    // The application's version stands for the bundle's short version string.
    const QString version = QCoreApplication::applicationVersion();
    // Read at each start(), so the application version has to be set before then.
    if (!version.isEmpty())
        o.release = version;
    else
        o.release.reset();
    // Set one by one so that the outcome does not depend on the client's defaults.
    o.sendDefaultPii = false;
    o.autoSessionTracking = false;
    o.automaticBreadcrumbs = false;
    o.networkBreadcrumbs = false;
    o.appHangTracking = false;
    o.watchdogTerminationTracking = false;
    o.captureFailedRequests = false;
    o.networkTracking = false;
    o.automaticPerformanceTracing = false;
    o.fileIOTracing = false;
    o.coreDataTracing = false;
    o.metricKitReports = false;
    o.traceSampleRate = 0;
    o.attachStacktrace = true;
    o.reportUncaughtExceptions = true;
    // Captures the cell and a copy of the scrubber but not this, so the callback never reaches
    // into the backend object.
    o.beforeSend = [cell = cell_, scrubber = scrubber_](crash::Event event) {
        return filter(*cell, scrubber, std::move(event));
    };
    o.spoolDirectory = spoolDirectory_;
    return o;
}

void CrashReportBackend::start()
{
    // Set before the client starts, so the reports it sends first already pass.
    write(*cell_, true);
    client_.start(options());
}

void CrashReportBackend::close()
{
    // Cleared before the client closes, so a report sent during the close is dropped.
    write(*cell_, false);
    client_.close();
}
