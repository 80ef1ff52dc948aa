#pragma once

#include "CrashReporting/ReportScrubber.h"
#include "crash/Client.h"
#include "kit/Platform/CrashReporter.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <mutex>

// Starts and closes the crash-reporting client for the kit's CrashReporter, and makes sure that
// no report leaves while it is inactive and none leaves with a user or a server name, the
// user's home folder or login name.
class CrashReportBackend : public kit::CrashReportingBackend {
public:
    // The process's client and the endpoint configured at build time.
    CrashReportBackend();
    // For tests: another client, endpoint, spool folder and user.
    CrashReportBackend(crash::Client& client, QUrl endpoint, QString spoolDirectory = {},
                       ReportScrubber scrubber = ReportScrubber::forThisUser());

    void start() override;
    void close() override;

    bool isActive() const;

    // The options every start gives the client.
    crash::Options options() const;

    // What the client calls for each event about to leave.
    std::optional<crash::Event> beforeSend(crash::Event event) const;

private:
    // The flag is shared with the hook the client holds, so a hook that outlives the backend
    // still reads a live flag (and, being false then, drops everything).
    struct ActiveCell {
        mutable std::mutex mutex;
        bool active = false;
    };
    static bool read(const ActiveCell& cell);
    static void write(ActiveCell& cell, bool value);
    static std::optional<crash::Event> filter(const ActiveCell& cell, const ReportScrubber& scrubber,
                                              crash::Event event);

    crash::Client& client_;
    QUrl endpoint_;
    QString spoolDirectory_;
    ReportScrubber scrubber_;
    std::shared_ptr<ActiveCell> cell_ = std::make_shared<ActiveCell>();
};
