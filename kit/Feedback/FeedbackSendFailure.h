#pragma once

#include <array>

namespace kit {

// Why a feedback message was not sent. The order of the cases is fixed: the app groups them
// into its texts by position.
enum class FeedbackSendFailure {
    messageNotEncodable,         // the message holds text that is not valid Unicode
    emailNotEncodable,           // the reply address holds text that is not valid Unicode
    diagnosticsNotEncodable,     // a diagnostics field holds text that is not valid Unicode
    screenshotNameNotEncodable,  // a screenshot's name is empty or not valid Unicode
    appVersionMissing,           // the form was made without an application version
    diagnosticsTooLarge,         // the diagnostics part exceeds its own limit
    appVersionInvalid,           // the application version is not a version number
    topicMissing,                // no topic is chosen
    lengthOutOfRange,            // the trimmed message is shorter or longer than allowed
    emailInvalid,                // the reply address was given and is not an address
    tooManyScreenshots,          // more screenshots than a message may carry
    endpointMissing,             // the build names no endpoint and none was set
    endpointNotAcceptable,       // the endpoint is not https, nor http to a loopback address
    requestTooLarge,             // the request exceeds its limit, found before sending or by a 413
    screenshotTooLarge,          // a screenshot's bytes or sides exceed their limits
    boundaryCollision,           // no multipart boundary could be found that no part contains
    screenshotFormatInvalid,     // a screenshot's bytes are not the PNG or JPEG they claim to be
    rateLimited,                 // the receiver answered 429
    serverError,                 // the receiver answered with a 5xx status
    unexpectedStatus,            // the receiver answered with any other status that is no success
    offline,                     // no network, or the host name did not resolve
    timedOut,                    // nothing moved for the sender's time-out
    connectionFailed,            // the connection was refused, or dropped before the reply was whole
    responseNotUnderstood,       // a success status whose body is not the expected acknowledgement
};

inline constexpr int feedbackSendFailureCount = 24;

// Every case in declaration order.
constexpr std::array<FeedbackSendFailure, feedbackSendFailureCount> allFeedbackSendFailures()
{
    std::array<FeedbackSendFailure, feedbackSendFailureCount> all{};
    for (int i = 0; i < feedbackSendFailureCount; ++i)
        all[i] = static_cast<FeedbackSendFailure>(i);
    return all;
}

static_assert(static_cast<int>(FeedbackSendFailure::responseNotUnderstood) == feedbackSendFailureCount - 1);

}  // namespace kit
