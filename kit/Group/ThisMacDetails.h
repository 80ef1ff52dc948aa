#pragma once

#include "kit/Link/NodeSlices.h"

namespace kit {

// One of this computer's networks as the Group page lists it.
struct ThisMacNetwork {
    QString id;
    QString name;
    QStringList addresses;  // in the order to show
    bool operator==(const ThisMacNetwork&) const = default;
};

// This computer's networks in the order to show: the networks as the node reports them; in
// each, IPv4 addresses first, then IPv6 ones, then anything that reads as neither, and
// link-local addresses (169.254.0.0/16, fe80::/10) last; the node's order within each group.
struct ThisMacDetails {
    explicit ThisMacDetails(const NetworkAccessStatus& access);
    QList<ThisMacNetwork> networks;
};

}  // namespace kit
