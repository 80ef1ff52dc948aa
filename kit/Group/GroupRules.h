#pragma once

#include "kit/Link/NodeSlices.h"

namespace kit {

// Which layout the Group page shows for the member list the node reports.
struct GroupRules {
    // True while this computer is alone: the list is reported and holds nobody but this
    // computer (an empty list too). False for an absent list, so that a waiting or failed own
    // join is still shown while the members are unknown.
    static bool showsJoining(const std::optional<QList<MemberStatus>>& members);
};

}  // namespace kit
