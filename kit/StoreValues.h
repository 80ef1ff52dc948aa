#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace kit {

// The join request the user opened from a join link.
struct OpenedJoinRequest {
    quint64 id = 0;
    QString requesterID;
    QString caption;
    QString code;
    bool operator==(const OpenedJoinRequest&) const = default;
};

struct UpdateNotice {
    QString version;
    QString releaseNotes;             // may be empty; shown verbatim
    std::optional<QUrl> downloadURL;  // absent: no Download row
    bool operator==(const UpdateNotice&) const = default;
};

enum class CrashReportingConsent { allowed, declined };

}  // namespace kit
