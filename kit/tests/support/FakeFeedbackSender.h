#pragma once

#include "kit/Feedback/FeedbackSending.h"

#include <QList>
#include <coroutine>
#include <optional>

namespace kit::testing {

// A transport under the test's control: records each message and, while `holds`, keeps the
// send waiting until finish() is called.
class FakeFeedbackSender : public kit::FeedbackSending {
public:
    QCoro::Task<std::optional<kit::FeedbackSendFailure>> send(kit::FeedbackMessage message) override;

    // Ends the waiting send with `outcome` (none: the receiver took it).
    void finish(std::optional<kit::FeedbackSendFailure> outcome);
    bool waiting() const { return waiter_ != nullptr; }

    bool holds = false;
    std::optional<kit::FeedbackSendFailure> outcome;
    QList<kit::FeedbackMessage> messages;

private:
    struct Waiter;
    Waiter* waiter_ = nullptr;
};

}  // namespace kit::testing

using kit::testing::FakeFeedbackSender;
