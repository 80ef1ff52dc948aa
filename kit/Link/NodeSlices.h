#pragma once

#include "kit/Arrangement/ArrangementValues.h"
#include "kit/Settings/Chord.h"
#include "kit/Link/Errors.h"
#include "kit/Glimmets/GlimmetCatalogue.h"
#include "kit/Link/Identifiers.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>
#include <type_traits>

namespace kit {

// This computer's own join attempt.
struct JoinStatus {
    enum class Kind { waiting, failed, accepted };
    Kind kind = Kind::waiting;
    QString target;      // an address or the id of a nearby computer
    QString code;        // waiting: the verification code to compare
    IPCFailure failure;  // failed only
    bool operator==(const JoinStatus&) const = default;
};

struct ConfiguratorStatus {
    bool ready = false;
    std::optional<JoinStatus> join;
    bool searching = false;
    std::optional<Chord> detectedLayoutToggle;
    std::optional<QString> listeningAddress;
    bool operator==(const ConfiguratorStatus&) const = default;
};

struct NodeConfig {
    QString listenAddress;
    bool discovery = false;
    std::optional<Chord> layoutToggle;  // absent: the detected chord is used
    bool operator==(const NodeConfig&) const = default;
};

struct MemberStatus {
    NodeID id;
    QString name;
    QString detail;
    bool online = false;
    bool inputAvailable = false;
    bool isThisMac = false;
    std::optional<QString> model;
    std::optional<QString> os;
    bool operator==(const MemberStatus&) const = default;
};

struct DiscoveredNode {
    NodeID id;
    QString name;
    int groupSize = 0;
    bool alone = false;
    bool operator==(const DiscoveredNode&) const = default;
};

struct JoinRequestStatus {
    quint64 id = 0;
    QString requesterID;
    QString requesterName;
    QString caption;
    QString code;
    bool operator==(const JoinRequestStatus&) const = default;
};

struct NetworkInterfaceStatus {
    QString id;
    QString name;
    QStringList addresses;
    bool operator==(const NetworkInterfaceStatus&) const = default;
};

struct NetworkAccessStatus {
    QList<NetworkInterfaceStatus> interfaces;  // in the order to show
    bool operator==(const NetworkAccessStatus&) const = default;
};

// The settings switches and the crossing speed, reported or absent as a whole.
struct NodeSettings {
    double zarpSpeed = 0;  // 0 (slow) to 3000 (fast)
    bool systemTransitions = false;
    bool cornerDrift = false;
    bool cornerTilt = false;
    bool physicalGlimmetSize = false;
    bool relay = false;           // the clipboard is shared in the group
    bool relayConcealed = false;  // concealed clipboard content is shared too
    bool operator==(const NodeSettings&) const = default;

    static constexpr double minZarpSpeed = 0;
    static constexpr double maxZarpSpeed = 3000;
};

// The store's snapshot; every part may be absent.
struct NodeSlices {
    std::optional<ConfiguratorStatus> configurator;
    std::optional<QList<MemberStatus>> members;
    std::optional<QList<DiscoveredNode>> discovered;
    std::optional<QList<JoinRequestStatus>> requests;
    std::optional<NetworkAccessStatus> networkAccess;
    std::optional<NodeSettings> settings;
    std::optional<NodeConfig> config;
    std::optional<GlimmetCatalogueState> catalogue;
    // The arrangement, and the crossing preview the node shows at the moment.
    std::optional<ArrangementState> arrangement;
    std::optional<CrossingPreviewRequest> crossingPreview;
    bool operator==(const NodeSlices&) const = default;
};

// One slice: its name on the wire and its member of NodeSlices.
template <typename T>
struct SliceField {
    using Value = T;
    const char* name;
    std::optional<T> NodeSlices::*member;
};

// The table of slices. It drives encoding, decoding, the list of slice names and applying a
// push: adding a slice is a member above and one line here.
inline constexpr std::tuple sliceFields{
    SliceField<ConfiguratorStatus>{"configurator", &NodeSlices::configurator},
    SliceField<QList<MemberStatus>>{"members", &NodeSlices::members},
    SliceField<QList<DiscoveredNode>>{"discovered", &NodeSlices::discovered},
    SliceField<QList<JoinRequestStatus>>{"requests", &NodeSlices::requests},
    SliceField<NetworkAccessStatus>{"networkAccess", &NodeSlices::networkAccess},
    SliceField<NodeSettings>{"settings", &NodeSlices::settings},
    SliceField<NodeConfig>{"config", &NodeSlices::config},
    SliceField<GlimmetCatalogueState>{"catalogue", &NodeSlices::catalogue},
    SliceField<ArrangementState>{"arrangement", &NodeSlices::arrangement},
    SliceField<CrossingPreviewRequest>{"crossingPreview", &NodeSlices::crossingPreview},
};

// Calls `f(field)` for every slice, in the table's order.
template <typename F>
void forEachSlice(F&& f)
{
    std::apply([&f](const auto&... field) { (f(field), ...); }, sliceFields);
}

// The wire name of one member of NodeSlices.
template <typename T>
const char* sliceName(std::optional<T> NodeSlices::*member)
{
    const char* name = nullptr;
    forEachSlice([&](const auto& field) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(field)>::Value, T>)
            if (field.member == member)
                name = field.name;
    });
    return name;
}

}  // namespace kit
