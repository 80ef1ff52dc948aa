/*
 * Splits the list in one pass; only the first member flagged as this computer is kept as such.
 */
#include "kit/Group/GroupMembers.h"

namespace kit {

GroupMembers::GroupMembers(const QList<MemberStatus>& members)
{
    others.reserve(members.size());
    for (const MemberStatus& member : members) {
        if (!member.isThisMac)
            others.append(member);
        else if (!thisMac)
            thisMac = member;
    }
}

}  // namespace kit
