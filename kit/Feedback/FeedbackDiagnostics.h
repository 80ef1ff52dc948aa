#pragma once

#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

namespace kit {

class NodeStore;

// What a feedback message tells about the machine when the user allows it. Never an address,
// a host or a member's name.
struct FeedbackDiagnostics {
    QString appVersion;
    QString qtVersion;
    QString os;
    QString locale;
    // Logical sizes of the screens, in the order the desktop lists them.
    QList<QSize> screens;
    bool nodeConnected = false;

    QJsonObject toJson() const;
    bool operator==(const FeedbackDiagnostics&) const = default;

    // The values of this process now; the node's state comes from the store's link alone.
    static FeedbackDiagnostics collect(const NodeStore& store);
};

}  // namespace kit
