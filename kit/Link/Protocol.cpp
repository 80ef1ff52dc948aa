#include "kit/Link/Protocol.h"

#include "kit/Link/JsonReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace kit::protocol {

namespace {

using namespace json::reading;

// Far beyond any join deadline, and small enough never to overflow the clock.
constexpr double maxSecondsLeft = 1e9;

double secondsAt(const json::Value& v, const FieldPath& path)
{
    const double s = finiteOf(v, path);
    if (s < 0)
        fail(path, QStringLiteral("expected a non-negative number"));
    return s;
}

constexpr QLatin1StringView typeKey = "type"_L1;

// --- state pushes

DeadlinesReport parseDeadlines(const json::Object& o, const FieldPath& path)
{
    DeadlinesReport report;
    const FieldPath incomingPath(path, "incoming"_L1);
    const json::Array incoming = optionalArrayAt(o, "incoming"_L1, path);
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        const FieldPath itemPath(incomingPath, i);
        const json::Object item = objectOf(incoming.at(i), itemPath);
        const quint64 id = idAt(item, "id"_L1, itemPath);
        const double seconds = secondsAt(item.value("secondsLeft"_L1), FieldPath(itemPath, "secondsLeft"_L1));
        if (report.incomingSecondsLeft.contains(id))
            fail(FieldPath(itemPath, "id"_L1), QStringLiteral("duplicate id"));
        report.incomingSecondsLeft.insert(id, seconds);
    }
    const json::Value outgoing = o.value("outgoing"_L1);
    if (!isAbsent(outgoing))
        report.outgoingSecondsLeft = secondsAt(outgoing, FieldPath(path, "outgoing"_L1));
    return report;
}

QJsonObject serializeDeadlines(const DeadlinesReport& report)
{
    QList<quint64> ids = report.incomingSecondsLeft.keys();
    std::sort(ids.begin(), ids.end());
    QJsonArray incoming;
    for (quint64 id : ids) {
        QJsonObject item;
        item.insert(QStringLiteral("id"), static_cast<qint64>(id));
        item.insert(QStringLiteral("secondsLeft"), report.incomingSecondsLeft.value(id));
        incoming.append(item);
    }
    QJsonObject o;
    o.insert(QStringLiteral("incoming"), incoming);
    o.insert(QStringLiteral("outgoing"),
             report.outgoingSecondsLeft ? QJsonValue(*report.outgoingSecondsLeft) : QJsonValue());
    return o;
}

StatePush parseState(const json::Object& o, json::SliceMemo* memo)
{
    StatePush push;
    push.full = boolAt(o, "full"_L1, {});

    const json::Value slices = o.value("slices"_L1);
    if (!isAbsent(slices)) {
        if (!slices.isObject())
            fail(QStringLiteral("slices"), QStringLiteral("expected an object"));
        const json::Object so = slices.toObject();
        const QStringList names = sliceNames();
        const QSet<QString> known(names.begin(), names.end());
        for (const auto& [key, value] : so.members()) {
            if (!known.contains(key))
                fail(member(QStringLiteral("slices"), key), QStringLiteral("unknown slice"));
            push.slices.present.insert(key);
        }
        push.slices.values = json::readSlices(slices, QStringLiteral("slices"), memo);
    }

    const json::Value overview = o.value("overview"_L1);
    if (overview.isNull())
        push.overview = StatusOverview{};
    else if (!overview.isUndefined())
        push.overview = json::read<StatusOverview>(overview, QStringLiteral("overview"));

    const json::Value deadlines = o.value("deadlines"_L1);
    if (deadlines.isNull())
        push.deadlines = DeadlinesReport{};
    else if (!deadlines.isUndefined())
        push.deadlines = parseDeadlines(objectAt(o, "deadlines"_L1, {}), QStringLiteral("deadlines"));

    const json::Value notice = o.value("updateNotice"_L1);
    if (notice.isNull())
        push.updateNotice.emplace(std::nullopt);
    else if (!notice.isUndefined())
        push.updateNotice.emplace(json::read<UpdateNotice>(notice, QStringLiteral("updateNotice")));

    const json::Value consent = o.value("crashReportingConsent"_L1);
    if (consent.isNull())
        push.crashReportingConsent.emplace(std::nullopt);
    else if (!consent.isUndefined())
        push.crashReportingConsent.emplace(
            json::read<CrashReportingConsent>(consent, QStringLiteral("crashReportingConsent")));

    const json::Value locked = o.value("sessionLocked"_L1);
    if (locked.isNull())
        push.sessionLocked = false;
    else if (!locked.isUndefined())
        push.sessionLocked = boolAt(o, "sessionLocked"_L1, {});

    const json::Value access = o.value("inputAccess"_L1);
    if (access.isNull())
        push.inputAccess.emplace(std::nullopt);
    else if (!access.isUndefined())
        push.inputAccess.emplace(json::read<InputAccess>(access, QStringLiteral("inputAccess")));

    // A full push stands for the whole state: whatever it leaves out is absent.
    if (push.full) {
        const QStringList names = sliceNames();
        push.slices.present = QSet<QString>(names.begin(), names.end());
        if (!push.overview)
            push.overview = StatusOverview{};
        if (!push.deadlines)
            push.deadlines = DeadlinesReport{};
        if (!push.updateNotice)
            push.updateNotice.emplace(std::nullopt);
        if (!push.crashReportingConsent)
            push.crashReportingConsent.emplace(std::nullopt);
        if (!push.sessionLocked)
            push.sessionLocked = false;
        if (!push.inputAccess)
            push.inputAccess.emplace(std::nullopt);
    }
    return push;
}

QJsonObject serializeState(const StatePush& push)
{
    QJsonObject o;
    o.insert(typeKey, QStringLiteral("state"));
    o.insert(QStringLiteral("full"), push.full);

    // Only the slices the push carries are encoded; an absent one is null.
    QJsonObject slices;
    forEachSlice([&](const auto& field) {
        const QLatin1StringView name(field.name);
        if (!push.full && !push.slices.present.contains(name))
            return;
        const auto& slice = push.slices.values.*field.member;
        slices.insert(name, slice ? json::encode(*slice) : QJsonValue());
    });
    o.insert(QStringLiteral("slices"), slices);

    if (push.overview)
        o.insert(QStringLiteral("overview"), json::encode(*push.overview));
    if (push.deadlines)
        o.insert(QStringLiteral("deadlines"), serializeDeadlines(*push.deadlines));
    if (push.updateNotice)
        o.insert(QStringLiteral("updateNotice"),
                 *push.updateNotice ? json::encode(**push.updateNotice) : QJsonValue());
    if (push.crashReportingConsent)
        o.insert(QStringLiteral("crashReportingConsent"),
                 *push.crashReportingConsent ? json::encode(**push.crashReportingConsent) : QJsonValue());
    if (push.sessionLocked)
        o.insert(QStringLiteral("sessionLocked"), *push.sessionLocked);
    if (push.inputAccess)
        o.insert(QStringLiteral("inputAccess"),
                 *push.inputAccess ? json::encode(**push.inputAccess) : QJsonValue());
    return o;
}

}  // namespace

QStringList sliceNames()
{
    QStringList names;
    forEachSlice([&names](const auto& field) { names.append(QString::fromLatin1(field.name)); });
    return names;
}

void SlicesPatch::applyTo(NodeSlices& slices) const
{
    forEachSlice([&](const auto& field) {
        if (present.contains(QLatin1StringView(field.name)))
            slices.*field.member = values.*field.member;
    });
}

namespace {

Instant after(Instant received, double seconds)
{
    // Decoding already refuses negative and non-finite values; clamp anyway so that a report
    // built in code can never overflow the clock.
    if (!(seconds > 0))
        seconds = 0;
    seconds = std::min(seconds, maxSecondsLeft);
    return received
           + std::chrono::duration_cast<MonotonicClock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

JoinDeadlines DeadlinesReport::at(Instant received) const
{
    JoinDeadlines deadlines;
    for (auto it = incomingSecondsLeft.begin(); it != incomingSecondsLeft.end(); ++it)
        deadlines.incoming.insert(it.key(), after(received, it.value()));
    if (outgoingSecondsLeft)
        deadlines.outgoing = after(received, *outgoingSecondsLeft);
    return deadlines;
}

namespace {

// The line as a tree: read directly when it can be, through QJsonDocument (and its errors) otherwise.
json::Tree treeOf(const QByteArray& line)
{
    if (auto tree = json::Tree::read(line))
        return std::move(*tree);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QString(),
             QStringLiteral("not valid JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        fail(QString(), QStringLiteral("expected an object"));
    return json::Tree(doc.object());
}

}  // namespace

Message parse(const QByteArray& line, json::SliceMemo* memo)
{
    const json::Tree tree = treeOf(line);
    const json::Object o = tree.root().toObject();
    const QString type = stringAt(o, typeKey, {});

    if (type == QLatin1String("hello")) {
        const QString protocolPath = QStringLiteral("protocol");
        const double number = integralOf(o.value("protocol"_L1), protocolPath, 0, maxExactInteger);
        if (number != version)
            fail(protocolPath,
                 QStringLiteral("unsupported protocol version %1").arg(static_cast<qint64>(number)));
        return Hello{version, stringAt(o, "peer"_L1, {})};
    }
    if (type == QLatin1String("request")) {
        Request request;
        request.id = idAt(o, "id"_L1, {});
        request.command.name = stringAt(o, "command"_L1, {});
        if (request.command.name.isEmpty())
            fail(QStringLiteral("command"), QStringLiteral("empty command name"));
        // Arguments are handed on as Qt's objects; only the node reads requests, and they are short.
        if (!isAbsent(o.value("args"_L1))) {
            (void)objectAt(o, "args"_L1, {});
            request.command.args = QJsonDocument::fromJson(line).object().value("args"_L1).toObject();
        }
        return request;
    }
    if (type == QLatin1String("reply")) {
        Reply reply;
        reply.id = idAt(o, "id"_L1, {});
        if (!boolAt(o, "ok"_L1, {}))
            reply.error = decodeAt<IPCFailure>(o, "error"_L1, {});
        return reply;
    }
    if (type == QLatin1String("state"))
        return parseState(o, memo);
    fail(QString(typeKey), QStringLiteral("unknown message type \"%1\"").arg(type));
}

QByteArray serialize(const Message& message)
{
    QJsonObject o = std::visit(
        [](const auto& m) -> QJsonObject {
            using M = std::decay_t<decltype(m)>;
            QJsonObject out;
            if constexpr (std::is_same_v<M, Hello>) {
                out.insert(typeKey, QStringLiteral("hello"));
                out.insert(QStringLiteral("protocol"), m.protocol);
                out.insert(QStringLiteral("peer"), m.peer);
            } else if constexpr (std::is_same_v<M, Request>) {
                out.insert(typeKey, QStringLiteral("request"));
                out.insert(QStringLiteral("id"), static_cast<qint64>(m.id));
                out.insert(QStringLiteral("command"), m.command.name);
                out.insert(QStringLiteral("args"), m.command.args);
            } else if constexpr (std::is_same_v<M, Reply>) {
                out.insert(typeKey, QStringLiteral("reply"));
                out.insert(QStringLiteral("id"), static_cast<qint64>(m.id));
                out.insert(QStringLiteral("ok"), !m.error.has_value());
                if (m.error)
                    out.insert(QStringLiteral("error"), json::encode(*m.error));
            } else {
                out = serializeState(m);
            }
            return out;
        },
        message);
    QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact);
    line.append('\n');
    return line;
}

Command commandFor(const IPCRequest& request)
{
    QJsonObject args = json::encode(request).toObject();
    args.remove(QStringLiteral("kind"));
    return Command{json::requestKindName(request.kind), args};
}

std::optional<IPCRequest> ipcRequestOf(const Command& command)
{
    if (!json::requestKindNamed(command.name))
        return std::nullopt;
    QJsonObject o = command.args;
    o.insert(QStringLiteral("kind"), command.name);
    return json::decode<IPCRequest>(o, QStringLiteral("args"));
}

void LineReader::append(const QByteArray& bytes)
{
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<QByteArray> LineReader::next()
{
    const qsizetype newline = buffer_.indexOf('\n', start_ + scanned_);
    if (newline < 0) {
        scanned_ = buffer_.size() - start_;
        if (scanned_ > maxLineBytes)
            throw ProtocolError(QStringLiteral("a line is longer than %1 bytes").arg(maxLineBytes));
        return std::nullopt;
    }
    const qsizetype length = newline - start_;
    if (length > maxLineBytes)
        throw ProtocolError(QStringLiteral("a line is longer than %1 bytes").arg(maxLineBytes));
    QByteArray line = buffer_.mid(start_, length);
    start_ = newline + 1;
    scanned_ = 0;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return line;
}

}  // namespace kit::protocol
