#include "kit/Link/JsonCodec.h"

#include "kit/Link/JsonReading.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace kit::json {

namespace {

QString describe(const QString& field, const QString& problem)
{
    return field.isEmpty() ? problem : field + QStringLiteral(": ") + problem;
}

}  // namespace

DecodeError::DecodeError(QString f, QString p)
    : std::runtime_error(describe(f, p).toStdString()), field(std::move(f)), problem(std::move(p))
{
}

namespace {

using namespace reading;

int countOf(const QJsonValue& json, const QString& path)
{
    return static_cast<int>(integralOf(json, path, 0, std::numeric_limits<std::int32_t>::max()));
}

template <typename T>
std::optional<T> optionalOf(const QJsonObject& o, const QString& key, const QString& path)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return decode<T>(v, member(path, key));
}

std::optional<QString> optionalString(const QJsonObject& o, const QString& key, const QString& path)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return stringOf(v, member(path, key));
}

std::optional<bool> optionalBool(const QJsonObject& o, const QString& key, const QString& path)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return boolOf(v, member(path, key));
}

template <typename T>
QList<T> listOf(const QJsonValue& json, const QString& path)
{
    const QJsonArray array = arrayOf(json, path);
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        out.append(decode<T>(array.at(i), element(path, i)));
    return out;
}

template <typename T>
QJsonArray encodeList(const QList<T>& list)
{
    QJsonArray out;
    for (const T& item : list)
        out.append(encode(item));
    return out;
}

template <typename T>
void putOptional(QJsonObject& o, const QString& key, const std::optional<T>& value)
{
    if (value)
        o.insert(key, encode(*value));
}

void putOptional(QJsonObject& o, const QString& key, const std::optional<QString>& value)
{
    if (value)
        o.insert(key, *value);
}

void putOptional(QJsonObject& o, const QString& key, const std::optional<bool>& value)
{
    if (value)
        o.insert(key, *value);
}

// Enum names: the JSON text of each case is the case's own name.
template <typename E, std::size_t N>
using Names = std::array<std::pair<E, const char*>, N>;

template <typename E, std::size_t N>
QString nameOf(const Names<E, N>& names, E value)
{
    for (const auto& [e, name] : names)
        if (e == value)
            return QString::fromLatin1(name);
    return {};
}

template <typename E, std::size_t N>
std::optional<E> caseOf(const Names<E, N>& names, const QString& text)
{
    for (const auto& [e, name] : names)
        if (text == QLatin1String(name))
            return e;
    return std::nullopt;
}

template <typename E, std::size_t N>
E enumOf(const Names<E, N>& names, const QJsonValue& json, const QString& path)
{
    const QString text = stringOf(json, path);
    if (auto e = caseOf(names, text))
        return *e;
    fail(path, QStringLiteral("unknown value \"%1\"").arg(text));
}

constexpr Names<DeviceKind, 7> deviceKindNames{{
    {DeviceKind::macMini, "macMini"},
    {DeviceKind::macStudio, "macStudio"},
    {DeviceKind::macPro, "macPro"},
    {DeviceKind::pc, "pc"},
    {DeviceKind::desktop, "desktop"},
    {DeviceKind::laptop, "laptop"},
    {DeviceKind::other, "other"},
}};

constexpr Names<StatusChip::Kind, 9> chipKindNames{{
    {StatusChip::Kind::hidden, "hidden"},
    {StatusChip::Kind::unavailable, "unavailable"},
    {StatusChip::Kind::couldNotStart, "couldNotStart"},
    {StatusChip::Kind::paused, "paused"},
    {StatusChip::Kind::waitingForApproval, "waitingForApproval"},
    {StatusChip::Kind::inputUnavailable, "inputUnavailable"},
    {StatusChip::Kind::controlOnly, "controlOnly"},
    {StatusChip::Kind::onlyThisMac, "onlyThisMac"},
    {StatusChip::Kind::sharing, "sharing"},
}};

constexpr Names<StatusWarning::Kind, 3> warningKindNames{{
    {StatusWarning::Kind::accessibilityMissing, "accessibilityMissing"},
    {StatusWarning::Kind::controlOnly, "controlOnly"},
    {StatusWarning::Kind::couldNotStart, "couldNotStart"},
}};

constexpr Names<JoinStatus::Kind, 3> joinKindNames{{
    {JoinStatus::Kind::waiting, "waiting"},
    {JoinStatus::Kind::failed, "failed"},
    {JoinStatus::Kind::accepted, "accepted"},
}};

constexpr Names<IPCRequest::Kind, 11> requestKindNames{{
    {IPCRequest::Kind::pauseSharing, "pauseSharing"},
    {IPCRequest::Kind::resumeSharing, "resumeSharing"},
    {IPCRequest::Kind::joinNode, "joinNode"},
    {IPCRequest::Kind::joinByAddress, "joinByAddress"},
    {IPCRequest::Kind::approveJoin, "approveJoin"},
    {IPCRequest::Kind::rejectJoin, "rejectJoin"},
    {IPCRequest::Kind::cancelJoin, "cancelJoin"},
    {IPCRequest::Kind::leaveGroup, "leaveGroup"},
    {IPCRequest::Kind::removeMember, "removeMember"},
    {IPCRequest::Kind::setDiscovery, "setDiscovery"},
    {IPCRequest::Kind::setLayoutToggle, "setLayoutToggle"},
}};

constexpr Names<CrashReportingConsent, 2> consentNames{{
    {CrashReportingConsent::allowed, "allowed"},
    {CrashReportingConsent::declined, "declined"},
}};

constexpr Names<InputAccess, 4> inputAccessNames{{
    {InputAccess::pending, "pending"},
    {InputAccess::granted, "granted"},
    {InputAccess::missing, "missing"},
    {InputAccess::paused, "paused"},
}};

}  // namespace

QString requestKindName(IPCRequest::Kind kind) { return nameOf(requestKindNames, kind); }

std::optional<IPCRequest::Kind> requestKindNamed(const QString& name)
{
    return caseOf(requestKindNames, name);
}

// --- identifiers and devices

QJsonValue encode(const NodeID& value) { return value.text; }

template <>
NodeID decode<NodeID>(const QJsonValue& json, const QString& path)
{
    return NodeID{stringOf(json, path)};
}

QJsonValue encode(const DeviceKind& value) { return nameOf(deviceKindNames, value); }

template <>
DeviceKind decode<DeviceKind>(const QJsonValue& json, const QString& path)
{
    // Newer nodes may know more kinds; those are shown like any unknown device.
    return caseOf(deviceKindNames, stringOf(json, path)).value_or(DeviceKind::other);
}

QJsonValue encode(const StatusDevice& value)
{
    QJsonObject o;
    putOptional(o, QStringLiteral("name"), value.name);
    o.insert(QStringLiteral("kind"), encode(value.kind));
    return o;
}

template <>
StatusDevice decode<StatusDevice>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    StatusDevice d;
    d.name = optionalString(o, QStringLiteral("name"), path);
    d.kind = decode<DeviceKind>(o.value(QStringLiteral("kind")), member(path, QStringLiteral("kind")));
    return d;
}

// --- overview

QJsonValue encode(const StatusChip& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), nameOf(chipKindNames, value.kind));
    if (value.kind == StatusChip::Kind::sharing) {
        o.insert(QStringLiteral("online"), value.online);
        o.insert(QStringLiteral("total"), value.total);
        o.insert(QStringLiteral("uncounted"), value.uncounted);
    }
    return o;
}

template <>
StatusChip decode<StatusChip>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    const auto kind =
        enumOf(chipKindNames, o.value(QStringLiteral("kind")), member(path, QStringLiteral("kind")));
    if (kind != StatusChip::Kind::sharing)
        return StatusChip::of(kind);
    const int online = countOf(o.value(QStringLiteral("online")), member(path, QStringLiteral("online")));
    const int total = countOf(o.value(QStringLiteral("total")), member(path, QStringLiteral("total")));
    const bool uncounted =
        boolOf(o.value(QStringLiteral("uncounted")), member(path, QStringLiteral("uncounted")));
    return StatusChip::sharing(online, total, uncounted);
}

QJsonValue encode(const StatusWarning& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), nameOf(warningKindNames, value.kind));
    if (value.kind == StatusWarning::Kind::couldNotStart)
        o.insert(QStringLiteral("reason"), value.reason);
    return o;
}

template <>
StatusWarning decode<StatusWarning>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    const auto kind =
        enumOf(warningKindNames, o.value(QStringLiteral("kind")), member(path, QStringLiteral("kind")));
    if (kind != StatusWarning::Kind::couldNotStart)
        return StatusWarning::of(kind);
    return StatusWarning::couldNotStart(
        stringOf(o.value(QStringLiteral("reason")), member(path, QStringLiteral("reason"))));
}

QJsonValue encode(const StatusOverview& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("chip"), encode(value.chip));
    putOptional(o, QStringLiteral("thisMacName"), value.thisMacName);
    putOptional(o, QStringLiteral("thisMacKind"), value.thisMacKind);
    putOptional(o, QStringLiteral("inputSource"), value.inputSource);
    putOptional(o, QStringLiteral("focusNode"), value.focusNode);
    o.insert(QStringLiteral("online"), value.online);
    o.insert(QStringLiteral("total"), value.total);
    o.insert(QStringLiteral("uncounted"), value.uncounted);
    putOptional(o, QStringLiteral("running"), value.running);
    o.insert(QStringLiteral("warnings"), encodeList(value.warnings));
    o.insert(QStringLiteral("needsPermissions"), value.needsPermissions);
    return o;
}

template <>
StatusOverview decode<StatusOverview>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    StatusOverview s;
    s.chip = decode<StatusChip>(o.value(QStringLiteral("chip")), member(path, QStringLiteral("chip")));
    s.thisMacName = optionalString(o, QStringLiteral("thisMacName"), path);
    s.thisMacKind = optionalOf<DeviceKind>(o, QStringLiteral("thisMacKind"), path);
    s.inputSource = optionalOf<StatusDevice>(o, QStringLiteral("inputSource"), path);
    s.focusNode = optionalOf<StatusDevice>(o, QStringLiteral("focusNode"), path);
    s.online = countOf(o.value(QStringLiteral("online")), member(path, QStringLiteral("online")));
    s.total = countOf(o.value(QStringLiteral("total")), member(path, QStringLiteral("total")));
    s.uncounted = boolOf(o.value(QStringLiteral("uncounted")), member(path, QStringLiteral("uncounted")));
    s.running = optionalBool(o, QStringLiteral("running"), path);
    s.warnings =
        listOf<StatusWarning>(o.value(QStringLiteral("warnings")), member(path, QStringLiteral("warnings")));
    s.needsPermissions =
        boolOf(o.value(QStringLiteral("needsPermissions")), member(path, QStringLiteral("needsPermissions")));
    return s;
}

// --- chords

QJsonValue encode(const ChordModifiers& value) { return static_cast<qint64>(value.raw); }

template <>
ChordModifiers decode<ChordModifiers>(const QJsonValue& json, const QString& path)
{
    const auto raw =
        static_cast<std::uint32_t>(integralOf(json, path, 0, std::numeric_limits<std::uint32_t>::max()));
    if ((raw & ~ChordModifiers::all) != 0)
        fail(path, QStringLiteral("unknown modifier bits"));
    return ChordModifiers{raw};
}

QJsonValue encode(const Chord& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("keyCode"), static_cast<int>(value.keyCode));
    o.insert(QStringLiteral("modifiers"), encode(value.modifiers));
    return o;
}

template <>
Chord decode<Chord>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    const auto keyCode = static_cast<std::uint16_t>(integralOf(o.value(QStringLiteral("keyCode")),
                                                               member(path, QStringLiteral("keyCode")), 0,
                                                               std::numeric_limits<std::uint16_t>::max()));
    const auto modifiers = decode<ChordModifiers>(o.value(QStringLiteral("modifiers")),
                                                  member(path, QStringLiteral("modifiers")));
    const auto chord = Chord::make(keyCode, modifiers);
    if (!chord)
        fail(path, QStringLiteral("not a valid chord"));
    return *chord;
}

// --- failures and joins

QJsonValue encode(const IPCFailure& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("code"), value.code);
    o.insert(QStringLiteral("detail"), value.detail);
    return o;
}

template <>
IPCFailure decode<IPCFailure>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    IPCFailure f;
    f.code = stringOf(o.value(QStringLiteral("code")), member(path, QStringLiteral("code")));
    // A failure without detail is common enough that a missing key means "no detail".
    f.detail = optionalString(o, QStringLiteral("detail"), path).value_or(QString());
    return f;
}

QJsonValue encode(const JoinStatus& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), nameOf(joinKindNames, value.kind));
    o.insert(QStringLiteral("target"), value.target);
    if (value.kind == JoinStatus::Kind::waiting)
        o.insert(QStringLiteral("code"), value.code);
    if (value.kind == JoinStatus::Kind::failed)
        o.insert(QStringLiteral("failure"), encode(value.failure));
    return o;
}

template <>
JoinStatus decode<JoinStatus>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    JoinStatus j;
    j.kind = enumOf(joinKindNames, o.value(QStringLiteral("kind")), member(path, QStringLiteral("kind")));
    j.target = stringOf(o.value(QStringLiteral("target")), member(path, QStringLiteral("target")));
    if (j.kind == JoinStatus::Kind::waiting)
        j.code = stringOf(o.value(QStringLiteral("code")), member(path, QStringLiteral("code")));
    if (j.kind == JoinStatus::Kind::failed)
        j.failure =
            decode<IPCFailure>(o.value(QStringLiteral("failure")), member(path, QStringLiteral("failure")));
    return j;
}

// --- slices

QJsonValue encode(const ConfiguratorStatus& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("ready"), value.ready);
    putOptional(o, QStringLiteral("join"), value.join);
    o.insert(QStringLiteral("searching"), value.searching);
    putOptional(o, QStringLiteral("detectedLayoutToggle"), value.detectedLayoutToggle);
    putOptional(o, QStringLiteral("listeningAddress"), value.listeningAddress);
    return o;
}

template <>
ConfiguratorStatus decode<ConfiguratorStatus>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    ConfiguratorStatus c;
    c.ready = boolOf(o.value(QStringLiteral("ready")), member(path, QStringLiteral("ready")));
    c.join = optionalOf<JoinStatus>(o, QStringLiteral("join"), path);
    c.searching = boolOf(o.value(QStringLiteral("searching")), member(path, QStringLiteral("searching")));
    c.detectedLayoutToggle = optionalOf<Chord>(o, QStringLiteral("detectedLayoutToggle"), path);
    c.listeningAddress = optionalString(o, QStringLiteral("listeningAddress"), path);
    return c;
}

QJsonValue encode(const NodeConfig& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("listenAddress"), value.listenAddress);
    o.insert(QStringLiteral("discovery"), value.discovery);
    putOptional(o, QStringLiteral("layoutToggle"), value.layoutToggle);
    return o;
}

template <>
NodeConfig decode<NodeConfig>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    NodeConfig c;
    c.listenAddress =
        stringOf(o.value(QStringLiteral("listenAddress")), member(path, QStringLiteral("listenAddress")));
    c.discovery = boolOf(o.value(QStringLiteral("discovery")), member(path, QStringLiteral("discovery")));
    c.layoutToggle = optionalOf<Chord>(o, QStringLiteral("layoutToggle"), path);
    return c;
}

QJsonValue encode(const MemberStatus& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), encode(value.id));
    o.insert(QStringLiteral("name"), value.name);
    o.insert(QStringLiteral("detail"), value.detail);
    o.insert(QStringLiteral("online"), value.online);
    o.insert(QStringLiteral("inputAvailable"), value.inputAvailable);
    o.insert(QStringLiteral("isThisMac"), value.isThisMac);
    putOptional(o, QStringLiteral("model"), value.model);
    putOptional(o, QStringLiteral("os"), value.os);
    return o;
}

template <>
MemberStatus decode<MemberStatus>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    MemberStatus m;
    m.id = decode<NodeID>(o.value(QStringLiteral("id")), member(path, QStringLiteral("id")));
    m.name = stringOf(o.value(QStringLiteral("name")), member(path, QStringLiteral("name")));
    m.detail = stringOf(o.value(QStringLiteral("detail")), member(path, QStringLiteral("detail")));
    m.online = boolOf(o.value(QStringLiteral("online")), member(path, QStringLiteral("online")));
    m.inputAvailable =
        boolOf(o.value(QStringLiteral("inputAvailable")), member(path, QStringLiteral("inputAvailable")));
    m.isThisMac = boolOf(o.value(QStringLiteral("isThisMac")), member(path, QStringLiteral("isThisMac")));
    m.model = optionalString(o, QStringLiteral("model"), path);
    m.os = optionalString(o, QStringLiteral("os"), path);
    return m;
}

QJsonValue encode(const DiscoveredNode& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), encode(value.id));
    o.insert(QStringLiteral("name"), value.name);
    o.insert(QStringLiteral("groupSize"), value.groupSize);
    o.insert(QStringLiteral("alone"), value.alone);
    return o;
}

template <>
DiscoveredNode decode<DiscoveredNode>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    DiscoveredNode d;
    d.id = decode<NodeID>(o.value(QStringLiteral("id")), member(path, QStringLiteral("id")));
    d.name = stringOf(o.value(QStringLiteral("name")), member(path, QStringLiteral("name")));
    d.groupSize = countOf(o.value(QStringLiteral("groupSize")), member(path, QStringLiteral("groupSize")));
    d.alone = boolOf(o.value(QStringLiteral("alone")), member(path, QStringLiteral("alone")));
    return d;
}

QJsonValue encode(const JoinRequestStatus& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), static_cast<qint64>(value.id));
    o.insert(QStringLiteral("requesterID"), value.requesterID);
    o.insert(QStringLiteral("requesterName"), value.requesterName);
    o.insert(QStringLiteral("caption"), value.caption);
    o.insert(QStringLiteral("code"), value.code);
    return o;
}

template <>
JoinRequestStatus decode<JoinRequestStatus>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    JoinRequestStatus r;
    r.id = idOf(o.value(QStringLiteral("id")), member(path, QStringLiteral("id")));
    r.requesterID =
        stringOf(o.value(QStringLiteral("requesterID")), member(path, QStringLiteral("requesterID")));
    r.requesterName =
        stringOf(o.value(QStringLiteral("requesterName")), member(path, QStringLiteral("requesterName")));
    r.caption = stringOf(o.value(QStringLiteral("caption")), member(path, QStringLiteral("caption")));
    r.code = stringOf(o.value(QStringLiteral("code")), member(path, QStringLiteral("code")));
    return r;
}

QJsonValue encode(const NetworkInterfaceStatus& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), value.id);
    o.insert(QStringLiteral("name"), value.name);
    o.insert(QStringLiteral("addresses"), QJsonArray::fromStringList(value.addresses));
    return o;
}

template <>
NetworkInterfaceStatus decode<NetworkInterfaceStatus>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    NetworkInterfaceStatus n;
    n.id = stringOf(o.value(QStringLiteral("id")), member(path, QStringLiteral("id")));
    n.name = stringOf(o.value(QStringLiteral("name")), member(path, QStringLiteral("name")));
    const QString addressesPath = member(path, QStringLiteral("addresses"));
    const QJsonArray addresses = arrayOf(o.value(QStringLiteral("addresses")), addressesPath);
    QStringList list;
    list.reserve(addresses.size());
    for (qsizetype i = 0; i < addresses.size(); ++i)
        list.append(stringOf(addresses.at(i), element(addressesPath, i)));
    n.addresses = std::move(list);
    return n;
}

QJsonValue encode(const NetworkAccessStatus& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("interfaces"), encodeList(value.interfaces));
    return o;
}

template <>
NetworkAccessStatus decode<NetworkAccessStatus>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    NetworkAccessStatus n;
    n.interfaces = listOf<NetworkInterfaceStatus>(o.value(QStringLiteral("interfaces")),
                                                  member(path, QStringLiteral("interfaces")));
    return n;
}

QJsonValue encode(const NodeSettings& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("zarpSpeed"), value.zarpSpeed);
    o.insert(QStringLiteral("systemTransitions"), value.systemTransitions);
    o.insert(QStringLiteral("cornerDrift"), value.cornerDrift);
    o.insert(QStringLiteral("cornerTilt"), value.cornerTilt);
    o.insert(QStringLiteral("physicalGlimmetSize"), value.physicalGlimmetSize);
    o.insert(QStringLiteral("relay"), value.relay);
    o.insert(QStringLiteral("relayConcealed"), value.relayConcealed);
    return o;
}

template <>
NodeSettings decode<NodeSettings>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    NodeSettings s;
    const QString speedPath = member(path, QStringLiteral("zarpSpeed"));
    s.zarpSpeed = finiteOf(o.value(QStringLiteral("zarpSpeed")), speedPath);
    if (s.zarpSpeed < NodeSettings::minZarpSpeed || s.zarpSpeed > NodeSettings::maxZarpSpeed)
        fail(speedPath, QStringLiteral("out of range"));
    s.systemTransitions = boolOf(o.value(QStringLiteral("systemTransitions")),
                                 member(path, QStringLiteral("systemTransitions")));
    s.cornerDrift =
        boolOf(o.value(QStringLiteral("cornerDrift")), member(path, QStringLiteral("cornerDrift")));
    s.cornerTilt = boolOf(o.value(QStringLiteral("cornerTilt")), member(path, QStringLiteral("cornerTilt")));
    s.physicalGlimmetSize = boolOf(o.value(QStringLiteral("physicalGlimmetSize")),
                                   member(path, QStringLiteral("physicalGlimmetSize")));
    s.relay = boolOf(o.value(QStringLiteral("relay")), member(path, QStringLiteral("relay")));
    s.relayConcealed =
        boolOf(o.value(QStringLiteral("relayConcealed")), member(path, QStringLiteral("relayConcealed")));
    return s;
}

QJsonValue encode(const NodeSlices& value)
{
    QJsonObject o;
    putOptional(o, QStringLiteral("configurator"), value.configurator);
    if (value.members)
        o.insert(QStringLiteral("members"), encodeList(*value.members));
    if (value.discovered)
        o.insert(QStringLiteral("discovered"), encodeList(*value.discovered));
    if (value.requests)
        o.insert(QStringLiteral("requests"), encodeList(*value.requests));
    putOptional(o, QStringLiteral("networkAccess"), value.networkAccess);
    putOptional(o, QStringLiteral("settings"), value.settings);
    putOptional(o, QStringLiteral("config"), value.config);
    putOptional(o, QStringLiteral("catalogue"), value.catalogue);
    putOptional(o, QStringLiteral("arrangement"), value.arrangement);
    putOptional(o, QStringLiteral("crossingPreview"), value.crossingPreview);
    return o;
}

namespace {

template <typename T>
std::optional<QList<T>> optionalList(const QJsonObject& o, const QString& key, const QString& path)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return listOf<T>(v, member(path, key));
}

// Requests are answered by id: a list naming one id twice cannot be answered safely.
void requireUniqueRequestIDs(const std::optional<QList<JoinRequestStatus>>& requests, const QString& path)
{
    if (!requests)
        return;
    QSet<quint64> seen;
    for (qsizetype i = 0; i < requests->size(); ++i) {
        const quint64 id = requests->at(i).id;
        if (seen.contains(id))
            fail(member(element(path, i), QStringLiteral("id")),
                 QStringLiteral("the id %1 is listed twice").arg(id));
        seen.insert(id);
    }
}

}  // namespace

template <>
NodeSlices decode<NodeSlices>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    NodeSlices s;
    s.configurator = optionalOf<ConfiguratorStatus>(o, QStringLiteral("configurator"), path);
    s.members = optionalList<MemberStatus>(o, QStringLiteral("members"), path);
    s.discovered = optionalList<DiscoveredNode>(o, QStringLiteral("discovered"), path);
    s.requests = optionalList<JoinRequestStatus>(o, QStringLiteral("requests"), path);
    requireUniqueRequestIDs(s.requests, member(path, QStringLiteral("requests")));
    s.networkAccess = optionalOf<NetworkAccessStatus>(o, QStringLiteral("networkAccess"), path);
    s.settings = optionalOf<NodeSettings>(o, QStringLiteral("settings"), path);
    s.config = optionalOf<NodeConfig>(o, QStringLiteral("config"), path);
    s.catalogue = optionalOf<GlimmetCatalogueState>(o, QStringLiteral("catalogue"), path);
    s.arrangement = optionalOf<ArrangementState>(o, QStringLiteral("arrangement"), path);
    s.crossingPreview = optionalOf<CrossingPreviewRequest>(o, QStringLiteral("crossingPreview"), path);
    return s;
}

// --- requests

QJsonValue encode(const IPCRequest& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), nameOf(requestKindNames, value.kind));
    switch (value.kind) {
    case IPCRequest::Kind::joinNode:
    case IPCRequest::Kind::removeMember:
        o.insert(QStringLiteral("node"), encode(value.node));
        break;
    case IPCRequest::Kind::joinByAddress:
        o.insert(QStringLiteral("address"), value.address);
        break;
    case IPCRequest::Kind::approveJoin:
    case IPCRequest::Kind::rejectJoin:
        o.insert(QStringLiteral("requestID"), static_cast<qint64>(value.requestID));
        break;
    case IPCRequest::Kind::setDiscovery:
        o.insert(QStringLiteral("enabled"), value.enabled);
        break;
    case IPCRequest::Kind::setLayoutToggle:
        putOptional(o, QStringLiteral("chord"), value.chord);
        break;
    case IPCRequest::Kind::pauseSharing:
    case IPCRequest::Kind::resumeSharing:
    case IPCRequest::Kind::cancelJoin:
    case IPCRequest::Kind::leaveGroup:
        break;
    }
    return o;
}

template <>
IPCRequest decode<IPCRequest>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    const auto kind =
        enumOf(requestKindNames, o.value(QStringLiteral("kind")), member(path, QStringLiteral("kind")));
    switch (kind) {
    case IPCRequest::Kind::pauseSharing:
        return IPCRequest::pauseSharing();
    case IPCRequest::Kind::resumeSharing:
        return IPCRequest::resumeSharing();
    case IPCRequest::Kind::cancelJoin:
        return IPCRequest::cancelJoin();
    case IPCRequest::Kind::leaveGroup:
        return IPCRequest::leaveGroup();
    case IPCRequest::Kind::joinNode:
        return IPCRequest::joinNode(
            decode<NodeID>(o.value(QStringLiteral("node")), member(path, QStringLiteral("node"))));
    case IPCRequest::Kind::removeMember:
        return IPCRequest::removeMember(
            decode<NodeID>(o.value(QStringLiteral("node")), member(path, QStringLiteral("node"))));
    case IPCRequest::Kind::joinByAddress:
        return IPCRequest::joinByAddress(
            stringOf(o.value(QStringLiteral("address")), member(path, QStringLiteral("address"))));
    case IPCRequest::Kind::approveJoin:
        return IPCRequest::approveJoin(
            idOf(o.value(QStringLiteral("requestID")), member(path, QStringLiteral("requestID"))));
    case IPCRequest::Kind::rejectJoin:
        return IPCRequest::rejectJoin(
            idOf(o.value(QStringLiteral("requestID")), member(path, QStringLiteral("requestID"))));
    case IPCRequest::Kind::setDiscovery:
        return IPCRequest::setDiscovery(
            boolOf(o.value(QStringLiteral("enabled")), member(path, QStringLiteral("enabled"))));
    case IPCRequest::Kind::setLayoutToggle:
        return IPCRequest::setLayoutToggle(optionalOf<Chord>(o, QStringLiteral("chord"), path));
    }
    fail(member(path, QStringLiteral("kind")), QStringLiteral("unknown value"));
}

// --- store values

QJsonValue encode(const OpenedJoinRequest& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), static_cast<qint64>(value.id));
    o.insert(QStringLiteral("requesterID"), value.requesterID);
    o.insert(QStringLiteral("caption"), value.caption);
    o.insert(QStringLiteral("code"), value.code);
    return o;
}

template <>
OpenedJoinRequest decode<OpenedJoinRequest>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    OpenedJoinRequest r;
    r.id = idOf(o.value(QStringLiteral("id")), member(path, QStringLiteral("id")));
    r.requesterID =
        stringOf(o.value(QStringLiteral("requesterID")), member(path, QStringLiteral("requesterID")));
    r.caption = stringOf(o.value(QStringLiteral("caption")), member(path, QStringLiteral("caption")));
    r.code = stringOf(o.value(QStringLiteral("code")), member(path, QStringLiteral("code")));
    return r;
}

QJsonValue encode(const UpdateNotice& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("version"), value.version);
    o.insert(QStringLiteral("releaseNotes"), value.releaseNotes);
    if (value.downloadURL)
        o.insert(QStringLiteral("downloadURL"), value.downloadURL->toString(QUrl::FullyEncoded));
    return o;
}

template <>
UpdateNotice decode<UpdateNotice>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    UpdateNotice u;
    u.version = stringOf(o.value(QStringLiteral("version")), member(path, QStringLiteral("version")));
    u.releaseNotes =
        stringOf(o.value(QStringLiteral("releaseNotes")), member(path, QStringLiteral("releaseNotes")));
    if (auto text = optionalString(o, QStringLiteral("downloadURL"), path)) {
        const QUrl url(*text, QUrl::StrictMode);
        if (!url.isValid() || url.isRelative())
            fail(member(path, QStringLiteral("downloadURL")), QStringLiteral("expected an absolute URL"));
        u.downloadURL = url;
    }
    return u;
}

QJsonValue encode(const CrashReportingConsent& value) { return nameOf(consentNames, value); }

template <>
CrashReportingConsent decode<CrashReportingConsent>(const QJsonValue& json, const QString& path)
{
    return enumOf(consentNames, json, path);
}

QJsonValue encode(const InputAccess& value) { return nameOf(inputAccessNames, value); }

template <>
InputAccess decode<InputAccess>(const QJsonValue& json, const QString& path)
{
    return enumOf(inputAccessNames, json, path);
}

}  // namespace kit::json
