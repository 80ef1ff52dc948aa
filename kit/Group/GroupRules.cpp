/*
 * An empty list gives true because all_of holds when there are no elements to test.
 */
#include "kit/Group/GroupRules.h"

#include <algorithm>

namespace kit {

bool GroupRules::showsJoining(const std::optional<QList<MemberStatus>>& members)
{
    return members && std::all_of(members->begin(), members->end(), [](const MemberStatus& m) {
               return m.isThisMac;
           });
}

}  // namespace kit
