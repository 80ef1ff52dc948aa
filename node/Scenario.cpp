/*
 * Turns the JSON text of a scenario into a checked Scenario, or throws a ScenarioError naming the
 * path of the first problem met. loadScenario reads a bounded amount from disk and hands the bytes
 * to parseScenario, which decodes the starting state, then the behaviours, then the timeline.
 * State bodies go through the protocol's own parser, so only rules spanning several fields are
 * checked by hand here. The timeline comes last because each step is checked against the slices
 * left by the starting state and the steps before it. Nothing is kept between calls, and a failure
 * yields no partial Scenario.
 */
#include "node/Scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace node {

using namespace kit;

// The base class is initialised before the members, so the text is built from `f` and `p` while
// they still hold their values; only then are they moved into the fields. Field "state" with
// problem "missing" reads "state: missing", while an empty field gives the problem alone, without
// a colon.
ScenarioError::ScenarioError(QString f, QString p)
    : std::runtime_error((f.isEmpty() ? p : f + QStringLiteral(": ") + p).toStdString()),
      field(std::move(f)),
      problem(std::move(p))
{
}

QString ScenarioError::message() const { return QString::fromStdString(what()); }

namespace {

// The smallest envelope the codec wraps around a push, read back from the codec itself,
// so that a scenario's state can be the bare body of such a push.
QJsonObject pushEnvelope(bool full)
{
    protocol::StatePush empty;
    empty.full = full;
    return QJsonDocument::fromJson(protocol::serialize(empty).trimmed()).object();
}

// `path` names the body in the file ("state", "timeline[0].state").
protocol::StatePush decodePush(const QJsonValue& value, const QString& path, bool full)
{
    if (!value.isObject())
        throw ScenarioError(path, QStringLiteral("expected an object"));
    QJsonObject message = value.toObject();
    const QJsonObject envelope = pushEnvelope(full);
    // Only absent keys are filled in. An envelope key that the scenario writes itself keeps its
    // own value, which is why the parsed message may turn out to be something other than a state
    // push and has to be tested for that below.
    for (auto it = envelope.begin(); it != envelope.end(); ++it)
        if (!message.contains(it.key()))
            message.insert(it.key(), it.value());
    protocol::Message parsed;
    try {
        // Going back through text lets the protocol's parser judge the body, so its decoding rules
        // need no second copy here.
        parsed = protocol::parse(QJsonDocument(message).toJson(QJsonDocument::Compact));
    } catch (const json::DecodeError& e) {
        // The codec reports a field relative to the message it was given, so the body's place in
        // the scenario is put in front: a field `x` in the first step becomes
        // "timeline[0].state.x".
        throw ScenarioError(path + QLatin1Char('.') + e.field, e.problem);
    } catch (const std::exception& e) {
        throw ScenarioError(path, QString::fromUtf8(e.what()));
    }
    auto* push = std::get_if<protocol::StatePush>(&parsed);
    if (!push)
        throw ScenarioError(path, QStringLiteral("is not the body of a state push"));
    // The caller decides this, not the file: a body that carries its own "full" value cannot turn
    // a timeline step into a full push or the starting state into a partial one.
    push->full = full;
    return *push;
}

// Rules the codec cannot see: ids that must be unique, deadlines that must belong to something.
// Where the deadline of request `id` sits in the scenario's text, for the error message.
QString incomingDeadlineField(const QJsonObject& raw, quint64 id, const QString& path)
{
    const QJsonArray incoming =
        raw.value(QStringLiteral("deadlines")).toObject().value(QStringLiteral("incoming")).toArray();
    // An entry whose id is missing or not a whole number reads as -1, so it is passed over when
    // looking for an ordinary id. If no entry matches, the error falls back to the path of the
    // whole list.
    for (qsizetype i = 0; i < incoming.size(); ++i)
        if (incoming.at(i).toObject().value(QStringLiteral("id")).toInteger(-1) == qint64(id))
            return path + QStringLiteral(".deadlines.incoming[%1].id").arg(i);
    return path + QStringLiteral(".deadlines.incoming");
}

// Member ids must be unique and at most one member may be this computer; none at all is accepted.
// The error points at the later of two clashing entries: with ids a, b, a it names members[2].
void checkMembers(const QList<MemberStatus>& members, const QString& path)
{
    QSet<QString> memberIDs;
    int thisMac = 0;
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (memberIDs.contains(members[i].id.text))
            throw ScenarioError(path + QStringLiteral(".slices.members[%1].id").arg(i),
                                QStringLiteral("the id \"%1\" is listed twice").arg(members[i].id.text));
        memberIDs.insert(members[i].id.text);
        // The counter goes up only for members that have the flag, because && skips the increment
        // for the others.
        if (members[i].isThisMac && ++thisMac > 1)
            throw ScenarioError(path + QStringLiteral(".slices.members[%1].isThisMac").arg(i),
                                QStringLiteral("only one member can be this computer"));
    }
}

// `push` is the body at `path`; `s` the slices as they stand once it is applied.
void checkConsistency(const protocol::StatePush& push, const NodeSlices& s, const QJsonObject& raw,
                      const QString& path)
{
    // Members are checked only when this push brings them; a timeline step that leaves them out
    // keeps a list that has already been checked. A slice that is carried but has no value counts
    // as an empty list.
    if (push.slices.carries(&NodeSlices::members))
        checkMembers(push.slices.values.members.value_or(QList<MemberStatus>{}), path);
    if (!push.deadlines)
        return;
    // The ids come from the resulting slices, not from the push, so a timeline step may set a
    // deadline for a request that the starting state or an earlier step introduced.
    QSet<quint64> requestIDs;
    for (const JoinRequestStatus& request : s.requests.value_or(QList<JoinRequestStatus>{}))
        requestIDs.insert(request.id);
    for (auto it = push.deadlines->incomingSecondsLeft.cbegin();
         it != push.deadlines->incomingSecondsLeft.cend(); ++it) {
        if (!requestIDs.contains(it.key()))
            throw ScenarioError(incomingDeadlineField(raw, it.key(), path),
                                QStringLiteral("no join request has this id"));
    }
    // An outgoing deadline needs a configurator whose join is in the waiting state. Each optional
    // is tested before it is dereferenced, so a missing configurator or join counts as not
    // waiting.
    if (push.deadlines->outgoingSecondsLeft) {
        const bool waiting =
            s.configurator && s.configurator->join && s.configurator->join->kind == JoinStatus::Kind::waiting;
        if (!waiting)
            throw ScenarioError(path + QStringLiteral(".deadlines.outgoing"),
                                QStringLiteral("there is no waiting join it could belong to"));
    }
}

// Refusing unknown keys makes a misspelt option an error instead of a setting that is silently
// ignored. At the root `path` is empty and the key stands alone, so the message has no leading
// dot.
void checkKeys(const QJsonObject& object, const QString& path, const QStringList& allowed)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.contains(it.key()))
            throw ScenarioError(path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key(),
                                QStringLiteral("unknown field"));
}

// Both bounds are inclusive, and the range test comes before the cast, so the conversion to int
// cannot overflow. 2.0 is accepted as 2, while 2.5 fails because its floor is 2. A string, null or
// missing value fails the isDouble test.
int readInt(const QJsonValue& value, const QString& field, int min, int max)
{
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number) || number < min
        || number > max)
        throw ScenarioError(field, QStringLiteral("expected a whole number from %1 to %2").arg(min).arg(max));
    return int(number);
}

// Every key is optional, and an absent one leaves the default from RequestBehaviour, so an empty
// object describes a request that is carried out normally, at once and without a limit on the
// count.
RequestBehaviour decodeBehaviour(const QJsonValue& value, const QString& path)
{
    if (!value.isObject())
        throw ScenarioError(path, QStringLiteral("expected an object"));
    const QJsonObject object = value.toObject();
    checkKeys(
        object, path,
        {QStringLiteral("fail"), QStringLiteral("delayMs"), QStringLiteral("drop"), QStringLiteral("times")});
    RequestBehaviour behaviour;
    if (object.contains(QStringLiteral("fail"))) {
        const QString field = path + QStringLiteral(".fail");
        try {
            // The decoder is given the full path here, so the field in its error is used as it is,
            // without the prefix that decodePush has to add.
            behaviour.fail = json::decode<IPCFailure>(object.value(QStringLiteral("fail")), field);
        } catch (const json::DecodeError& e) {
            throw ScenarioError(e.field, e.problem);
        }
        if (behaviour.fail->code.isEmpty())
            throw ScenarioError(field + QStringLiteral(".code"), QStringLiteral("the error code is empty"));
    }
    if (object.contains(QStringLiteral("delayMs")))
        behaviour.delayMs =
            readInt(object.value(QStringLiteral("delayMs")), path + QStringLiteral(".delayMs"), 0, 600000);
    if (object.contains(QStringLiteral("drop"))) {
        const QJsonValue drop = object.value(QStringLiteral("drop"));
        if (!drop.isBool())
            throw ScenarioError(path + QStringLiteral(".drop"), QStringLiteral("expected a boolean"));
        behaviour.drop = drop.toBool();
    }
    // Zero is refused because a behaviour that applies to no request would have no effect; leaving
    // the key out is how to say that it applies to all of them.
    if (object.contains(QStringLiteral("times")))
        behaviour.times =
            readInt(object.value(QStringLiteral("times")), path + QStringLiteral(".times"), 1, 1000000);
    // This looks at the decoded values, not at which keys are present, so "drop": false beside a
    // "fail" is accepted.
    if (behaviour.fail && behaviour.drop)
        throw ScenarioError(path, QStringLiteral("a request cannot both fail and be dropped"));
    return behaviour;
}

// behaviour.glimmetReload: [{"loadingMs": N, "catalogue": {...}}, ...]
QList<GlimmetReloadStep> decodeGlimmetReloads(const QJsonValue& value)
{
    const QString path = QStringLiteral("behaviour.glimmetReload");
    // Only an absent key means no steps. An explicit null is not undefined, so it goes on to the
    // array test and is refused.
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        throw ScenarioError(path, QStringLiteral("expected an array"));
    QList<GlimmetReloadStep> steps;
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString at = QStringLiteral("%1[%2]").arg(path).arg(i);
        if (!array.at(i).isObject())
            throw ScenarioError(at, QStringLiteral("expected an object"));
        const QJsonObject object = array.at(i).toObject();
        checkKeys(object, at, {QStringLiteral("loadingMs"), QStringLiteral("catalogue")});
        GlimmetReloadStep step;
        // Both keys may be left out, so {} is a valid step that keeps the defaults of
        // GlimmetReloadStep. The order of the array is kept in the result.
        if (object.contains(QStringLiteral("loadingMs")))
            step.loadingMs = readInt(object.value(QStringLiteral("loadingMs")),
                                     at + QStringLiteral(".loadingMs"), 0, 600000);
        if (object.contains(QStringLiteral("catalogue"))) {
            try {
                step.catalogue = json::decode<GlimmetCatalogueState>(
                    object.value(QStringLiteral("catalogue")), at + QStringLiteral(".catalogue"));
            } catch (const json::DecodeError& e) {
                throw ScenarioError(e.field, e.problem);
            }
        }
        steps.append(step);
    }
    return steps;
}

// The longest a timeline may run, so that a typo cannot schedule a change for next year.
constexpr int maxTimelineMs = 24 * 3600 * 1000;

// `slices` is taken by value and serves as a running copy of the state: each step changes it for
// the steps that follow, while the caller's starting state stays as it was.
QList<TimelineStep> decodeTimeline(const QJsonValue& value, NodeSlices slices)
{
    const QString path = QStringLiteral("timeline");
    if (!value.isArray())
        throw ScenarioError(path, QStringLiteral("expected an array"));
    const QJsonArray steps = value.toArray();
    QList<TimelineStep> timeline;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString stepPath = path + QStringLiteral("[%1]").arg(i);
        if (!steps.at(i).isObject())
            throw ScenarioError(stepPath, QStringLiteral("expected an object"));
        const QJsonObject step = steps.at(i).toObject();
        checkKeys(step, stepPath, {QStringLiteral("atMs"), QStringLiteral("state")});
        if (!step.contains(QStringLiteral("atMs")))
            throw ScenarioError(stepPath + QStringLiteral(".atMs"), QStringLiteral("missing"));
        if (!step.contains(QStringLiteral("state")))
            throw ScenarioError(stepPath + QStringLiteral(".state"), QStringLiteral("missing"));
        TimelineStep decoded;
        // The upper bound works out at 86,400,000 ms, which fits in an int.
        decoded.atMs =
            readInt(step.value(QStringLiteral("atMs")), stepPath + QStringLiteral(".atMs"), 0, maxTimelineMs);
        // Equal times are allowed and keep their order in the file: 0, 500, 500 passes, but 400
        // after 500 is refused. The list is therefore sorted by time without a sort.
        if (!timeline.isEmpty() && decoded.atMs < timeline.constLast().atMs)
            throw ScenarioError(stepPath + QStringLiteral(".atMs"),
                                QStringLiteral("comes before the step above it"));
        const QString statePath = stepPath + QStringLiteral(".state");
        decoded.change = decodePush(step.value(QStringLiteral("state")), statePath, false);
        // The change is applied before it is checked, so one step can add a join request together
        // with its deadline. In the opposite order that deadline would be refused for lacking a
        // request.
        decoded.change.slices.applyTo(slices);
        checkConsistency(decoded.change, slices, step.value(QStringLiteral("state")).toObject(), statePath);
        timeline.append(decoded);
    }
    return timeline;
}

}  // namespace

Scenario parseScenario(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ScenarioError(
            QString(),
            QStringLiteral("not valid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        throw ScenarioError(QString(), QStringLiteral("expected a JSON object"));
    const QJsonObject root = document.object();
    checkKeys(root, QString(),
              {QStringLiteral("state"), QStringLiteral("behaviour"), QStringLiteral("timeline")});
    if (!root.contains(QStringLiteral("state")))
        throw ScenarioError(QStringLiteral("state"), QStringLiteral("missing"));

    Scenario scenario;
    const QString statePath = QStringLiteral("state");
    scenario.state = decodePush(root.value(statePath), statePath, true);
    // The starting state has nothing before it, so its own slices are also the resulting ones. The
    // raw object is passed along only so that an error can name the array index of a bad deadline.
    checkConsistency(scenario.state, scenario.state.slices.values, root.value(statePath).toObject(),
                     statePath);

    if (root.contains(QStringLiteral("behaviour"))) {
        const QJsonValue behaviour = root.value(QStringLiteral("behaviour"));
        if (!behaviour.isObject())
            throw ScenarioError(QStringLiteral("behaviour"), QStringLiteral("expected an object"));
        checkKeys(behaviour.toObject(), QStringLiteral("behaviour"),
                  {QStringLiteral("requests"), QStringLiteral("glimmetReload")});
        scenario.glimmetReloads =
            decodeGlimmetReloads(behaviour.toObject().value(QStringLiteral("glimmetReload")));
        const QJsonValue requests = behaviour.toObject().value(QStringLiteral("requests"));
        if (!requests.isUndefined()) {
            if (!requests.isObject())
                throw ScenarioError(QStringLiteral("behaviour.requests"),
                                    QStringLiteral("expected an object"));
            // Names are compared with the protocol's command list, so a misspelt command is
            // reported here instead of leaving a behaviour that no request would ever match.
            const QStringList& known = protocol::commands::all();
            const QJsonObject byName = requests.toObject();
            for (auto it = byName.begin(); it != byName.end(); ++it) {
                const QString path = QStringLiteral("behaviour.requests.") + it.key();
                if (!known.contains(it.key()))
                    throw ScenarioError(path, QStringLiteral("no command has this name"));
                scenario.behaviours.insert(it.key(), decodeBehaviour(it.value(), path));
            }
        }
    }
    // The starting slices are passed as decoded and checked above, so this has to come after the
    // state. Without the key the timeline stays empty.
    if (root.contains(QStringLiteral("timeline")))
        scenario.timeline =
            decodeTimeline(root.value(QStringLiteral("timeline")), scenario.state.slices.values);
    return scenario;
}

Scenario loadScenario(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScenarioError(QString(), QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // A scenario is a small hand-written file; anything huge is a mistake.
    constexpr qint64 limit = 16 * 1024 * 1024;
    // Reading one byte past the limit tells a file of exactly 16 MiB, which passes, from a larger
    // one without loading the rest: 16,777,217 bytes read means too large. An empty file gets
    // through here and is then refused by the JSON parser.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        throw ScenarioError(QString(), QStringLiteral("%1 is larger than 16 MiB").arg(path));
    return parseScenario(bytes);
}

}  // namespace node
