#pragma once

#include "kit/Feedback/FeedbackDiagnostics.h"
#include "kit/Feedback/FeedbackScreenshot.h"
#include "kit/Feedback/FeedbackSendFailure.h"
#include "kit/Feedback/FeedbackTopic.h"

#include <QList>
#include <QString>
#include <optional>

namespace kit {

// One finished feedback message, as the form hands it to its sender.
struct FeedbackMessage {
    std::optional<FeedbackTopic> topic;
    // Trimmed.
    QString text;
    // Empty when no reply address was given.
    QString email;
    QString appVersion;
    // Present only when the user allowed diagnostics.
    std::optional<FeedbackDiagnostics> diagnostics;
    QList<FeedbackScreenshot> screenshots;
};

// User-perceived characters of the text once trimmed.
int feedbackTextLength(const QString& text);
// Whether a reply address is acceptable: none at all is; a given one needs exactly one @ with
// something on both sides, a dot in the domain, no blanks and at most 254 bytes.
bool isAcceptableFeedbackEmail(const QString& email);
// The first rule the message breaks, checked in this order: topic, length, address, number of
// screenshots, each screenshot's size and format, the application version.
std::optional<FeedbackSendFailure> checkFeedbackMessage(const FeedbackMessage& message);

}  // namespace kit
