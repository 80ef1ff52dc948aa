/*
 * Filters before joining, so a skipped part leaves no stray separator: "A", nothing and "C" give
 * "A · C".
 */
#include "kit/Group/MemberSubtitle.h"

#include <QStringList>

namespace kit {

QString memberSubtitle(const std::optional<QString>& model, const std::optional<QString>& os,
                       const std::optional<QString>& fingerprint)
{
    QStringList parts;
    for (const std::optional<QString>* part : {&model, &os, &fingerprint})
        if (*part && !(*part)->isEmpty())
            parts.append(**part);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace kit
