#pragma once

// JSON codec of every kit value the node and the app exchange.
// Decoding is strict: a wrong type, a missing required field, an out-of-range or non-finite
// number or an unknown enum value throws DecodeError naming the field path; nothing is
// partially decoded. Absent optionals are written as missing keys and read from missing or null.

#include "kit/Link/Errors.h"
#include "kit/Link/FieldPath.h"
#include "kit/Link/IPCRequest.h"
#include "kit/Link/JsonTree.h"
#include "kit/Link/NodeSlices.h"
#include "kit/Link/StatusOverview.h"
#include "kit/Link/StoreValues.h"

#include <QJsonArray>
#include <QJsonValue>
#include <stdexcept>

namespace kit::json {

class DecodeError : public std::runtime_error {
public:
    DecodeError(QString field, QString problem);
    QString field;    // path such as "slices.members[2].online"
    QString problem;  // e.g. "expected a boolean"
};

// encode(x) gives the JSON of x; decode<T>(json, path) reads it back or throws DecodeError.
// `path` is the field path of `json` inside its message, used in error texts. read<T> is the
// same over a parsed tree, as the protocol reads its lines.
template <typename T>
T read(const Value& json, const FieldPath& path);

#define TREVALO_KIT_JSON_TYPE(T)                                                                             \
    QJsonValue encode(const T& value);                                                                       \
    template <>                                                                                              \
    T read<T>(const Value& json, const FieldPath& path);

TREVALO_KIT_JSON_TYPE(NodeID)
TREVALO_KIT_JSON_TYPE(DeviceKind)
TREVALO_KIT_JSON_TYPE(StatusDevice)
TREVALO_KIT_JSON_TYPE(StatusChip)
TREVALO_KIT_JSON_TYPE(StatusWarning)
TREVALO_KIT_JSON_TYPE(StatusOverview)
TREVALO_KIT_JSON_TYPE(ChordModifiers)
TREVALO_KIT_JSON_TYPE(Chord)
TREVALO_KIT_JSON_TYPE(IPCFailure)
TREVALO_KIT_JSON_TYPE(JoinStatus)
TREVALO_KIT_JSON_TYPE(ConfiguratorStatus)
TREVALO_KIT_JSON_TYPE(NodeConfig)
TREVALO_KIT_JSON_TYPE(MemberStatus)
TREVALO_KIT_JSON_TYPE(DiscoveredNode)
TREVALO_KIT_JSON_TYPE(JoinRequestStatus)
TREVALO_KIT_JSON_TYPE(NetworkInterfaceStatus)
TREVALO_KIT_JSON_TYPE(NetworkAccessStatus)
TREVALO_KIT_JSON_TYPE(NodeSettings)
TREVALO_KIT_JSON_TYPE(GlimmetCatalogueState)
TREVALO_KIT_JSON_TYPE(NodeSlices)
TREVALO_KIT_JSON_TYPE(IPCRequest)
TREVALO_KIT_JSON_TYPE(OpenedJoinRequest)
TREVALO_KIT_JSON_TYPE(UpdateNotice)
TREVALO_KIT_JSON_TYPE(CrashReportingConsent)
TREVALO_KIT_JSON_TYPE(InputAccess)
TREVALO_KIT_JSON_TYPE(ArrangementState)
TREVALO_KIT_JSON_TYPE(CrossingPreviewRequest)

#undef TREVALO_KIT_JSON_TYPE

struct SliceMemo;
// read<NodeSlices>, taking the list items that `memo` knows from there (and remembering the new
// lists in it); the result and the errors are the same as read<NodeSlices>'s.
NodeSlices readSlices(const Value& json, const FieldPath& path, SliceMemo* memo);
// read<GlimmetCatalogueState>, taking the glimmets that `memo` knows from there.
template <typename T>
class ListMemo;
GlimmetCatalogueState readCatalogue(const Value& json, const FieldPath& path,
                                    ListMemo<CatalogueGlimmet>* memo);

template <typename T>
T decode(const QJsonValue& json, const QString& path)
{
    const Tree tree(json);
    return read<T>(tree.root(), path);
}

// A list of kit values as an array of their JSON.
template <typename T>
QJsonValue encode(const QList<T>& list)
{
    QJsonArray out;
    for (const T& item : list)
        out.append(encode(item));
    return out;
}

// The longest text either side accepts (UTF-16 code units): names, captions, notes, ids, details.
// A longer one is a decode error, so that no text from the node makes the app lay out or compare
// megabytes.
inline constexpr qsizetype maxTextLength = 4096;

// A screen's frame {x, y, width, height} in millimetres: finite, width and height above 0,
// every edge within maxArrangementCoordinate of the origin.
inline constexpr double maxArrangementCoordinate = 1e7;
QJsonValue encodeFrame(const QRectF& frame);
QRectF decodeFrame(const QJsonValue& json, const QString& path);

// A request's arguments, its kind left out, and a request of a known kind read from them.
QJsonObject requestArguments(const IPCRequest& request);
IPCRequest readRequest(IPCRequest::Kind kind, const Object& arguments, const FieldPath& path);

// The JSON name of a request kind ("pauseSharing"...), and back; none for an unknown name.
QString requestKindName(IPCRequest::Kind kind);
std::optional<IPCRequest::Kind> requestKindNamed(const QString& name);

}  // namespace kit::json
