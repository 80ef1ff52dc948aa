#pragma once

#include "kit/Platform/AdministratorApproval.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

namespace kit {

// `trevalo --remove-node`: removes this computer's node and unregisters the service.
//
// Exit codes and the lines reported with them:
//   0  "This computer's node was removed." then "The background service was unregistered."
//   1  "The removal failed unexpectedly: <what>" (the node may or may not have removed itself,
//      e.g. the link broke before the node answered)
//   2  "Cannot reach the Trevalo node at <endpoint>: <reason>"
//   3  "Removal was not approved: <detail>" (denied)
//      "Administrator approval is not available: <detail>" (no way to ask)
//   4  never returned: the app uses it when the command produced no code
//   5  "The node refused the removal: <code>: <detail>"
//   6  "The node was removed, but the service could not be unregistered: <detail>"
struct RemoveNodeCommand {
    static inline const QString argument = QStringLiteral("--remove-node");
    using ExitCode = std::uint8_t;
    static constexpr ExitCode success = 0;
    static constexpr ExitCode unexpected = 1;
    static constexpr ExitCode unreachable = 2;
    static constexpr ExitCode notApproved = 3;
    static constexpr ExitCode refused = 5;
    static constexpr ExitCode notUnregistered = 6;

    // How long the node gets to accept the connection, and to carry out the removal.
    static constexpr std::chrono::milliseconds connectTimeout{5000};
    static constexpr std::chrono::milliseconds removalTimeout{60000};

    // Blocking and thread-agnostic: needs no event loop. Reports each line through `report`
    // while it runs, from the calling thread, and never throws.
    static ExitCode run(const QString& endpoint, ServiceRegistration& registration,
                        AdministratorApproval& approval, const std::function<void(const QString&)>& report);
};

}  // namespace kit
