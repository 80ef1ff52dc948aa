#pragma once

#include <QString>
#include <optional>

namespace kit {

// The second line under a member's name: its model, system and (when given) key fingerprint,
// joined by " · ". Absent or empty parts are left out; nothing at all gives an empty text.
QString memberSubtitle(const std::optional<QString>& model, const std::optional<QString>& os,
                       const std::optional<QString>& fingerprint = std::nullopt);

}  // namespace kit
