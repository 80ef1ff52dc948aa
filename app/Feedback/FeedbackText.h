#pragma once

#include "kit/Feedback/FeedbackScreenshot.h"
#include "kit/Feedback/FeedbackSendFailure.h"
#include "kit/Feedback/FeedbackTopic.h"

#include <QString>

// The texts of the feedback values that only the Feedback tab shows.
namespace FeedbackText {

QString title(kit::FeedbackTopic topic);
// One text per kind of failure; several cases share a kind.
QString message(kit::FeedbackSendFailure failure);
// The refusal of one file, naming it as it is.
QString message(kit::FeedbackScreenshotFailure::Kind failure, const QString& fileName);

}  // namespace FeedbackText
