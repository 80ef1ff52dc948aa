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

// The service's access to the input devices, as the node reports it. `paused`: sharing stopped
// because the access was lost; it resumes on request once the access is back.
enum class InputAccess { pending, granted, missing, paused };

}  // namespace kit
