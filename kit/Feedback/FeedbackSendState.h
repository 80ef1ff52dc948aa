/*
 * A small value that pairs the stage of a send with the reason it failed. The constructor taking a
 * Kind is private, so states come from the four factories or the default, which is idle, and only
 * failed() chooses a reason.
 */
#pragma once

#include "kit/Feedback/FeedbackSendFailure.h"

namespace kit {

// Where a feedback message stands: being edited, on its way, sent, or failed with a reason.
class FeedbackSendState {
public:
    enum class Kind { idle, sending, sent, failed };

    static constexpr FeedbackSendState idle() { return FeedbackSendState(Kind::idle); }
    static constexpr FeedbackSendState sending() { return FeedbackSendState(Kind::sending); }
    static constexpr FeedbackSendState sent() { return FeedbackSendState(Kind::sent); }
    static constexpr FeedbackSendState failed(FeedbackSendFailure failure)
    {
        FeedbackSendState state(Kind::failed);
        state.failure_ = failure;
        return state;
    }

    constexpr FeedbackSendState() = default;
    constexpr Kind kind() const { return kind_; }
    // Meaningful only while failed.
    constexpr FeedbackSendFailure failure() const { return failure_; }

    constexpr bool operator==(const FeedbackSendState& other) const
    {
        // The reason counts only between failed states: failed(offline) differs from
        // failed(timedOut), while two sending states are equal whatever failure_ holds.
        return kind_ == other.kind_ && (kind_ != Kind::failed || failure_ == other.failure_);
    }

private:
    constexpr explicit FeedbackSendState(Kind kind) : kind_(kind) {}
    Kind kind_ = Kind::idle;
    FeedbackSendFailure failure_ = FeedbackSendFailure::messageNotEncodable;
};

}  // namespace kit
