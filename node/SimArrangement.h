#pragma once

// The simulated node's arrangement: moving, sizing and forgetting screens, and the crossing
// preview it shows while the app renews it.

#include "kit/Link/Clock.h"
#include "kit/Link/NodeSlices.h"
#include "kit/Link/Protocol.h"

#include <QHash>
#include <QSizeF>
#include <chrono>
#include <optional>

namespace node {

// A crossing preview lapses when it is not renewed within this time.
inline constexpr std::chrono::milliseconds previewLapse{1500};

class SimArrangement {
public:
    static bool handles(const QString& command);

    // Takes up the arrangement and the preview a scenario starts with.
    void start(const kit::NodeSlices& slices, kit::Instant now);
    // Carries out an arrangement command on `slices`; `changed` tells whether anything changed.
    std::optional<kit::IPCFailure> apply(kit::NodeSlices& slices, const kit::protocol::Command& command,
                                         kit::Instant now, bool& changed);
    // Drops a preview not renewed in time; true when that changed `slices`.
    bool expirePreview(kit::NodeSlices& slices, kit::Instant now);
    std::optional<kit::Instant> previewLapses() const { return previewLapse_; }

private:
    void rememberReportedSizes(const kit::ArrangementState& arrangement);

    // The size each screen reports of itself, for resetting a manual size (mm).
    QHash<QString, QSizeF> reportedSizes_;
    // A crossing preview not renewed by then is dropped.
    std::optional<kit::Instant> previewLapse_;
};

}  // namespace node
