#include "kit/NodeEndpoint.h"

#include <QFileInfo>

namespace kit {

QString NodeEndpoint::defaultMachineEndpoint()
{
    if (QFileInfo::exists(machineSocketPath))
        return machineSocketPath;
    if (QFileInfo::exists(legacyMachineSocketPath))
        return legacyMachineSocketPath;
    return machineSocketPath;
}

QString NodeEndpoint::storeSocketPath()
{
    // An empty value names no socket, so it counts as unset.
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable.toLocal8Bit().constData());
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return defaultMachineEndpoint();
}

}  // namespace kit
