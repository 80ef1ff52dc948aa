/*
 * Copies each reported network and sorts its addresses by rank, stably, so that equal ranks keep
 * the order they came in.
 */
#include "kit/Group/ThisMacDetails.h"

#include <QHostAddress>
#include <algorithm>

namespace kit {

namespace {

// Lower ranks are shown first.
int rankOf(const QString& address)
{
    const QHostAddress parsed(address);
    if (parsed.isLinkLocal())
        return 3;
    switch (parsed.protocol()) {
    case QAbstractSocket::IPv4Protocol:
        return 0;
    case QAbstractSocket::IPv6Protocol:
        return 1;
    default:
        return 2;
    }
}

}  // namespace

ThisMacDetails::ThisMacDetails(const NetworkAccessStatus& access)
{
    for (const NetworkInterfaceStatus& interface : access.interfaces) {
        ThisMacNetwork network{interface.id, interface.name, interface.addresses};
        std::stable_sort(network.addresses.begin(), network.addresses.end(),
                         [](const QString& a, const QString& b) { return rankOf(a) < rankOf(b); });
        networks.append(network);
    }
}

}  // namespace kit
