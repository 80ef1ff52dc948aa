#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kit {

// Open set: a kind the app does not know decodes as `other` and is shown as a laptop.
enum class DeviceKind { macMini, macStudio, macPro, pc, desktop, laptop, other };

struct StatusDevice {
    std::optional<QString> name;  // absent when the device is this computer
    DeviceKind kind = DeviceKind::laptop;
    bool operator==(const StatusDevice&) const = default;
};

// The one-value summary of input sharing on this computer.
struct StatusChip {
    enum class Kind {
        hidden,
        unavailable,
        couldNotStart,
        paused,
        waitingForApproval,
        inputUnavailable,
        controlOnly,
        onlyThisMac,
        sharing
    };
    Kind kind = Kind::hidden;
    // Payload of `sharing`; zero for every other kind so that equality stays by case.
    int online = 0;
    int total = 0;
    bool uncounted = false;

    static StatusChip of(Kind k) { return StatusChip{k, 0, 0, false}; }
    static StatusChip sharing(int online, int total, bool uncounted)
    {
        return StatusChip{Kind::sharing, online, total, uncounted};
    }
    bool operator==(const StatusChip&) const = default;
};

struct StatusWarning {
    enum class Kind { accessibilityMissing, controlOnly, couldNotStart };
    Kind kind = Kind::accessibilityMissing;
    QString reason;  // couldNotStart only

    static StatusWarning of(Kind k) { return StatusWarning{k, {}}; }
    static StatusWarning couldNotStart(QString reason)
    {
        return StatusWarning{Kind::couldNotStart, std::move(reason)};
    }
    bool operator==(const StatusWarning&) const = default;
};

struct StatusOverview {
    StatusChip chip;
    std::optional<QString> thisMacName;
    std::optional<DeviceKind> thisMacKind;
    std::optional<StatusDevice> inputSource;
    std::optional<StatusDevice> focusNode;
    int online = 0;
    int total = 0;
    bool uncounted = false;
    std::optional<bool> running;  // absent: sharing state not reported
    QList<StatusWarning> warnings;
    bool needsPermissions = false;
    bool operator==(const StatusOverview&) const = default;
};

}  // namespace kit
