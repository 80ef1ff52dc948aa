// JSON of the arrangement values (see PROTOCOL.md, "Arrangement").

#include "kit/Link/JsonCodec.h"
#include "kit/Link/JsonReading.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kit::json {

namespace {

using namespace reading;

constexpr EnumCase<DeviceAvailability> availabilityCases[] = {
    {DeviceAvailability::available, "available"},
    {DeviceAvailability::offline, "offline"},
    {DeviceAvailability::inputUnavailable, "inputUnavailable"},
};
// Encoding goes through nameOf and decoding through readAt on this one table, so changing a string
// changes what is written and what is accepted together.
constexpr EnumNames availabilityNames{availabilityCases};

// These names start with a capital, unlike those in the other two tables. They are wire text, so
// evening out the spelling would break the exchange.
constexpr EnumCase<ScreenSizeSource> sizeSourceCases[] = {
    {ScreenSizeSource::manual, "Manual"},
    {ScreenSizeSource::reported, "Reported"},
    {ScreenSizeSource::assumed, "Assumed"},
};
constexpr EnumNames sizeSourceNames{sizeSourceCases};

constexpr EnumCase<ScreenEdge> edgeCases[] = {
    {ScreenEdge::right, "right"},
    {ScreenEdge::left, "left"},
    {ScreenEdge::below, "below"},
    {ScreenEdge::above, "above"},
};
constexpr EnumNames edgeNames{edgeCases};

// Members, screens, owners and crossing targets all read their ids here, so an empty id is refused
// in every one of those places with the same message.
QString stringIDAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return nonEmptyAt(o, key, path, QStringLiteral("empty id"));
}

// A size in pixels: a whole number from 1 to 2^31 - 1.
std::optional<quint32> pixelsAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    const Value v = o.value(key);
    // A missing size is no error: encode leaves the key out when the size is unset, and this turns
    // it back into an unset value.
    if (isAbsent(v))
        return std::nullopt;
    // The lower bound of 1 and the signed 32-bit upper bound are checked before the cast, so the
    // conversion to quint32 can't wrap or lose anything.
    return static_cast<quint32>(integralAt(o, key, path, 1, std::numeric_limits<std::int32_t>::max()));
}

double positiveAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    const double d = finiteAt(o, key, path);
    // Written as a negated comparison so that zero, negative numbers and also a NaN fail it; d <=
    // 0 would let a NaN pass.
    if (!(d > 0))
        fail(FieldPath(path, key), QStringLiteral("expected a number above 0"));
    return d;
}

// The JSON type alone carries the kind of label: a name goes out as a string and a number as a
// number. A screen named "3" therefore stays distinct from screen number 3.
QJsonValue encodeLabel(const ScreenLabel& label)
{
    return label.isNamed() ? QJsonValue(label.name()) : QJsonValue(double(label.number()));
}

// The reverse of encodeLabel: a string becomes a name, and anything else must be a whole number
// from 1 to 2^31 - 1, so 0 and 2.5 are refused.
ScreenLabel decodeLabel(const Value& json, const FieldPath& path)
{
    if (json.isString())
        return ScreenLabel::named(stringOf(json, path));
    return ScreenLabel::numbered(qint64(integralOf(json, path, 1, std::numeric_limits<std::int32_t>::max())));
}

QJsonObject encodeRun(const CrossingRun& run)
{
    QJsonObject o{{QStringLiteral("edge"), edgeNames.nameOf(run.edge)},
                  {QStringLiteral("start"), run.start},
                  {QStringLiteral("end"), run.end}};
    // A run without a target has no "target" key at all. decodeRun relies on this, because a key
    // that is present must hold an id that isn't empty.
    if (run.target)
        o.insert(QStringLiteral("target"), run.target->text);
    return o;
}

CrossingRun decodeRun(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    CrossingRun run;
    run.edge = edgeNames.readAt(o, "edge"_L1, path);
    run.start = finiteAt(o, "start"_L1, path);
    run.end = finiteAt(o, "end"_L1, path);
    if (!isAbsent(o.value("target"_L1)))
        run.target = ScreenID{stringIDAt(o, "target"_L1, path)};
    return run;
}

}  // namespace

// Outside the unnamed namespace because ArrangementEditor also builds its command arguments with
// it; a change of format here reaches those commands as well as the published state.
QJsonValue encodeFrame(const QRectF& frame)
{
    return QJsonObject{{QStringLiteral("x"), frame.x()},
                       {QStringLiteral("y"), frame.y()},
                       {QStringLiteral("width"), frame.width()},
                       {QStringLiteral("height"), frame.height()}};
}

namespace {

// Reads a frame whose sides are above 0 and whose edges all lie within the coordinate limit in
// both directions.
QRectF readFrame(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    const double x = finiteAt(o, "x"_L1, path);
    const double y = finiteAt(o, "y"_L1, path);
    const double w = positiveAt(o, "width"_L1, path);
    const double h = positiveAt(o, "height"_L1, path);
    const auto within = [](double v) { return std::abs(v) <= maxArrangementCoordinate; };
    // Both edges are tested, since x alone says nothing about the far side. With a limit of M, x =
    // M - 10 and width 20 give a right edge of M + 10, which is refused although x is in range.
    // The error names x even when the width is the cause. A sum that overflows to infinity fails
    // the same test.
    if (!within(x) || !within(x + w))
        fail(FieldPath(path, "x"_L1), QStringLiteral("the frame lies too far out"));
    if (!within(y) || !within(y + h))
        fail(FieldPath(path, "y"_L1), QStringLiteral("the frame lies too far out"));
    return QRectF(x, y, w, h);
}

}  // namespace

QRectF decodeFrame(const QJsonValue& json, const QString& path)
{
    // Wraps the plain JSON value so that it passes the same checks as a frame inside a whole
    // state. The tree stays alive until readFrame has returned, and the resulting rectangle holds
    // plain numbers.
    const Tree tree(json);
    return readFrame(tree.root(), path);
}

// A screen's availability isn't written, because it repeats that of the member owning it; read
// fills it in again from the member list.
QJsonValue encode(const ArrangementState& value)
{
    QJsonArray members;
    for (const ArrangementMember& m : value.members)
        members.append(
            QJsonObject{{QStringLiteral("id"), m.id.text},
                        {QStringLiteral("name"), m.name},
                        {QStringLiteral("availability"), availabilityNames.nameOf(m.availability)}});
    QJsonArray screens;
    for (const ArrangedScreen& a : value.screens) {
        const Screen& s = a.screen;
        QJsonObject o{{QStringLiteral("id"), s.id.text},
                      {QStringLiteral("deviceID"), s.deviceID.text},
                      {QStringLiteral("frame"), encodeFrame(s.frame)},
                      {QStringLiteral("sizeSource"), sizeSourceNames.nameOf(s.sizeSource)},
                      {QStringLiteral("label"), encodeLabel(a.label)},
                      {QStringLiteral("disconnected"), a.disconnected}};
        // Optional values are left out instead of being written as a placeholder such as 0, which
        // pixelsAt would refuse.
        if (s.pixelWidth)
            o.insert(QStringLiteral("pixelWidth"), double(*s.pixelWidth));
        if (s.pixelHeight)
            o.insert(QStringLiteral("pixelHeight"), double(*s.pixelHeight));
        if (s.geometry)
            o.insert(QStringLiteral("geometry"),
                     QJsonObject{{QStringLiteral("width"), s.geometry->width},
                                 {QStringLiteral("height"), s.geometry->height},
                                 {QStringLiteral("hasMenuBar"), s.geometry->hasMenuBar}});
        screens.append(o);
    }
    return QJsonObject{{QStringLiteral("members"), members}, {QStringLiteral("screens"), screens}};
}

// Members must be read before screens, because each screen looks up its owner among them. One bad
// entry refuses the whole state, so a caller doesn't get a partly filled one.
template <>
ArrangementState read<ArrangementState>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    ArrangementState state;
    // Maps a member's id to its availability. It serves twice: to find duplicate ids, and later to
    // find the owner of each screen.
    QHash<QString, DeviceAvailability> members;
    const FieldPath membersPath(path, "members"_L1);
    const Array memberList = arrayOf(o.value("members"_L1), membersPath);
    for (qsizetype i = 0; i < memberList.size(); ++i) {
        const FieldPath p(membersPath, i);
        const Object m = objectOf(memberList.at(i), p);
        ArrangementMember out;
        out.id = NodeID{stringIDAt(m, "id"_L1, p)};
        out.name = stringAt(m, "name"_L1, p);
        out.availability = availabilityNames.readAt(m, "availability"_L1, p);
        if (members.contains(out.id.text))
            fail(FieldPath(p, "id"_L1), QStringLiteral("duplicate id"));
        members.insert(out.id.text, out.availability);
        state.members.append(out);
    }
    QSet<QString> screenIDs;
    const FieldPath screensPath(path, "screens"_L1);
    const Array screenList = arrayOf(o.value("screens"_L1), screensPath);
    for (qsizetype i = 0; i < screenList.size(); ++i) {
        const FieldPath p(screensPath, i);
        const Object so = objectOf(screenList.at(i), p);
        ArrangedScreen a;
        Screen& s = a.screen;
        s.id = ScreenID{stringIDAt(so, "id"_L1, p)};
        // Screen ids are unique across all devices, not just within one: two members can't both
        // have a screen "1".
        if (screenIDs.contains(s.id.text))
            fail(FieldPath(p, "id"_L1), QStringLiteral("duplicate id"));
        screenIDs.insert(s.id.text);
        s.deviceID = NodeID{stringIDAt(so, "deviceID"_L1, p)};
        const auto owner = members.constFind(s.deviceID.text);
        // With members "a" and "b", a screen whose deviceID is "c" is refused here. The
        // dereference below depends on fail not returning, since the iterator is then the end of
        // the map.
        if (owner == members.cend())
            fail(FieldPath(p, "deviceID"_L1), QStringLiteral("no member has this id"));
        a.availability = *owner;
        s.frame = readFrame(so.value("frame"_L1), FieldPath(p, "frame"_L1));
        s.pixelWidth = pixelsAt(so, "pixelWidth"_L1, p);
        s.pixelHeight = pixelsAt(so, "pixelHeight"_L1, p);
        const Value geometry = so.value("geometry"_L1);
        // Geometry may be missing as a whole, but once present it needs all three fields, with
        // both sides above 0.
        if (!isAbsent(geometry)) {
            const FieldPath gp(p, "geometry"_L1);
            const Object g = objectOf(geometry, gp);
            s.geometry = ScreenGeometry{positiveAt(g, "width"_L1, gp), positiveAt(g, "height"_L1, gp),
                                        boolAt(g, "hasMenuBar"_L1, gp)};
        }
        s.sizeSource = sizeSourceNames.readAt(so, "sizeSource"_L1, p);
        a.label = decodeLabel(so.value("label"_L1), FieldPath(p, "label"_L1));
        a.disconnected = boolAt(so, "disconnected"_L1, p);
        state.screens.append(a);
    }
    return state;
}

QJsonValue encode(const CrossingPreviewRequest& value)
{
    QJsonArray runs;
    for (const CrossingRun& run : value.runs)
        runs.append(encodeRun(run));
    return QJsonObject{{QStringLiteral("screen"), value.screen.text}, {QStringLiteral("runs"), runs}};
}

// Runs keep the order in which they arrive, and an empty list gives a request without runs. A
// single bad run refuses the whole request.
template <>
CrossingPreviewRequest read<CrossingPreviewRequest>(const Value& json, const FieldPath& path)
{
    const Object o = objectOf(json, path);
    CrossingPreviewRequest request;
    request.screen = ScreenID{stringIDAt(o, "screen"_L1, path)};
    const FieldPath runsPath(path, "runs"_L1);
    const Array runs = arrayOf(o.value("runs"_L1), runsPath);
    for (qsizetype i = 0; i < runs.size(); ++i)
        request.runs.append(decodeRun(runs.at(i), FieldPath(runsPath, i)));
    return request;
}

}  // namespace kit::json
