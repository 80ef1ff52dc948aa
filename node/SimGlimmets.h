#pragma once

// The simulated node's glimmet catalogue: the picker's commands and scripted reloads.

#include "kit/Link/JoinDeadlines.h"
#include "kit/Link/NodeSlices.h"
#include "kit/Link/Protocol.h"

#include <QList>
#include <optional>

namespace node {

// What one reload does: the catalogue reads as loading for `loadingMs`, then becomes `catalogue`
// (its status, glimmets, newer built-ins and skipped entries; the user's choices stay), or
// without one, the catalogue as it was, ready.
struct GlimmetReloadStep {
    int loadingMs = 300;
    std::optional<kit::GlimmetCatalogueState> catalogue;
    bool operator==(const GlimmetReloadStep&) const = default;
};

class SimGlimmets {
public:
    static QStringList commandNames();
    static bool handles(const QString& command) { return commandNames().contains(command); }

    // Each reload takes the next step; the last one repeats. None given: one default step.
    void setReloadScript(QList<GlimmetReloadStep> steps);

    // Carries out a command on the catalogue; `changed` tells whether anything changed.
    std::optional<kit::IPCFailure> apply(std::optional<kit::GlimmetCatalogueState>& catalogue,
                                         const kit::protocol::Command& command, kit::Instant now,
                                         bool& changed);
    // Ends a reload whose loading time is over; true when that changed the catalogue.
    bool finishReload(std::optional<kit::GlimmetCatalogueState>& catalogue, kit::Instant now);
    std::optional<kit::Instant> reloadDue() const { return reloadDue_; }

private:
    QList<GlimmetReloadStep> script_{GlimmetReloadStep{}};
    qsizetype nextStep_ = 0;
    std::optional<kit::Instant> reloadDue_;
    GlimmetReloadStep running_;
};

}  // namespace node
