#pragma once

#include "kit/Arrangement/ArrangementValues.h"
#include "kit/Link/Clock.h"

#include <QObject>
#include <chrono>
#include <memory>

namespace kit {

class ArrangementLink;
class NodeStore;

// Passes the wanted crossing preview on to the node. show() returns at once; at most one
// message goes out per throttle period and the latest value always goes out; while a preview
// is shown it is sent again every renewal period, so the node drops it once the app stops.
// Send failures are not reported: the next renewal tries again.
class CrossingPreviewPublisher : public QObject {
    Q_OBJECT

public:
    CrossingPreviewPublisher(NodeStore& store, std::chrono::milliseconds throttle,
                             std::chrono::milliseconds renewal, QObject* parent = nullptr);
    CrossingPreviewPublisher(std::unique_ptr<ArrangementLink> link, std::chrono::milliseconds throttle,
                             std::chrono::milliseconds renewal, Clock& clock, QObject* parent = nullptr);
    ~CrossingPreviewPublisher() override;

    std::chrono::milliseconds throttle() const { return throttle_; }
    std::chrono::milliseconds renewal() const { return renewal_; }

    // None withdraws the preview.
    void show(const std::optional<CrossingPreviewRequest>& request);
    std::optional<CrossingPreviewRequest> wanted() const { return wanted_; }

private:
    void send();

    std::unique_ptr<ArrangementLink> link_;
    std::chrono::milliseconds throttle_;
    std::chrono::milliseconds renewal_;
    Clock& clock_;
    std::optional<CrossingPreviewRequest> wanted_;
    std::optional<std::optional<CrossingPreviewRequest>> sent_;  // outer: something was sent
    std::optional<Instant> sentAt_;
    Clock::Call throttled_;
    Clock::Call renewing_;
};

}  // namespace kit
