#pragma once

#include "kit/Feedback/FeedbackMessage.h"

#include <QByteArray>
#include <QNetworkReply>
#include <variant>

namespace kit {

// The feedback request, as the receiver expects it:
//
//   POST <endpoint>
//   Content-Type: multipart/form-data; boundary=<boundary>
//   Accept: application/json
//   User-Agent: Trevalo/<appVersion>
//
// with these parts, in this order (all text UTF-8):
//   topic        "bug", "idea", "question" or "other"
//   message      the trimmed message (text/plain; charset=utf-8)
//   appVersion   the application's version
//   email        the reply address, only when one was given
//   diagnostics  a JSON object (application/json), only when the user allowed it:
//                appVersion, qtVersion, os, locale, screens [{width, height}], nodeConnected
//   screenshot   one part per screenshot, in the form's order, with its file name and
//                image/png or image/jpeg, the file's bytes unchanged
//
// The receiver acknowledges with a 2xx status and the JSON object {"status": "received"}.
// 413 means too large, 429 too many messages for now; anything else is a failure, and so is a
// 2xx whose Content-Length is not a count or differs from the body that arrived.
//
// The sender gives up (timed out) once nothing has moved for 30 s, and in any case 2 minutes
// after it started (HTTPFeedbackSender::defaultTimeout and defaultDeadline).
struct FeedbackRequestBody {
    QByteArray contentType;
    QByteArray body;
};

// The request body for `message` with `boundary`, or the first reason it cannot be built.
// Checks the message first (checkFeedbackMessage), then that every text is valid Unicode,
// the diagnostics' size, that no part contains the boundary and the body's size.
std::variant<FeedbackRequestBody, FeedbackSendFailure> buildFeedbackRequest(const FeedbackMessage& message,
                                                                            const QByteArray& boundary);

// The longest acknowledgement read; a longer body is not one.
inline constexpr qint64 feedbackReplyMaxBytes = 64 * 1024;

// What the receiver's status and body mean: none when it took the message.
std::optional<FeedbackSendFailure> feedbackReplyFailure(int status, const QByteArray& body);

// What a transfer error means when no status of the receiver says more.
FeedbackSendFailure feedbackNetworkFailure(QNetworkReply::NetworkError error);

}  // namespace kit
