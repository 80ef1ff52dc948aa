#include "node/Scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace node {

using namespace kit;

ScenarioError::ScenarioError(QString f, QString p)
    : std::runtime_error((f.isEmpty() ? p : f + QStringLiteral(": ") + p).toStdString())
    , field(std::move(f))
    , problem(std::move(p))
{
}

QString ScenarioError::message() const { return QString::fromStdString(what()); }

QStringList knownCommandNames()
{
    const IPCRequest requests[] = {
        IPCRequest::pauseSharing(), IPCRequest::resumeSharing(), IPCRequest::joinNode({}),
        IPCRequest::joinByAddress({}), IPCRequest::approveJoin(0), IPCRequest::rejectJoin(0),
        IPCRequest::cancelJoin(), IPCRequest::leaveGroup(), IPCRequest::removeMember({}),
        IPCRequest::setDiscovery(false), IPCRequest::setLayoutToggle(std::nullopt),
    };
    QStringList names;
    for (const IPCRequest& r : requests)
        names.append(protocol::commandFor(r).name);
    names << protocol::commands::setZarpSettings << protocol::commands::setClipboardSharing
          << protocol::commands::setListenAddress << protocol::commands::removeNode
          << protocol::commands::lockSession << protocol::commands::unlockSession;
    names << protocol::commands::setCrashReportingConsent;
    return names;
}

namespace {

// The smallest envelope the codec wraps around a full push, read back from the codec itself,
// so that a scenario's state can be the bare body of such a push.
QJsonObject fullPushEnvelope()
{
    protocol::StatePush empty;
    empty.full = true;
    return QJsonDocument::fromJson(protocol::serialize(empty).trimmed()).object();
}

protocol::StatePush decodeState(const QJsonValue& value)
{
    if (!value.isObject())
        throw ScenarioError(QStringLiteral("state"), QStringLiteral("expected an object"));
    QJsonObject message = value.toObject();
    const QJsonObject envelope = fullPushEnvelope();
    for (auto it = envelope.begin(); it != envelope.end(); ++it)
        if (!message.contains(it.key()))
            message.insert(it.key(), it.value());
    protocol::Message parsed;
    try {
        parsed = protocol::parse(QJsonDocument(message).toJson(QJsonDocument::Compact));
    } catch (const json::DecodeError& e) {
        throw ScenarioError(QStringLiteral("state.") + e.field, e.problem);
    } catch (const std::exception& e) {
        throw ScenarioError(QStringLiteral("state"), QString::fromUtf8(e.what()));
    }
    auto* push = std::get_if<protocol::StatePush>(&parsed);
    if (!push)
        throw ScenarioError(QStringLiteral("state"), QStringLiteral("is not the body of a state push"));
    push->full = true;
    return *push;
}

// Rules the codec cannot see: ids that must be unique, deadlines that must belong to something.
// Where the deadline of request `id` sits in the scenario's text, for the error message.
QString incomingDeadlineField(const QJsonObject& raw, quint64 id)
{
    const QJsonArray incoming = raw.value(QStringLiteral("deadlines")).toObject().value(QStringLiteral("incoming")).toArray();
    for (qsizetype i = 0; i < incoming.size(); ++i)
        if (incoming.at(i).toObject().value(QStringLiteral("id")).toInteger(-1) == qint64(id))
            return QStringLiteral("state.deadlines.incoming[%1].id").arg(i);
    return QStringLiteral("state.deadlines.incoming");
}

void checkConsistency(const protocol::StatePush& state, const QJsonObject& raw)
{
    const NodeSlices& s = state.slices.values;
    QSet<quint64> requestIDs;
    const auto requests = s.requests.value_or(QList<JoinRequestStatus>{});
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (requestIDs.contains(requests[i].id))
            throw ScenarioError(QStringLiteral("state.slices.requests[%1].id").arg(i), QStringLiteral("the id %1 is listed twice").arg(requests[i].id));
        requestIDs.insert(requests[i].id);
    }

    QSet<QString> memberIDs;
    int thisMac = 0;
    const auto members = s.members.value_or(QList<MemberStatus>{});
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (memberIDs.contains(members[i].id.text))
            throw ScenarioError(QStringLiteral("state.slices.members[%1].id").arg(i), QStringLiteral("the id \"%1\" is listed twice").arg(members[i].id.text));
        memberIDs.insert(members[i].id.text);
        if (members[i].isThisMac && ++thisMac > 1)
            throw ScenarioError(QStringLiteral("state.slices.members[%1].isThisMac").arg(i), QStringLiteral("only one member can be this computer"));
    }

    if (!state.deadlines)
        return;
    for (auto it = state.deadlines->incomingSecondsLeft.cbegin(); it != state.deadlines->incomingSecondsLeft.cend(); ++it) {
        if (!requestIDs.contains(it.key()))
            throw ScenarioError(incomingDeadlineField(raw, it.key()), QStringLiteral("no join request has this id"));
    }
    if (state.deadlines->outgoingSecondsLeft) {
        const QString field = QStringLiteral("state.deadlines.outgoing");
        const bool waiting = s.configurator && s.configurator->join && s.configurator->join->kind == JoinStatus::Kind::waiting;
        if (!waiting)
            throw ScenarioError(field, QStringLiteral("there is no waiting join it could belong to"));
    }
}

void checkKeys(const QJsonObject& object, const QString& path, const QStringList& allowed)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.contains(it.key()))
            throw ScenarioError(path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key(), QStringLiteral("unknown field"));
}

int readInt(const QJsonValue& value, const QString& field, int min, int max)
{
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number) || number < min || number > max)
        throw ScenarioError(field, QStringLiteral("expected a whole number from %1 to %2").arg(min).arg(max));
    return int(number);
}

RequestBehaviour decodeBehaviour(const QJsonValue& value, const QString& path)
{
    if (!value.isObject())
        throw ScenarioError(path, QStringLiteral("expected an object"));
    const QJsonObject object = value.toObject();
    checkKeys(object, path, {QStringLiteral("fail"), QStringLiteral("delayMs"), QStringLiteral("drop"), QStringLiteral("times")});
    RequestBehaviour behaviour;
    if (object.contains(QStringLiteral("fail"))) {
        const QString field = path + QStringLiteral(".fail");
        try {
            behaviour.fail = json::decode<IPCFailure>(object.value(QStringLiteral("fail")), field);
        } catch (const json::DecodeError& e) {
            throw ScenarioError(e.field, e.problem);
        }
        if (behaviour.fail->code.isEmpty())
            throw ScenarioError(field + QStringLiteral(".code"), QStringLiteral("the error code is empty"));
    }
    if (object.contains(QStringLiteral("delayMs")))
        behaviour.delayMs = readInt(object.value(QStringLiteral("delayMs")), path + QStringLiteral(".delayMs"), 0, 600000);
    if (object.contains(QStringLiteral("drop"))) {
        const QJsonValue drop = object.value(QStringLiteral("drop"));
        if (!drop.isBool())
            throw ScenarioError(path + QStringLiteral(".drop"), QStringLiteral("expected a boolean"));
        behaviour.drop = drop.toBool();
    }
    if (object.contains(QStringLiteral("times")))
        behaviour.times = readInt(object.value(QStringLiteral("times")), path + QStringLiteral(".times"), 1, 1000000);
    if (behaviour.fail && behaviour.drop)
        throw ScenarioError(path, QStringLiteral("a request cannot both fail and be dropped"));
    return behaviour;
}

}  // namespace

Scenario parseScenario(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ScenarioError(QString(), QStringLiteral("not valid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        throw ScenarioError(QString(), QStringLiteral("expected a JSON object"));
    const QJsonObject root = document.object();
    checkKeys(root, QString(), {QStringLiteral("state"), QStringLiteral("behaviour")});
    if (!root.contains(QStringLiteral("state")))
        throw ScenarioError(QStringLiteral("state"), QStringLiteral("missing"));

    Scenario scenario;
    scenario.state = decodeState(root.value(QStringLiteral("state")));
    checkConsistency(scenario.state, root.value(QStringLiteral("state")).toObject());

    if (root.contains(QStringLiteral("behaviour"))) {
        const QJsonValue behaviour = root.value(QStringLiteral("behaviour"));
        if (!behaviour.isObject())
            throw ScenarioError(QStringLiteral("behaviour"), QStringLiteral("expected an object"));
        checkKeys(behaviour.toObject(), QStringLiteral("behaviour"), {QStringLiteral("requests")});
        const QJsonValue requests = behaviour.toObject().value(QStringLiteral("requests"));
        if (!requests.isUndefined()) {
            if (!requests.isObject())
                throw ScenarioError(QStringLiteral("behaviour.requests"), QStringLiteral("expected an object"));
            const QStringList known = knownCommandNames();
            const QJsonObject byName = requests.toObject();
            for (auto it = byName.begin(); it != byName.end(); ++it) {
                const QString path = QStringLiteral("behaviour.requests.") + it.key();
                if (!known.contains(it.key()))
                    throw ScenarioError(path, QStringLiteral("no command has this name"));
                scenario.behaviours.insert(it.key(), decodeBehaviour(it.value(), path));
            }
        }
    }
    return scenario;
}

Scenario loadScenario(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScenarioError(QString(), QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // A scenario is a small hand-written file; anything huge is a mistake.
    constexpr qint64 limit = 16 * 1024 * 1024;
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        throw ScenarioError(QString(), QStringLiteral("%1 is larger than 16 MiB").arg(path));
    return parseScenario(bytes);
}

}  // namespace node
