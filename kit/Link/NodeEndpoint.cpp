/*
 * Chooses the node's socket path afresh on each call, from the environment first and then from
 * which files exist, without connecting.
 */
#include "kit/Link/NodeEndpoint.h"

#include <QFileInfo>

namespace kit {

QString NodeEndpoint::defaultMachineEndpoint()
{
    return firstExisting(machineSocketPath, legacyMachineSocketPath);
}

QString NodeEndpoint::firstExisting(const QString& machine, const QString& legacy)
{
    if (QFileInfo::exists(machine))
        return machine;
    if (QFileInfo::exists(legacy))
        return legacy;
    // Neither exists: still a usable path, never an empty one.
    return machine;
}

QString NodeEndpoint::storeSocketPath()
{
    // An empty value names no socket, so it counts as unset.
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable.toLocal8Bit().constData());
    // Returned unchecked, even if no file exists there.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return defaultMachineEndpoint();
}

}  // namespace kit
