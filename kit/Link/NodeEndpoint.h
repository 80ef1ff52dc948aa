#pragma once

#include <QString>

namespace kit {

struct NodeEndpoint {
    static inline const QString machineSocketPath = QStringLiteral("/run/trevalo/node.sock");
    static inline const QString legacyMachineSocketPath = QStringLiteral("/run/trevalo-node.sock");
    static inline const QString environmentVariable = QStringLiteral("TREVALO_NODE_SOCKET");

    // The store's socket: $TREVALO_NODE_SOCKET when set, else the first of the two system
    // paths that exists, else the machine path.
    static QString storeSocketPath();
    // The removal command's default: the first existing system path, else the machine path.
    static QString defaultMachineEndpoint();
    // The rule behind it: `machine` if a file exists there, else `legacy` if one exists there,
    // else `machine`.
    static QString firstExisting(const QString& machine, const QString& legacy);
};

}  // namespace kit
