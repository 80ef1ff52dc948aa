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
constexpr EnumNames availabilityNames{availabilityCases};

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

QString stringIDAt(const QJsonObject& o, QLatin1StringView key, const QString& path)
{
    return nonEmptyAt(o, key, path, QStringLiteral("empty id"));
}

// A size in pixels: a whole number from 1 to 2^31 - 1.
std::optional<quint32> pixelsAt(const QJsonObject& o, QLatin1StringView key, const QString& path)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return static_cast<quint32>(integralAt(o, key, path, 1, std::numeric_limits<std::int32_t>::max()));
}

double positiveAt(const QJsonObject& o, QLatin1StringView key, const QString& path)
{
    const double d = finiteAt(o, key, path);
    if (!(d > 0))
        fail(member(path, key), QStringLiteral("expected a number above 0"));
    return d;
}

QJsonValue encodeLabel(const ScreenLabel& label)
{
    return label.isNamed() ? QJsonValue(label.name()) : QJsonValue(double(label.number()));
}

ScreenLabel decodeLabel(const QJsonValue& json, const QString& path)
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
    if (run.target)
        o.insert(QStringLiteral("target"), run.target->text);
    return o;
}

CrossingRun decodeRun(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    CrossingRun run;
    run.edge = edgeNames.readAt(o, "edge"_L1, path);
    run.start = finiteAt(o, "start"_L1, path);
    run.end = finiteAt(o, "end"_L1, path);
    if (!isAbsent(o.value(QStringLiteral("target"))))
        run.target = ScreenID{stringIDAt(o, "target"_L1, path)};
    return run;
}

}  // namespace

QJsonValue encodeFrame(const QRectF& frame)
{
    return QJsonObject{{QStringLiteral("x"), frame.x()},
                       {QStringLiteral("y"), frame.y()},
                       {QStringLiteral("width"), frame.width()},
                       {QStringLiteral("height"), frame.height()}};
}

QRectF decodeFrame(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    const double x = finiteAt(o, "x"_L1, path);
    const double y = finiteAt(o, "y"_L1, path);
    const double w = positiveAt(o, "width"_L1, path);
    const double h = positiveAt(o, "height"_L1, path);
    const auto within = [](double v) { return std::abs(v) <= maxArrangementCoordinate; };
    if (!within(x) || !within(x + w))
        fail(member(path, QStringLiteral("x")), QStringLiteral("the frame lies too far out"));
    if (!within(y) || !within(y + h))
        fail(member(path, QStringLiteral("y")), QStringLiteral("the frame lies too far out"));
    return QRectF(x, y, w, h);
}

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

template <>
ArrangementState decode<ArrangementState>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    ArrangementState state;
    QHash<QString, DeviceAvailability> members;
    const QString membersPath = member(path, QStringLiteral("members"));
    const QJsonArray memberList = arrayOf(o.value(QStringLiteral("members")), membersPath);
    for (qsizetype i = 0; i < memberList.size(); ++i) {
        const QString p = element(membersPath, i);
        const QJsonObject m = objectOf(memberList.at(i), p);
        ArrangementMember out;
        out.id = NodeID{stringIDAt(m, "id"_L1, p)};
        out.name = stringAt(m, "name"_L1, p);
        out.availability = availabilityNames.readAt(m, "availability"_L1, p);
        if (members.contains(out.id.text))
            fail(member(p, QStringLiteral("id")), QStringLiteral("duplicate id"));
        members.insert(out.id.text, out.availability);
        state.members.append(out);
    }
    QSet<QString> screenIDs;
    const QString screensPath = member(path, QStringLiteral("screens"));
    const QJsonArray screenList = arrayOf(o.value(QStringLiteral("screens")), screensPath);
    for (qsizetype i = 0; i < screenList.size(); ++i) {
        const QString p = element(screensPath, i);
        const QJsonObject so = objectOf(screenList.at(i), p);
        ArrangedScreen a;
        Screen& s = a.screen;
        s.id = ScreenID{stringIDAt(so, "id"_L1, p)};
        if (screenIDs.contains(s.id.text))
            fail(member(p, QStringLiteral("id")), QStringLiteral("duplicate id"));
        screenIDs.insert(s.id.text);
        s.deviceID = NodeID{stringIDAt(so, "deviceID"_L1, p)};
        const auto owner = members.constFind(s.deviceID.text);
        if (owner == members.cend())
            fail(member(p, QStringLiteral("deviceID")), QStringLiteral("no member has this id"));
        a.availability = *owner;
        s.frame = decodeFrame(so.value(QStringLiteral("frame")), member(p, QStringLiteral("frame")));
        s.pixelWidth = pixelsAt(so, "pixelWidth"_L1, p);
        s.pixelHeight = pixelsAt(so, "pixelHeight"_L1, p);
        const QJsonValue geometry = so.value(QStringLiteral("geometry"));
        if (!isAbsent(geometry)) {
            const QString gp = member(p, QStringLiteral("geometry"));
            const QJsonObject g = objectOf(geometry, gp);
            s.geometry = ScreenGeometry{positiveAt(g, "width"_L1, gp), positiveAt(g, "height"_L1, gp),
                                        boolAt(g, "hasMenuBar"_L1, gp)};
        }
        s.sizeSource = sizeSourceNames.readAt(so, "sizeSource"_L1, p);
        a.label = decodeLabel(so.value(QStringLiteral("label")), member(p, QStringLiteral("label")));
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

template <>
CrossingPreviewRequest decode<CrossingPreviewRequest>(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = objectOf(json, path);
    CrossingPreviewRequest request;
    request.screen = ScreenID{stringIDAt(o, "screen"_L1, path)};
    const QString runsPath = member(path, QStringLiteral("runs"));
    const QJsonArray runs = arrayOf(o.value(QStringLiteral("runs")), runsPath);
    for (qsizetype i = 0; i < runs.size(); ++i)
        request.runs.append(decodeRun(runs.at(i), element(runsPath, i)));
    return request;
}

}  // namespace kit::json
