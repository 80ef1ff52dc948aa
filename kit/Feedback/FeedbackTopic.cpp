/*
 * Maps each topic to the fixed lowercase word a request uses; a value outside the enum falls past
 * the switch to "other".
 */
#include "kit/Feedback/FeedbackTopic.h"

namespace kit {

QString feedbackTopicWireName(FeedbackTopic topic)
{
    switch (topic) {
    case FeedbackTopic::bug:
        return QStringLiteral("bug");
    case FeedbackTopic::idea:
        return QStringLiteral("idea");
    case FeedbackTopic::question:
        return QStringLiteral("question");
    case FeedbackTopic::other:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

}  // namespace kit
