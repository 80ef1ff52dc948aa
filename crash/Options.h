#pragma once

#include "crash/Event.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace crash {

// How the client runs. Several flags name features this client does not have on Linux; they are
// kept so the caller's settings are recorded and comparable.
struct Options {
    QUrl endpoint;
    std::optional<QString> release;
    bool sendDefaultPii = false;
    bool autoSessionTracking = false;
    bool automaticBreadcrumbs = false;
    bool networkBreadcrumbs = false;
    bool appHangTracking = false;
    bool watchdogTerminationTracking = false;
    bool captureFailedRequests = false;
    bool networkTracking = false;
    bool automaticPerformanceTracing = false;
    bool fileIOTracing = false;
    bool coreDataTracing = false;
    bool metricKitReports = false;
    int traceSampleRate = 0;
    bool attachStacktrace = true;
    bool reportUncaughtExceptions = true;
    // Called on the sender thread for each event about to leave; none drops it.
    std::function<std::optional<Event>(Event)> beforeSend;
    // Where pending events wait; empty means the user's cache folder.
    QString spoolDirectory;
};

// Compares every setting; of the hook, only whether one is set (functions cannot be compared).
bool operator==(const Options& a, const Options& b);

}  // namespace crash
