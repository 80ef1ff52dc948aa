#pragma once

#include "AppEnvironment.h"
#include "ArrangementFixtures.h"
#include "FakeArrangementLink.h"
#include "ManualClock.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Arrangement/CrossingPreviewPublisher.h"

#include <memory>

namespace apptest {

// The Arrangement page's models on hand-driven nodes: an editor and a preview publisher, each
// on a FakeArrangementLink, and an environment holding them. The editor's clock is manual; the
// publisher's too, so previews go out only when the test moves it (the first one at once).
struct ArrangementPageRig {
    kit::testing::ManualClock clock;
    kit::testing::FakeArrangementLink* node = nullptr;      // the editor's
    kit::testing::FakeArrangementLink* previews = nullptr;  // the publisher's
    std::unique_ptr<kit::ArrangementEditor> editor;
    std::unique_ptr<kit::CrossingPreviewPublisher> publisher;
    AppEnvironment env;

    explicit ArrangementPageRig(std::optional<kit::ArrangementState> state);
    ~ArrangementPageRig();
    // The screen of every preview sent so far, "-" for each withdrawal.
    QStringList previewsSent() const;
};

// Desk (two screens, one sized by hand), Wall (one screen, below Desk's first), Garage (offline,
// two screens, one disconnected).
kit::ArrangementState pageArrangement();

}  // namespace apptest
