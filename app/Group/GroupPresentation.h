#pragma once

#include "kit/Link/IPCRequest.h"
#include "kit/Link/NodeSlices.h"
#include "kit/Link/StoreValues.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

// What the Group page shows for the kit's values: texts, colours and orders only it uses.
namespace group {

// A countdown is over once no second is left; a late clock never shows a negative time.
bool isExpired(qint64 secondsLeft);
// "2 min 5 s left" for 125; the expired text once none are left.
QString deadlineText(qint64 secondsLeft);

// A verification code as shown: exactly six characters read as "ABC DEF", any other code
// unchanged. Characters are what a reader counts, so a letter made of several code units
// (an emoji, an accented letter) is never cut in two.
QString shownCode(const QString& code);

// The opened join request names this listed one (all four fields agree).
bool matchesOpened(const kit::JoinRequestStatus& request,
                   const std::optional<kit::OpenedJoinRequest>& opened);
// The incoming requests in the order shown: the opened one first, when it is listed, then
// every request with another id in the node's order.
QList<kit::JoinRequestStatus> requestsInOrder(const std::optional<QList<kit::JoinRequestStatus>>& requests,
                                              const std::optional<kit::OpenedJoinRequest>& opened);

// The name a join target shows as: the nearby computer with that id, else the target itself.
QString targetName(const QString& target, const std::optional<QList<kit::DiscoveredNode>>& discovered);
// The join Retry sends again after the node reported a failed join: a node join when the
// target is a listed nearby computer's id, else a join by address.
kit::IPCRequest retryJoinOf(const kit::JoinStatus& failed,
                            const std::optional<QList<kit::DiscoveredNode>>& discovered);

enum class MemberState { online, inputUnavailable, offline };
MemberState memberStateOf(const kit::MemberStatus& member);
QString memberStateText(MemberState state);
QColor memberDotColor(MemberState state, const QWidget* drawnIn);

// The second line of a nearby computer: not in a group, or the size of its group.
QString nearbySubtitle(const kit::DiscoveredNode& node);

}  // namespace group
