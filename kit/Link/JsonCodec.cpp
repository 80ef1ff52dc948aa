/*
 * Translates the node's values to and from JSON. The value types have an encode() and a read()
 * that mirror each other key by key, so a change to one side needs the same change to the other.
 * read() takes the FieldPath of what it reads and passes longer paths down to nested values, so an
 * error can name the exact field. readSlices() reads a whole NodeSlices and may be given a memo
 * for the larger slices. For commands, requestArguments() and readRequest() handle the bare
 * arguments, while the IPCRequest pair puts the command's name beside them under "kind".
 */
#include "kit/Link/JsonCodec.h"

#include "kit/Link/CommandNames.h"
#include "kit/Link/JsonReading.h"
#include "kit/Link/ListMemo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace kit::json {

namespace {

// An error about the message itself has an empty field and gives the problem alone; otherwise the
// text looks like "kind: unknown value".
QString describe(const QString& field, const QString& problem)
{
    return field.isEmpty() ? problem : field + QStringLiteral(": ") + problem;
}

}  // namespace

// The base class is initialised first, from the still intact arguments, and only then are they
// moved into the members. The field and the problem thus stay available separately as well as in
// the what() text.
DecodeError::DecodeError(QString f, QString p)
    : std::runtime_error(describe(f, p).toStdString()), field(std::move(f)), problem(std::move(p))
{
}

namespace {

using namespace reading;

// The bounds 0 to 2147483647 passed along here are what makes the cast to int lossless.
int countAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return static_cast<int>(integralAt(o, key, path, 0, std::numeric_limits<std::int32_t>::max()));
}

// Reads an array item by item and gives each item its own path, such as "warnings[2]", so an error
// tells which one was wrong. Items are not skipped: the result has as many as the array, in the
// same order.
template <typename T>
QList<T> listOf(const Value& json, const FieldPath& path)
{
    const Array array = arrayOf(json, path);
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        out.append(read<T>(array.at(i), FieldPath(path, i)));
    return out;
}

// The child path is a temporary that lives until listOf() has returned, which covers the item
// paths that point back to it.
template <typename T>
QList<T> listAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return listOf<T>(o.value(key), FieldPath(path, key));
}

// Leaves the key out when there is no value, rather than writing null. This template hands the
// value to its type's encode(). For QString and bool the two plain overloads insert the value
// directly, and overload resolution prefers them to the template.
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

// These texts are the wire names. `other` is a name of its own and also what the reader falls back
// to for a name not in the table.
constexpr EnumCase<DeviceKind> deviceKindCases[] = {
    {DeviceKind::macMini, "macMini"}, {DeviceKind::macStudio, "macStudio"}, {DeviceKind::macPro, "macPro"},
    {DeviceKind::pc, "pc"},           {DeviceKind::desktop, "desktop"},     {DeviceKind::laptop, "laptop"},
    {DeviceKind::other, "other"},
};
constexpr EnumNames deviceKindNames{deviceKindCases};

constexpr EnumCase<StatusChip::Kind> chipKindCases[] = {
    {StatusChip::Kind::hidden, "hidden"},
    {StatusChip::Kind::unavailable, "unavailable"},
    {StatusChip::Kind::couldNotStart, "couldNotStart"},
    {StatusChip::Kind::paused, "paused"},
    {StatusChip::Kind::waitingForApproval, "waitingForApproval"},
    {StatusChip::Kind::inputUnavailable, "inputUnavailable"},
    {StatusChip::Kind::controlOnly, "controlOnly"},
    {StatusChip::Kind::onlyThisMac, "onlyThisMac"},
    {StatusChip::Kind::sharing, "sharing"},
};
constexpr EnumNames chipKindNames{chipKindCases};

constexpr EnumCase<StatusWarning::Kind> warningKindCases[] = {
    {StatusWarning::Kind::accessibilityMissing, "accessibilityMissing"},
    {StatusWarning::Kind::controlOnly, "controlOnly"},
    {StatusWarning::Kind::couldNotStart, "couldNotStart"},
};
constexpr EnumNames warningKindNames{warningKindCases};

constexpr EnumCase<JoinStatus::Kind> joinKindCases[] = {
    {JoinStatus::Kind::waiting, "waiting"},
    {JoinStatus::Kind::failed, "failed"},
    {JoinStatus::Kind::accepted, "accepted"},
};
constexpr EnumNames joinKindNames{joinKindCases};

// A request kind's name is its command's name.
struct RequestKindName {
    IPCRequest::Kind kind;
    // The address of a global is a constant expression, which is what lets the table be constexpr;
    // the text itself is read when a lookup dereferences the pointer.
    const QString* name;
};
namespace commands = protocol::commands;
// Both lookups below walk this one table, so a name that can be written can also be read back. It
// covers the eleven kinds of IPCRequest, which are fewer than the commands in CommandNames.h.
constexpr RequestKindName requestKindNames[] = {
    {IPCRequest::Kind::pauseSharing, &commands::pauseSharing},
    {IPCRequest::Kind::resumeSharing, &commands::resumeSharing},
    {IPCRequest::Kind::joinNode, &commands::joinNode},
    {IPCRequest::Kind::joinByAddress, &commands::joinByAddress},
    {IPCRequest::Kind::approveJoin, &commands::approveJoin},
    {IPCRequest::Kind::rejectJoin, &commands::rejectJoin},
    {IPCRequest::Kind::cancelJoin, &commands::cancelJoin},
    {IPCRequest::Kind::leaveGroup, &commands::leaveGroup},
    {IPCRequest::Kind::removeMember, &commands::removeMember},
    {IPCRequest::Kind::setDiscovery, &commands::setDiscovery},
    {IPCRequest::Kind::setLayoutToggle, &commands::setLayoutToggle},
};

constexpr EnumCase<CrashReportingConsent> consentCases[] = {
    {CrashReportingConsent::allowed, "allowed"},
    {CrashReportingConsent::declined, "declined"},
};
constexpr EnumNames consentNames{consentCases};

constexpr EnumCase<InputAccess> inputAccessCases[] = {
    {InputAccess::pending, "pending"},
    {InputAccess::granted, "granted"},
    {InputAccess::missing, "missing"},
    {InputAccess::paused, "paused"},
};
constexpr EnumNames inputAccessNames{inputAccessCases};

}  // namespace

// An empty result means that the kind has no entry in the table.
QString requestKindName(IPCRequest::Kind kind)
{
    for (const auto& [k, name] : requestKindNames)
        if (k == kind)
            return *name;
    return {};
}

// Gives none for a command that has a name but no IPCRequest kind, such as lockSession. The match
// is exact, including upper and lower case.
std::optional<IPCRequest::Kind> requestKindNamed(const QString& name)
{
    for (const auto& [kind, n] : requestKindNames)
        if (*n == name)
            return kind;
    return std::nullopt;
}

// --- identifiers and devices

QJsonValue encode(const NodeID& value) { return value.text; }

template <>
NodeID read<NodeID>(const Value& json, const FieldPath& path)
{
    return NodeID{stringOf(json, path)};
}

QJsonValue encode(const DeviceKind& value) { return deviceKindNames.nameOf(value); }

template <>
DeviceKind read<DeviceKind>(const Value& json, const FieldPath& path)
{
    // Newer nodes may know more kinds; those are shown like any unknown device.
    return deviceKindNames.caseNamed(stringOf(json, path)).value_or(DeviceKind::other);
}

QJsonValue encode(const StatusDevice& value)
{
    QJsonObject o;
    putOptional(o, QStringLiteral("name"), value.name);
    o.insert(QStringLiteral("kind"), encode(value.kind));
    return o;
}

template <>
StatusDevice read<StatusDevice>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    StatusDevice d;
    d.name = optionalStringAt(o, "name"_L1, path);
    d.kind = decodeAt<DeviceKind>(o, "kind"_L1, path);
    return d;
}

// --- overview

QJsonValue encode(const StatusChip& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), chipKindNames.nameOf(value.kind));
    // Counts belong to a sharing chip alone. The other kinds are written as a bare kind, and
    // read() tests the same condition before it asks for the counts.
    if (value.kind == StatusChip::Kind::sharing) {
        o.insert(QStringLiteral("online"), value.online);
        o.insert(QStringLiteral("total"), value.total);
        o.insert(QStringLiteral("uncounted"), value.uncounted);
    }
    return o;
}

template <>
StatusChip read<StatusChip>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    const auto kind = chipKindNames.readAt(o, "kind"_L1, path);
    // Counts that come with another kind are ignored, not refused, because the function returns
    // before looking at them.
    if (kind != StatusChip::Kind::sharing)
        return StatusChip::of(kind);
    const int online = countAt(o, "online"_L1, path);
    const int total = countAt(o, "total"_L1, path);
    const bool uncounted = boolAt(o, "uncounted"_L1, path);
    return StatusChip::sharing(online, total, uncounted);
}

QJsonValue encode(const StatusWarning& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), warningKindNames.nameOf(value.kind));
    // The reason goes with couldNotStart alone. read() asks for it under the same condition, so
    // the two tests have to change together.
    if (value.kind == StatusWarning::Kind::couldNotStart)
        o.insert(QStringLiteral("reason"), value.reason);
    return o;
}

template <>
StatusWarning read<StatusWarning>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    const auto kind = warningKindNames.readAt(o, "kind"_L1, path);
    if (kind != StatusWarning::Kind::couldNotStart)
        return StatusWarning::of(kind);
    return StatusWarning::couldNotStart(stringAt(o, "reason"_L1, path));
}

QJsonValue encode(const StatusOverview& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("chip"), encode(value.chip));
    putOptional(o, QStringLiteral("thisMacName"), value.thisMacName);
    putOptional(o, QStringLiteral("thisMacKind"), value.thisMacKind);
    putOptional(o, QStringLiteral("inputSource"), value.inputSource);
    putOptional(o, QStringLiteral("focusNode"), value.focusNode);
    // Written whatever the chip's kind is, while the chip carries counts of its own only when it
    // is sharing.
    o.insert(QStringLiteral("online"), value.online);
    o.insert(QStringLiteral("total"), value.total);
    o.insert(QStringLiteral("uncounted"), value.uncounted);
    putOptional(o, QStringLiteral("running"), value.running);
    o.insert(QStringLiteral("warnings"), encode(value.warnings));
    o.insert(QStringLiteral("needsPermissions"), value.needsPermissions);
    return o;
}

template <>
StatusOverview read<StatusOverview>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    StatusOverview s;
    s.chip = decodeAt<StatusChip>(o, "chip"_L1, path);
    s.thisMacName = optionalStringAt(o, "thisMacName"_L1, path);
    s.thisMacKind = optionalAt<DeviceKind>(o, "thisMacKind"_L1, path);
    s.inputSource = optionalAt<StatusDevice>(o, "inputSource"_L1, path);
    s.focusNode = optionalAt<StatusDevice>(o, "focusNode"_L1, path);
    s.online = countAt(o, "online"_L1, path);
    s.total = countAt(o, "total"_L1, path);
    s.uncounted = boolAt(o, "uncounted"_L1, path);
    // Has three states: true, false and not stated, the last of which encode() expresses by
    // leaving the key out.
    s.running = optionalBoolAt(o, "running"_L1, path);
    s.warnings = listAt<StatusWarning>(o, "warnings"_L1, path);
    s.needsPermissions = boolAt(o, "needsPermissions"_L1, path);
    return s;
}

// --- chords

QJsonValue encode(const ChordModifiers& value) { return static_cast<qint64>(value.raw); }

template <>
ChordModifiers read<ChordModifiers>(const Value& json, const FieldPath& path)
{
    // The bounds span the whole 32-bit range, so the cast cannot drop high bits that the mask test
    // below would then fail to see.
    const auto raw =
        static_cast<std::uint32_t>(integralOf(json, path, 0, std::numeric_limits<std::uint32_t>::max()));
    // Unknown bits are refused, not masked off, since dropping one would silently turn the chord
    // into another. If `all` were binary 1111, a raw value of 10001 would leave 10000 here and
    // fail.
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
Chord read<Chord>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    // The key code is bounded to 0 to 65535 before the cast; without the bound, 65537 would wrap
    // round to key code 1.
    const auto keyCode = static_cast<std::uint16_t>(integralOf(
        o.value("keyCode"_L1), FieldPath(path, "keyCode"_L1), 0, std::numeric_limits<std::uint16_t>::max()));
    const auto modifiers = decodeAt<ChordModifiers>(o, "modifiers"_L1, path);
    // A key code and modifiers that are each acceptable may still not form a chord together. The
    // pair therefore goes through Chord::make, and an empty result is reported at the path of the
    // chord, not at one of its two keys.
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
IPCFailure read<IPCFailure>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    IPCFailure f;
    f.code = stringAt(o, "code"_L1, path);
    // A failure without detail is common enough that a missing key means "no detail".
    f.detail = optionalStringAt(o, "detail"_L1, path).value_or(QString());
    return f;
}

QJsonValue encode(const JoinStatus& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), joinKindNames.nameOf(value.kind));
    o.insert(QStringLiteral("target"), value.target);
    // This `code` goes with a waiting join. The code of a failed one is a different thing and sits
    // inside `failure`.
    if (value.kind == JoinStatus::Kind::waiting)
        o.insert(QStringLiteral("code"), value.code);
    if (value.kind == JoinStatus::Kind::failed)
        o.insert(QStringLiteral("failure"), encode(value.failure));
    return o;
}

template <>
JoinStatus read<JoinStatus>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    JoinStatus j;
    // The kind comes first because it decides which further key is read: `code` for waiting,
    // `failure` for failed. An accepted join has just its target.
    j.kind = joinKindNames.readAt(o, "kind"_L1, path);
    j.target = stringAt(o, "target"_L1, path);
    if (j.kind == JoinStatus::Kind::waiting)
        j.code = stringAt(o, "code"_L1, path);
    if (j.kind == JoinStatus::Kind::failed)
        j.failure = decodeAt<IPCFailure>(o, "failure"_L1, path);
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
ConfiguratorStatus read<ConfiguratorStatus>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    ConfiguratorStatus c;
    c.ready = boolAt(o, "ready"_L1, path);
    c.join = optionalAt<JoinStatus>(o, "join"_L1, path);
    c.searching = boolAt(o, "searching"_L1, path);
    c.detectedLayoutToggle = optionalAt<Chord>(o, "detectedLayoutToggle"_L1, path);
    c.listeningAddress = optionalStringAt(o, "listeningAddress"_L1, path);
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
NodeConfig read<NodeConfig>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    NodeConfig c;
    c.listenAddress = stringAt(o, "listenAddress"_L1, path);
    c.discovery = boolAt(o, "discovery"_L1, path);
    c.layoutToggle = optionalAt<Chord>(o, "layoutToggle"_L1, path);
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
    // The model and the system are left out when unknown, whereas `name` and `detail` are written
    // even when they are empty, because read() takes those two as plain strings.
    putOptional(o, QStringLiteral("model"), value.model);
    putOptional(o, QStringLiteral("os"), value.os);
    return o;
}

template <>
MemberStatus read<MemberStatus>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    MemberStatus m;
    m.id = decodeAt<NodeID>(o, "id"_L1, path);
    m.name = stringAt(o, "name"_L1, path);
    m.detail = stringAt(o, "detail"_L1, path);
    m.online = boolAt(o, "online"_L1, path);
    m.inputAvailable = boolAt(o, "inputAvailable"_L1, path);
    m.isThisMac = boolAt(o, "isThisMac"_L1, path);
    m.model = optionalStringAt(o, "model"_L1, path);
    m.os = optionalStringAt(o, "os"_L1, path);
    return m;
}

QJsonValue encode(const DiscoveredNode& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), encode(value.id));
    o.insert(QStringLiteral("name"), value.name);
    // Written as a plain number and read back through countAt(), whose lower bound is 0.
    o.insert(QStringLiteral("groupSize"), value.groupSize);
    o.insert(QStringLiteral("alone"), value.alone);
    return o;
}

template <>
DiscoveredNode read<DiscoveredNode>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    DiscoveredNode d;
    d.id = decodeAt<NodeID>(o, "id"_L1, path);
    d.name = stringAt(o, "name"_L1, path);
    d.groupSize = countAt(o, "groupSize"_L1, path);
    d.alone = boolAt(o, "alone"_L1, path);
    return d;
}

QJsonValue encode(const JoinRequestStatus& value)
{
    QJsonObject o;
    // QJsonValue has no unsigned 64-bit form, so the id travels as a signed one. Ids up to
    // 9223372036854775807 keep their value.
    o.insert(QStringLiteral("id"), static_cast<qint64>(value.id));
    o.insert(QStringLiteral("requesterID"), value.requesterID);
    o.insert(QStringLiteral("requesterName"), value.requesterName);
    o.insert(QStringLiteral("caption"), value.caption);
    o.insert(QStringLiteral("code"), value.code);
    return o;
}

template <>
JoinRequestStatus read<JoinRequestStatus>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    JoinRequestStatus r;
    r.id = idAt(o, "id"_L1, path);
    r.requesterID = stringAt(o, "requesterID"_L1, path);
    r.requesterName = stringAt(o, "requesterName"_L1, path);
    r.caption = stringAt(o, "caption"_L1, path);
    r.code = stringAt(o, "code"_L1, path);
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
NetworkInterfaceStatus read<NetworkInterfaceStatus>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    NetworkInterfaceStatus n;
    n.id = stringAt(o, "id"_L1, path);
    n.name = stringAt(o, "name"_L1, path);
    // Kept in a named variable because the path of each address points to it and does not copy it,
    // so it must live through the whole loop.
    const FieldPath addressesPath(path, "addresses"_L1);
    const Array addresses = arrayOf(o.value("addresses"_L1), addressesPath);
    // The addresses are checked one at a time, so an item that is not a string is reported by
    // position, as in "addresses[1]".
    QStringList list;
    list.reserve(addresses.size());
    for (qsizetype i = 0; i < addresses.size(); ++i)
        list.append(stringOf(addresses.at(i), FieldPath(addressesPath, i)));
    n.addresses = std::move(list);
    return n;
}

QJsonValue encode(const NetworkAccessStatus& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("interfaces"), encode(value.interfaces));
    return o;
}

template <>
NetworkAccessStatus read<NetworkAccessStatus>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    NetworkAccessStatus n;
    n.interfaces = listAt<NetworkInterfaceStatus>(o, "interfaces"_L1, path);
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
NodeSettings read<NodeSettings>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    NodeSettings s;
    // Held in a variable because the read and the range check below both report against this
    // field.
    const FieldPath speedPath(path, "zarpSpeed"_L1);
    s.zarpSpeed = finiteOf(o.value("zarpSpeed"_L1), speedPath);
    // The two limits themselves are allowed. Both comparisons are false for NaN, so this test
    // alone would let one through; it relies on finiteOf() having read the number first.
    if (s.zarpSpeed < NodeSettings::minZarpSpeed || s.zarpSpeed > NodeSettings::maxZarpSpeed)
        fail(speedPath, QStringLiteral("out of range"));
    s.systemTransitions = boolAt(o, "systemTransitions"_L1, path);
    s.cornerDrift = boolAt(o, "cornerDrift"_L1, path);
    s.cornerTilt = boolAt(o, "cornerTilt"_L1, path);
    s.physicalGlimmetSize = boolAt(o, "physicalGlimmetSize"_L1, path);
    s.relay = boolAt(o, "relay"_L1, path);
    s.relayConcealed = boolAt(o, "relayConcealed"_L1, path);
    return s;
}

QJsonValue encode(const NodeSlices& value)
{
    QJsonObject o;
    // forEachSlice hands over each slice's wire name and member pointer. Going through it here and
    // in readSlices() keeps the two on the same set of slices and the same names.
    forEachSlice([&](const auto& field) {
        // A slice that is not set is left out, so a partial NodeSlices encodes to just the parts
        // it holds.
        if (const auto& slice = value.*field.member)
            o.insert(QLatin1StringView(field.name), encode(*slice));
    });
    return o;
}

namespace {

// Requests are answered by id: a list naming one id twice cannot be answered safely.
void requireUniqueRequestIDs(const QList<JoinRequestStatus>& requests, const FieldPath& path)
{
    // For the ids 4, 7, 4 the first two are added, and the third item is then found in the set and
    // reported with a path ending in "[2].id".
    QSet<quint64> seen;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const quint64 id = requests.at(i).id;
        // Tested before the insert, as an id added first would be found at once and refused as its
        // own duplicate.
        if (seen.contains(id))
            fail(FieldPath(FieldPath(path, i), "id"_L1), QStringLiteral("the id %1 is listed twice").arg(id));
        seen.insert(id);
    }
}

// Tells at compile time whether a type is a QList and, if so, what its items are. sliceOf() uses
// it to choose between reading an array of items and reading a single value.
template <typename T>
struct ListTraits : std::false_type {
};
template <typename T>
struct ListTraits<QList<T>> : std::true_type {
    using Item = T;
};

// Reads a list with or without a memo. A null memo means that each item is read afresh. Otherwise
// the memo gets the array and a function that reads one item, and it is up to the memo when to
// call that function.
template <typename T>
QList<T> listThrough(ListMemo<T>* memo, const Value& json, const FieldPath& path)
{
    if (!memo)
        return listOf<T>(json, path);
    return memo->read(arrayOf(json, path), path,
                      [](const Value& item, const FieldPath& itemPath) { return read<T>(item, itemPath); });
}

// One slice's value; a list slice is an array of its items.
template <typename T>
T sliceOf(const Value& json, const FieldPath& path, SliceMemo* memo)
{
    // The members, the join requests and the catalogue each have their own part of the memo; other
    // slices are read without one. `memo` may be null, so the address of a part is taken only
    // after testing it.
    if constexpr (std::is_same_v<T, QList<MemberStatus>>) {
        return listThrough(memo ? &memo->members : nullptr, json, path);
    } else if constexpr (std::is_same_v<T, QList<JoinRequestStatus>>) {
        T list = listThrough(memo ? &memo->requests : nullptr, json, path);
        // Runs on each read, with or without a memo, because uniqueness is a property of the whole
        // list and cannot be told from an item on its own.
        requireUniqueRequestIDs(list, path);
        return list;
    } else if constexpr (std::is_same_v<T, GlimmetCatalogueState>) {
        return readCatalogue(json, path, memo ? &memo->glimmets : nullptr);
    } else if constexpr (ListTraits<T>::value) {
        // Has to come after the member and request branches. Those types are lists too, so if this
        // test stood first they would be read without their memo, and the request ids would not be
        // checked for duplicates.
        return listOf<typename ListTraits<T>::Item>(json, path);
    } else {
        return read<T>(json, path);
    }
}

}  // namespace

// Starts with no slice set and fills in the ones the object holds. It looks up known names instead
// of walking the object, so a key that matches no slice is passed over here. `memo` may be null,
// which makes it a plain read.
NodeSlices readSlices(const Value& json, const FieldPath& path, SliceMemo* memo)
{
    const Object o = objectOf(json, path);
    NodeSlices s;
    forEachSlice([&](const auto& field) {
        using Slice = typename std::decay_t<decltype(field)>::Value;
        const QLatin1StringView key(field.name);
        const Value v = o.value(key);
        // A slice that counts as absent stays unset, which is not the same as a list slice that is
        // present and has no items.
        if (!isAbsent(v))
            s.*field.member = sliceOf<Slice>(v, FieldPath(path, key), memo);
    });
    return s;
}

// The form without a memo, which lets NodeSlices be read through read<T>() like the other types.
template <>
NodeSlices read<NodeSlices>(const Value& json, const FieldPath& path)
{
    return readSlices(json, path, nullptr);
}

// --- requests

QJsonObject requestArguments(const IPCRequest& value)
{
    QJsonObject o;
    // There is no default label, so a compiler that warns about unhandled enum values points here
    // when a kind is added. The argument keys must match the ones readRequest() looks up.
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
        // Signed for the same reason as the id of a JoinRequestStatus, which is the number being
        // answered.
        o.insert(QStringLiteral("requestID"), static_cast<qint64>(value.requestID));
        break;
    case IPCRequest::Kind::setDiscovery:
        o.insert(QStringLiteral("enabled"), value.enabled);
        break;
    case IPCRequest::Kind::setLayoutToggle:
        // With no chord the arguments stay empty, and readRequest() takes the absent key as none,
        // so the wish to use the detected chord survives the trip.
        putOptional(o, QStringLiteral("chord"), value.chord);
        break;
    // These kinds have no arguments; their cases are spelled out so that the switch covers the
    // whole enum.
    case IPCRequest::Kind::pauseSharing:
    case IPCRequest::Kind::resumeSharing:
    case IPCRequest::Kind::cancelJoin:
    case IPCRequest::Kind::leaveGroup:
        break;
    }
    return o;
}

// Puts the name beside the arguments in one flat object, such as {"enabled": true, "kind":
// "setDiscovery"}. An argument can therefore not be called "kind" itself, because this insert
// would replace it.
QJsonValue encode(const IPCRequest& value)
{
    QJsonObject o = requestArguments(value);
    o.insert(QStringLiteral("kind"), requestKindName(value.kind));
    return o;
}

template <>
IPCRequest read<IPCRequest>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    const QString name = stringAt(o, "kind"_L1, path);
    const auto kind = requestKindNamed(name);
    // The name has to be resolved before any argument is read, as it decides which ones to look
    // for. The error is placed at "kind" and is given the name that was received.
    if (!kind)
        failUnknown(FieldPath(path, "kind"_L1), name);
    return readRequest(*kind, o, path);
}

// The inverse of requestArguments(). It takes the kind as a parameter and does not look for it in
// `o`, so it also serves a caller that has the name from elsewhere and holds just the arguments.
// Building through the factories leaves the fields that the kind does not use at their defaults.
IPCRequest readRequest(IPCRequest::Kind kind, const Object& o, const FieldPath& path)
{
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
        return IPCRequest::joinNode(decodeAt<NodeID>(o, "node"_L1, path));
    case IPCRequest::Kind::removeMember:
        return IPCRequest::removeMember(decodeAt<NodeID>(o, "node"_L1, path));
    case IPCRequest::Kind::joinByAddress:
        return IPCRequest::joinByAddress(stringAt(o, "address"_L1, path));
    case IPCRequest::Kind::approveJoin:
        return IPCRequest::approveJoin(idAt(o, "requestID"_L1, path));
    case IPCRequest::Kind::rejectJoin:
        return IPCRequest::rejectJoin(idAt(o, "requestID"_L1, path));
    case IPCRequest::Kind::setDiscovery:
        return IPCRequest::setDiscovery(boolAt(o, "enabled"_L1, path));
    case IPCRequest::Kind::setLayoutToggle:
        return IPCRequest::setLayoutToggle(optionalAt<Chord>(o, "chord"_L1, path));
    }
    // Reached only when `kind` holds a value outside the enum, since each listed case returns.
    // There is no request to give back then, so it ends in an error.
    fail(FieldPath(path, "kind"_L1), QStringLiteral("unknown value"));
}

// --- store values

QJsonValue encode(const OpenedJoinRequest& value)
{
    // Uses the same keys as JoinRequestStatus except for requesterName, which is neither written
    // nor read for this type.
    QJsonObject o;
    o.insert(QStringLiteral("id"), static_cast<qint64>(value.id));
    o.insert(QStringLiteral("requesterID"), value.requesterID);
    o.insert(QStringLiteral("caption"), value.caption);
    o.insert(QStringLiteral("code"), value.code);
    return o;
}

template <>
OpenedJoinRequest read<OpenedJoinRequest>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    OpenedJoinRequest r;
    r.id = idAt(o, "id"_L1, path);
    r.requesterID = stringAt(o, "requesterID"_L1, path);
    r.caption = stringAt(o, "caption"_L1, path);
    r.code = stringAt(o, "code"_L1, path);
    return r;
}

QJsonValue encode(const UpdateNotice& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("version"), value.version);
    o.insert(QStringLiteral("releaseNotes"), value.releaseNotes);
    // The fully percent-encoded form suits the strict parser in read(); a form meant for display
    // may hold characters, such as spaces, that strict parsing refuses.
    if (value.downloadURL)
        o.insert(QStringLiteral("downloadURL"), value.downloadURL->toString(QUrl::FullyEncoded));
    return o;
}

template <>
UpdateNotice read<UpdateNotice>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    UpdateNotice u;
    u.version = stringAt(o, "version"_L1, path);
    u.releaseNotes = stringAt(o, "releaseNotes"_L1, path);
    if (auto text = optionalStringAt(o, "downloadURL"_L1, path)) {
        // Strict mode makes malformed text an invalid URL, where the default tolerant mode would
        // try to repair it.
        const QUrl url(*text, QUrl::StrictMode);
        // Being valid is not enough: a text such as "files/setup" parses well but has no scheme,
        // so it is the second test that refuses it.
        if (!url.isValid() || url.isRelative())
            fail(FieldPath(path, "downloadURL"_L1), QStringLiteral("expected an absolute URL"));
        u.downloadURL = url;
    }
    return u;
}

QJsonValue encode(const CrashReportingConsent& value) { return consentNames.nameOf(value); }

template <>
CrashReportingConsent read<CrashReportingConsent>(const Value& json, const FieldPath& path)
{
    // No fallback is supplied here, unlike for DeviceKind, so an unknown name is not mapped to
    // either answer.
    return consentNames.read(json, path);
}

QJsonValue encode(const InputAccess& value) { return inputAccessNames.nameOf(value); }

template <>
InputAccess read<InputAccess>(const Value& json, const FieldPath& path)
{
    // Also without a fallback of its own: `pending` is a state with its own name and does not
    // stand in for an unknown one.
    return inputAccessNames.read(json, path);
}

}  // namespace kit::json
