/*
 * Limits how often crossing previews go to the node and keeps a shown one alive. show() stores the
 * wanted value, then sends at once, schedules a send or does nothing. send() reads the stored
 * value when it runs, so changes made during the wait collapse into the last one. Both timers end
 * in send(), which clears both handles before it sets a new renewal.
 */
#include "kit/Arrangement/CrossingPreviewPublisher.h"

#include "kit/Arrangement/ArrangementLink.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Link/Protocol.h"

namespace kit {

namespace {

// Takes the task by value, so the coroutine's frame holds it while waiting.
QCoro::Task<void> quietly(QCoro::Task<void> task)
{
    try {
        co_await task;
    } catch (...) {
        // Renewed anyway; nobody waits for a preview.
    }
}

}  // namespace

CrossingPreviewPublisher::CrossingPreviewPublisher(NodeStore& store, std::chrono::milliseconds throttle,
                                                   std::chrono::milliseconds renewal, QObject* parent)
    : CrossingPreviewPublisher(storeArrangementLink(store), throttle, renewal, systemClock(), parent)
{
}

CrossingPreviewPublisher::CrossingPreviewPublisher(std::unique_ptr<ArrangementLink> link,
                                                   std::chrono::milliseconds throttle,
                                                   std::chrono::milliseconds renewal, Clock& clock,
                                                   QObject* parent)
    : QObject(parent), link_(std::move(link)), throttle_(throttle), renewal_(renewal), clock_(clock)
{
}

CrossingPreviewPublisher::~CrossingPreviewPublisher() = default;

void CrossingPreviewPublisher::show(const std::optional<CrossingPreviewRequest>& request)
{
    wanted_ = request;
    // Until the first send sent_ is empty, so even an initial none goes out, as a clear.
    if (throttled_ || (sent_ && *sent_ == wanted_))
        return;  // a send is due and takes the latest value, or there is nothing new
    const Instant now = clock_.now();
    // With a throttle of 100 ms and a send at 0, a new value at 30 waits until 100.
    if (!sentAt_ || now - *sentAt_ >= throttle_)
        send();
    else
        throttled_ = clock_.callAt(*sentAt_ + throttle_, [this] { send(); });
}

void CrossingPreviewPublisher::send()
{
    throttled_.reset();
    renewing_.reset();
    const Instant now = clock_.now();
    // Recorded without waiting for the answer, so the throttle period counts from the moment of
    // sending.
    sent_ = wanted_;
    sentAt_ = now;
    if (wanted_) {
        auto task = link_->send(protocol::commands::showCrossingPreview,
                                QJsonObject{{QStringLiteral("preview"), json::encode(*wanted_)}});
        quietly(std::move(task));
        renewing_ = clock_.callAt(now + renewal_, [this] { send(); });
    } else {
        auto task = link_->send(protocol::commands::clearCrossingPreview, {});
        quietly(std::move(task));
    }
}

}  // namespace kit
