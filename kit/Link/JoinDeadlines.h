#pragma once

#include "kit/Link/NodeSlices.h"

#include <QHash>
#include <chrono>
#include <optional>

namespace kit {

using MonotonicClock = std::chrono::steady_clock;
using Instant = MonotonicClock::time_point;

// When each join request stops being answerable, on the monotonic clock.
// Never negative: a deadline in the past gives 0 seconds left.
struct JoinDeadlines {
    QHash<quint64, Instant> incoming;  // by request id
    std::optional<Instant> outgoing;   // this computer's own waiting attempt

    // Whole seconds left, rounded up; 0 once expired or when the id is unknown.
    qint64 secondsLeft(quint64 requestID, Instant at) const;
    qint64 outgoingSecondsLeft(Instant at) const;
    // How many of `requests` are still pending (more than 0 seconds left) at `at`.
    int pendingCount(const std::optional<QList<JoinRequestStatus>>& requests, Instant at) const;

    bool operator==(const JoinDeadlines&) const = default;
};

}  // namespace kit
