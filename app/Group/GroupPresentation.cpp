/*
 * Turns the node's reported values into what the Group page shows: countdown and code texts, the
 * order of requests, names, and the states and colours of members. The functions keep no state and
 * work from their arguments plus shared text and colour lookups. Lists that have not been reported
 * yet count as empty, so the page can call these at any time.
 */
#include "Group/GroupPresentation.h"

#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace group {

bool isExpired(qint64 secondsLeft) { return secondsLeft <= 0; }

QString deadlineText(qint64 secondsLeft)
{
    if (isExpired(secondsLeft))
        return L10n::text(u"group.request.expired");
    return L10n::format(u"group.request.timeLeft", {secondsLeft / 60, secondsLeft % 60});
}

QString shownCode(const QString& code)
{
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, code);
    // The start at 0 is not collected, so each entry is the end of one character and six
    // characters give six entries.
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        boundaries.append(at);
    if (boundaries.size() != 6)
        return code;
    // Entry 2 is the end of the third character: 3 for plain "ABCDEF", 4 if one of the first three
    // takes two code units.
    const qsizetype middle = boundaries.at(2);
    return code.left(middle) + QLatin1Char(' ') + code.mid(middle);
}

bool matchesOpened(const kit::JoinRequestStatus& request, const std::optional<kit::OpenedJoinRequest>& opened)
{
    // Without an opened request nothing matches. The id alone is not enough, so another request
    // carrying the same id is not taken for the opened one.
    return opened && request.id == opened->id && request.requesterID == opened->requesterID
           && request.caption == opened->caption && request.code == opened->code;
}

QList<kit::JoinRequestStatus> requestsInOrder(const std::optional<QList<kit::JoinRequestStatus>>& requests,
                                              const std::optional<kit::OpenedJoinRequest>& opened)
{
    // Kept in a named list, because the iterator found below must not point into a temporary.
    const QList<kit::JoinRequestStatus> listed = requests.value_or(QList<kit::JoinRequestStatus>{});
    const auto match = std::find_if(listed.begin(), listed.end(), [&](const kit::JoinRequestStatus& r) {
        return matchesOpened(r, opened);
    });
    if (match == listed.end())
        return listed;
    QList<kit::JoinRequestStatus> ordered{*match};
    // A match proves that opened is set. With ids 4, 7, 9 and 7 opened, the result is 7, 4, 9.
    for (const kit::JoinRequestStatus& request : listed)
        if (request.id != opened->id)
            ordered.append(request);
    return ordered;
}

QString targetName(const QString& target, const std::optional<QList<kit::DiscoveredNode>>& discovered)
{
    for (const kit::DiscoveredNode& node : discovered.value_or(QList<kit::DiscoveredNode>{}))
        if (node.id.text == target)
            return node.name;
    return target;
}

kit::IPCRequest retryJoinOf(const kit::JoinStatus& failed,
                            const std::optional<QList<kit::DiscoveredNode>>& discovered)
{
    // The target is plain text, so comparing it with the ids of nearby computers decides which
    // kind of join to build.
    for (const kit::DiscoveredNode& node : discovered.value_or(QList<kit::DiscoveredNode>{}))
        if (node.id.text == failed.target)
            return kit::IPCRequest::joinNode(node.id);
    return kit::IPCRequest::joinByAddress(failed.target);
}

MemberState memberStateOf(const kit::MemberStatus& member)
{
    // Being offline comes first; the input flag counts only for a member that is online.
    if (!member.online)
        return MemberState::offline;
    return member.inputAvailable ? MemberState::online : MemberState::inputUnavailable;
}

QString memberStateText(MemberState state)
{
    switch (state) {
    case MemberState::online:
        return L10n::text(u"group.members.online");
    case MemberState::inputUnavailable:
        return L10n::text(u"group.members.inputUnavailable");
    // Leaves the switch for the return below it, which also covers a value outside the enum.
    case MemberState::offline:
        break;
    }
    return L10n::text(u"group.members.offline");
}

// The colour is resolved for the widget's appearance at the time of the call, so it has to be
// asked for again when that changes.
QColor memberDotColor(MemberState state, const QWidget* drawnIn)
{
    switch (state) {
    case MemberState::online:
        return StatusColors::success().resolve(drawnIn);
    case MemberState::inputUnavailable:
        return StatusColors::warning().resolve(drawnIn);
    case MemberState::offline:
        break;
    }
    return Appearance::gray();
}

QString nearbySubtitle(const kit::DiscoveredNode& node)
{
    if (node.alone)
        return L10n::text(u"group.nearby.alone");
    return L10n::counted(u"group.nearby.groupSize", node.groupSize);
}

}  // namespace group
