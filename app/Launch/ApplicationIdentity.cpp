/*
 * Sets the name and version the program reports, and loads its icon from the Qt resources.
 */
#include "Launch/ApplicationIdentity.h"

#include <QCoreApplication>

namespace Main {

QIcon applicationIcon() { return QIcon(QStringLiteral(":/icons/trevalo.svg")); }

void identifyApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("trevalo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TREVALO_VERSION));
}

}  // namespace Main
