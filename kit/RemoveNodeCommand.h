#pragma once

#include "kit/AdministratorApproval.h"
#include "kit/ServiceRegistration.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace kit {

// `trevalo --remove-node`: removes this computer's node and unregisters the service.
struct RemoveNodeCommand {
    static inline const QString argument = QStringLiteral("--remove-node");
    using ExitCode = std::uint8_t;

    // Blocking and thread-agnostic: needs no event loop. Reports each line through `report`
    // while it runs, from the calling thread, and never throws.
    static ExitCode run(const QString& endpoint, ServiceRegistration& registration,
                        AdministratorApproval& approval, const std::function<void(const QString&)>& report);
};

}  // namespace kit
