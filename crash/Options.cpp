/*
 * Decides whether two client configurations hold the same settings, by one long chain of member
 * comparisons.
 */
#include "crash/Options.h"

namespace crash {

bool operator==(const Options& a, const Options& b)
{
    // A setting added to Options needs a term here as well, or two configurations that differ in
    // it alone compare equal. Casting the hooks to bool means that swapping one set hook for
    // another goes unnoticed.
    return a.endpoint == b.endpoint && a.release == b.release && a.sendDefaultPii == b.sendDefaultPii
           && a.autoSessionTracking == b.autoSessionTracking
           && a.automaticBreadcrumbs == b.automaticBreadcrumbs && a.networkBreadcrumbs == b.networkBreadcrumbs
           && a.appHangTracking == b.appHangTracking
           && a.watchdogTerminationTracking == b.watchdogTerminationTracking
           && a.captureFailedRequests == b.captureFailedRequests && a.networkTracking == b.networkTracking
           && a.automaticPerformanceTracing == b.automaticPerformanceTracing
           && a.fileIOTracing == b.fileIOTracing && a.coreDataTracing == b.coreDataTracing
           && a.metricKitReports == b.metricKitReports && a.traceSampleRate == b.traceSampleRate
           && a.attachStacktrace == b.attachStacktrace
           && a.reportUncaughtExceptions == b.reportUncaughtExceptions
           && static_cast<bool>(a.beforeSend) == static_cast<bool>(b.beforeSend)
           && a.spoolDirectory == b.spoolDirectory;
}

}  // namespace crash
