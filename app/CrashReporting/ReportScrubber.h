#pragma once

#include "crash/Event.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Takes the user's home folder and login name out of a crash report's texts: backtraces and
// messages name files by full path. A path under the home folder becomes "~/…"; the login name
// anywhere else (as a whole word) becomes "<user>".
class ReportScrubber {
public:
    ReportScrubber(const QStringList& homes, const QStringList& userNames);
    // The home folders ($HOME and the account's) and login names ($USER, $LOGNAME and the
    // account's) of the user running this process.
    static ReportScrubber forThisUser();

    QString scrub(QString text) const;
    crash::Event scrub(crash::Event event) const;

private:
    QRegularExpression home_;
    QRegularExpression user_;
};
