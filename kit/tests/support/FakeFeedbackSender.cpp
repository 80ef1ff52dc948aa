/*
 * Holds a send by waiting on the signal of a small QObject: send() parks on the waiter's
 * finished(), and finish() stores the result there and emits it.
 */
#include "FakeFeedbackSender.h"

#include <qcoro/qcorosignal.h>

namespace kit::testing {

struct FakeFeedbackSender::Waiter : QObject {
    Q_OBJECT
public:
    std::optional<kit::FeedbackSendFailure> outcome;
Q_SIGNALS:
    void finished();
};

QCoro::Task<std::optional<kit::FeedbackSendFailure>> FakeFeedbackSender::send(kit::FeedbackMessage message)
{
    messages.append(message);
    // Without a hold the preset outcome is returned at once.
    if (!holds)
        co_return outcome;
    // Deleted later: the send resumes while the waiter is still emitting.
    auto* waiter = new Waiter;
    waiter_ = waiter;
    auto finishing = qCoro(waiter, &Waiter::finished);
    co_await finishing;
    const std::optional<kit::FeedbackSendFailure> result = waiter->outcome;
    waiter->deleteLater();
    co_return result;
}

void FakeFeedbackSender::finish(std::optional<kit::FeedbackSendFailure> result)
{
    Waiter* waiter = waiter_;
    if (!waiter)
        return;
    // Cleared before the emit, since the resumed code may start another held send.
    waiter_ = nullptr;
    waiter->outcome = result;
    Q_EMIT waiter->finished();
}

}  // namespace kit::testing

#include "FakeFeedbackSender.moc"
