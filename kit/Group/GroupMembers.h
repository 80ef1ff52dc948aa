#pragma once

#include "kit/Link/NodeSlices.h"

namespace kit {

// A member list split into this computer and the others, both in the list's order.
struct GroupMembers {
    explicit GroupMembers(const QList<MemberStatus>& members);

    // The first member flagged as this computer.
    std::optional<MemberStatus> thisMac;
    // Everyone else. A second member flagged as this computer is left out: it can never be
    // removed, so it must not be offered for removal.
    QList<MemberStatus> others;
};

}  // namespace kit
