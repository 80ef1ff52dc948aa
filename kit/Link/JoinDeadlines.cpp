/*
 * Works out the time left by comparing stored deadlines with an instant the caller passes in; it
 * reads no clock, so equal inputs give equal answers.
 */
#include "kit/Link/JoinDeadlines.h"

namespace kit {

namespace {

qint64 wholeSecondsLeft(Instant deadline, Instant at)
{
    if (deadline <= at)
        return 0;
    // Rounded up: 200 ms left still counts as 1 second, so 0 means expired.
    return std::chrono::ceil<std::chrono::seconds>(deadline - at).count();
}

}  // namespace

qint64 JoinDeadlines::secondsLeft(quint64 requestID, Instant at) const
{
    const auto it = incoming.constFind(requestID);
    return it == incoming.constEnd() ? 0 : wholeSecondsLeft(*it, at);
}

qint64 JoinDeadlines::outgoingSecondsLeft(Instant at) const
{
    return outgoing ? wholeSecondsLeft(*outgoing, at) : 0;
}

int JoinDeadlines::pendingCount(const std::optional<QList<JoinRequestStatus>>& requests, Instant at) const
{
    if (!requests)
        return 0;
    int count = 0;
    // A request with no stored deadline counts as expired.
    for (const JoinRequestStatus& request : *requests)
        if (secondsLeft(request.id, at) > 0)
            ++count;
    return count;
}

}  // namespace kit
