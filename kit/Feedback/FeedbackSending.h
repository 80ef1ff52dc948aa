#pragma once

#include "kit/Feedback/FeedbackMessage.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace kit {

// The transport of finished feedback messages.
class FeedbackSending {
public:
    virtual ~FeedbackSending() = default;
    // Sends one message: none when the receiver took it, else why not. Never throws.
    virtual QCoro::Task<std::optional<FeedbackSendFailure>> send(FeedbackMessage message) = 0;
};

}  // namespace kit
