// JSON of the arrangement values (see PROTOCOL.md, "Arrangement").

#include "kit/Link/JsonCodec.h"
#include "kit/Link/JsonReading.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <limits>

namespace kit::json {

namespace {

using namespace reading;

template <typename E>
struct Name {
    E value;
    const char* text;
};

constexpr Name<DeviceAvailability> availabilityNames[] = {
    {DeviceAvailability::available, "available"},
    {DeviceAvailability::offline, "offline"},
    {DeviceAvailability::inputUnavailable, "inputUnavailable"},
};
constexpr Name<ScreenSizeSource> sizeSourceNames[] = {
    {ScreenSizeSource::manual, "Manual"},
    {ScreenSizeSource::reported, "Reported"},
    {ScreenSizeSource::assumed, "Assumed"},
};
constexpr Name<ScreenEdge> edgeNames[] = {
    {ScreenEdge::right, "right"},
    {ScreenEdge::left, "left"},
    {ScreenEdge::below, "below"},
    {ScreenEdge::above, "above"},
};

template <typename E, std::size_t N>
QString nameOf(const Name<E> (&names)[N], E value)
{
    for (const auto& n : names)
        if (n.value == value)
            return QString::fromLatin1(n.text);
    return {};
}

template <typename E, std::size_t N>
E caseOf(const Name<E> (&names)[N], const QJsonValue& json, const QString& path)
{
    const QString text = stringOf(json, path);
    for (const auto& n : names)
        if (text == QLatin1String(n.text))
            return n.value;
    fail(path, QStringLiteral("unknown value \"%1\"").arg(text));
}

QString idAt(const QJsonObject& o, const QString& key, const QString& path)
{
    const QString id = stringOf(o.value(key), member(path, key));
    if (id.isEmpty())
        fail(member(path, key), QStringLiteral("empty id"));
    return id;
}

// A size in pixels: a whole number from 1 to 2^31 - 1.
std::optional<quint32> pixelsAt(const QJsonObject& o, const QString& key, const QString& path)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return static_cast<quint32>(
        integralOf(v, member(path, key), 1, std::numeric_limits<std::int32_t>::max()));
}

double positiveAt(const QJsonObject& o, const QString& key, const QString& path)
{
    const double d = finiteOf(o.value(key), member(path, key));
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
        return ScreenLabel::named(json.toString());
    return ScreenLabel::numbered(qint64(integralOf(json, path, 1, std::numeric_limits<std::int32_t>::max())));
}

QJsonObject encodeRun(const CrossingRun& run)
{
    QJsonObject o{{QStringLiteral("edge"), nameOf(edgeNames, run.edge)},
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
    run.edge = caseOf(edgeNames, o.value(QStringLiteral("edge")), member(path, QStringLiteral("edge")));
    run.start = finiteOf(o.value(QStringLiteral("start")), member(path, QStringLiteral("start")));
    run.end = finiteOf(o.value(QStringLiteral("end")), member(path, QStringLiteral("end")));
    if (!isAbsent(o.value(QStringLiteral("target"))))
        run.target = ScreenID{idAt(o, QStringLiteral("target"), path)};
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
    const double x = finiteOf(o.value(QStringLiteral("x")), member(path, QStringLiteral("x")));
    const double y = finiteOf(o.value(QStringLiteral("y")), member(path, QStringLiteral("y")));
    const double w = positiveAt(o, QStringLiteral("width"), path);
    const double h = positiveAt(o, QStringLiteral("height"), path);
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
                        {QStringLiteral("availability"), nameOf(availabilityNames, m.availability)}});
    QJsonArray screens;
    for (const ArrangedScreen& a : value.screens) {
        const Screen& s = a.screen;
        QJsonObject o{{QStringLiteral("id"), s.id.text},
                      {QStringLiteral("deviceID"), s.deviceID.text},
                      {QStringLiteral("frame"), encodeFrame(s.frame)},
                      {QStringLiteral("sizeSource"), nameOf(sizeSourceNames, s.sizeSource)},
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
        out.id = NodeID{idAt(m, QStringLiteral("id"), p)};
        out.name = stringOf(m.value(QStringLiteral("name")), member(p, QStringLiteral("name")));
        out.availability = caseOf(availabilityNames, m.value(QStringLiteral("availability")),
                                  member(p, QStringLiteral("availability")));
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
        s.id = ScreenID{idAt(so, QStringLiteral("id"), p)};
        if (screenIDs.contains(s.id.text))
            fail(member(p, QStringLiteral("id")), QStringLiteral("duplicate id"));
        screenIDs.insert(s.id.text);
        s.deviceID = NodeID{idAt(so, QStringLiteral("deviceID"), p)};
        const auto owner = members.constFind(s.deviceID.text);
        if (owner == members.cend())
            fail(member(p, QStringLiteral("deviceID")), QStringLiteral("no member has this id"));
        a.availability = *owner;
        s.frame = decodeFrame(so.value(QStringLiteral("frame")), member(p, QStringLiteral("frame")));
        s.pixelWidth = pixelsAt(so, QStringLiteral("pixelWidth"), p);
        s.pixelHeight = pixelsAt(so, QStringLiteral("pixelHeight"), p);
        const QJsonValue geometry = so.value(QStringLiteral("geometry"));
        if (!isAbsent(geometry)) {
            const QString gp = member(p, QStringLiteral("geometry"));
            const QJsonObject g = objectOf(geometry, gp);
            s.geometry = ScreenGeometry{
                positiveAt(g, QStringLiteral("width"), gp), positiveAt(g, QStringLiteral("height"), gp),
                boolOf(g.value(QStringLiteral("hasMenuBar")), member(gp, QStringLiteral("hasMenuBar")))};
        }
        s.sizeSource = caseOf(sizeSourceNames, so.value(QStringLiteral("sizeSource")),
                              member(p, QStringLiteral("sizeSource")));
        a.label = decodeLabel(so.value(QStringLiteral("label")), member(p, QStringLiteral("label")));
        a.disconnected =
            boolOf(so.value(QStringLiteral("disconnected")), member(p, QStringLiteral("disconnected")));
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
    request.screen = ScreenID{idAt(o, QStringLiteral("screen"), path)};
    const QString runsPath = member(path, QStringLiteral("runs"));
    const QJsonArray runs = arrayOf(o.value(QStringLiteral("runs")), runsPath);
    for (qsizetype i = 0; i < runs.size(); ++i)
        request.runs.append(decodeRun(runs.at(i), element(runsPath, i)));
    return request;
}

}  // namespace kit::json
