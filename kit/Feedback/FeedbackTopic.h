#pragma once

#include <QString>
#include <array>

namespace kit {

// What a feedback message is about. The order is the order the picker lists them in.
enum class FeedbackTopic { bug, idea, question, other };

inline constexpr std::array<FeedbackTopic, 4> allFeedbackTopics{
    FeedbackTopic::bug, FeedbackTopic::idea, FeedbackTopic::question, FeedbackTopic::other};

// The topic as the feedback request names it.
QString feedbackTopicWireName(FeedbackTopic topic);

}  // namespace kit
