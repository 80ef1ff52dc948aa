/*
 * Turns lines of JSON into typed messages and messages back into lines. LineReader cuts the
 * incoming bytes at newlines, parse reads one such line into a tree and picks the message by its
 * type member, and serialize writes a message as one line with its keys in sorted order. In a
 * state push a key that is left out means unchanged while null means cleared, and reading and
 * writing both keep that difference. SlicesPatch::applyTo and DeadlinesReport::at then turn the
 * pushed values into ones a store can hold. Malformed input ends in an error, never in a
 * half-filled message.
 */
#include "kit/Link/Protocol.h"

#include "kit/Link/JsonReading.h"
#include "kit/Link/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

namespace kit::protocol {

namespace {

using namespace json::reading;

// Far beyond any join deadline, and small enough never to overflow the clock.
constexpr double maxSecondsLeft = 1e9;

// Zero is accepted, meaning a deadline that is due now; a negative number fails with the path of
// the offending member.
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
        // A repeated id fails the whole message, because inserting it would silently replace the
        // first entry's time.
        if (report.incomingSecondsLeft.contains(id))
            fail(FieldPath(itemPath, "id"_L1), QStringLiteral("duplicate id"));
        report.incomingSecondsLeft.insert(id, seconds);
    }
    // An outgoing deadline is optional, and appendDeadlines writes null when there is none, so
    // null must not be read as a number.
    const json::Value outgoing = o.value("outgoing"_L1);
    if (!isAbsent(outgoing))
        report.outgoingSecondsLeft = secondsAt(outgoing, FieldPath(path, "outgoing"_L1));
    return report;
}

void appendDeadlines(QByteArray& out, const DeadlinesReport& report)
{
    QList<quint64> ids = report.incomingSecondsLeft.keys();
    // Sorting makes the output independent of the container's own order, so equal reports give
    // equal bytes.
    std::sort(ids.begin(), ids.end());
    out.append("{\"incoming\":[");
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append("{\"id\":");
        out.append(QByteArray::number(static_cast<qint64>(ids[i])));
        out.append(",\"secondsLeft\":");
        json::appendValue(out, report.incomingSecondsLeft.value(ids[i]));
        out.append('}');
    }
    out.append("],\"outgoing\":");
    json::appendValue(out,
                      report.outgoingSecondsLeft ? QJsonValue(*report.outgoingSecondsLeft) : QJsonValue());
    out.append('}');
}

// Built once, on first use, from the same table that sliceNames walks, so a slice added there is
// accepted here without another edit.
const QSet<QString>& knownSliceNames()
{
    static const QSet<QString> names = [] {
        const QStringList list = sliceNames();
        return QSet<QString>(list.begin(), list.end());
    }();
    return names;
}

// Reads each member in three ways: left out keeps the push's field unset, null sets it to its
// empty value, and anything else is decoded. A full push gets its unset fields filled in at the
// end, so the difference matters only for partial ones.
StatePush parseState(const json::Object& o, json::SliceMemo* memo)
{
    StatePush push;
    push.full = boolAt(o, "full"_L1, {});

    const json::Value slices = o.value("slices"_L1);
    if (!isAbsent(slices)) {
        if (!slices.isObject())
            fail(QStringLiteral("slices"), QStringLiteral("expected an object"));
        const json::Object so = slices.toObject();
        const QSet<QString>& known = knownSliceNames();
        for (const auto& [key, value] : so.members()) {
            // One unknown name refuses the whole push, before any slice is decoded.
            if (!known.contains(key))
                fail(member(QStringLiteral("slices"), key), QStringLiteral("unknown slice"));
            // The name is recorded even when its value is null. That is how applyTo tells a slice
            // to be cleared from one the push doesn't mention.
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
    // The field is an optional inside an optional. Emplacing nullopt sets the outer one and leaves
    // the inner one empty, meaning "there is no notice"; plain assignment of nullopt would reset
    // the outer one and mean "unchanged".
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
        // Marks every slice as present, including those the message left out. Their values are
        // still empty, so applyTo clears them instead of keeping old ones.
        push.slices.present = knownSliceNames();
        // From here on only fields still unset are filled, so values read above stand.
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

// Writes `"key":` after the members before it.
void appendKey(QByteArray& out, QLatin1StringView key, bool& first)
{
    // The caller starts with first set to true for each object and passes the same flag to every
    // key, so commas fall only between members.
    if (!first)
        out.append(',');
    first = false;
    out.append('"');
    // The key is copied without escaping, so it must hold nothing that JSON would need escaped.
    out.append(key.data(), key.size());
    out.append("\":", 2);
}

// Takes the inner optional; callers check the outer one first. An empty value is written as null
// rather than left out, since parseState reads a missing key as unchanged.
template <typename T>
void appendOptional(QByteArray& out, const std::optional<T>& value)
{
    if (value)
        json::appendValue(out, json::encode(*value));
    else
        out.append("null", 4);
}

// The slice names with their place in sliceFields, in the order their members are written.
const std::vector<std::pair<QLatin1StringView, std::size_t>>& slicesInKeyOrder()
{
    static const auto order = [] {
        std::vector<std::pair<QLatin1StringView, std::size_t>> names;
        // The vector's size before the insertion is the field's index in the table. Fields named
        // b, a give (b, 0), (a, 1), which sort to (a, 1), (b, 0), so each name still leads to its
        // encoded value.
        forEachSlice(
            [&names](const auto& field) { names.emplace_back(QLatin1StringView(field.name), names.size()); });
        std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return names;
    }();
    return order;
}

void appendSlices(QByteArray& out, const StatePush& push)
{
    // Encoded in the table's order, written in their names' order. Only the slices the push
    // carries are written; an absent one is null.
    std::array<std::optional<QJsonValue>, std::tuple_size_v<std::decay_t<decltype(sliceFields)>>> encoded;
    std::size_t at = 0;
    forEachSlice([&](const auto& field) {
        // The counter must advance before the early return below; otherwise each skipped slice
        // would shift the later ones to a wrong index.
        const std::size_t index = at++;
        if (!push.full && !push.slices.present.contains(QLatin1StringView(field.name)))
            return;
        const auto& slice = push.slices.values.*field.member;
        // Two kinds of nothing are kept apart: an unset entry is left out of the output, while an
        // entry holding a null value is written as null and clears the slice for the reader.
        encoded[index] = slice ? json::encode(*slice) : QJsonValue();
    });
    out.append('{');
    bool first = true;
    for (const auto& [name, index] : slicesInKeyOrder()) {
        if (!encoded[index])
            continue;
        appendKey(out, name, first);
        json::appendValue(out, *encoded[index]);
    }
    out.append('}');
}

// Members in QJsonObject's order, by key.
void appendState(QByteArray& out, const StatePush& push)
{
    // A new member has to be inserted at its sorted place among these blocks, as nothing sorts
    // them afterwards.
    bool first = true;
    out.append('{');
    if (push.crashReportingConsent) {
        appendKey(out, "crashReportingConsent"_L1, first);
        appendOptional(out, *push.crashReportingConsent);
    }
    if (push.deadlines) {
        appendKey(out, "deadlines"_L1, first);
        appendDeadlines(out, *push.deadlines);
    }
    appendKey(out, "full"_L1, first);
    out.append(push.full ? "true" : "false");
    if (push.inputAccess) {
        appendKey(out, "inputAccess"_L1, first);
        appendOptional(out, *push.inputAccess);
    }
    if (push.overview) {
        appendKey(out, "overview"_L1, first);
        json::appendValue(out, json::encode(*push.overview));
    }
    if (push.sessionLocked) {
        appendKey(out, "sessionLocked"_L1, first);
        out.append(*push.sessionLocked ? "true" : "false");
    }
    // Written in every push; a partial one that carries no slices gives an empty object, which
    // parseState reads as no change.
    appendKey(out, "slices"_L1, first);
    appendSlices(out, push);
    appendKey(out, typeKey, first);
    out.append("\"state\"");
    if (push.updateNotice) {
        appendKey(out, "updateNotice"_L1, first);
        appendOptional(out, *push.updateNotice);
    }
    out.append('}');
}

}  // namespace

// The names come in the table's order, not sorted.
QStringList sliceNames()
{
    QStringList names;
    forEachSlice([&names](const auto& field) { names.append(QString::fromLatin1(field.name)); });
    return names;
}

// Copies each present slice, even an empty one, which clears the target; the others keep their
// value. After a full push all slices are present, so the target is replaced completely.
void SlicesPatch::applyTo(NodeSlices& slices) const
{
    forEachSlice([&](const auto& field) {
        if (present.contains(QLatin1StringView(field.name)))
            slices.*field.member = values.*field.member;
    });
}

namespace {

// The test is written as "not greater than zero" so that NaN, which fails every comparison, also
// becomes 0.
Instant after(Instant received, double seconds)
{
    // Decoding already refuses negative and non-finite values; clamp anyway so that a report
    // built in code can never overflow the clock.
    if (!(seconds > 0))
        seconds = 0;
    // Infinity ends up at the limit too. Even on a clock counting 64-bit nanoseconds, 1e9 seconds
    // is 1e18 ticks, well under the maximum of about 9.2e18.
    seconds = std::min(seconds, maxSecondsLeft);
    return received
           + std::chrono::duration_cast<MonotonicClock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

// The report holds time left, not points in time, so received should be the moment the push
// arrived: 30 seconds left at T becomes T + 30 s, and a later moment would push every deadline
// back by the delay.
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
    // A line the direct reader declines is not yet an error: QJsonDocument gets a second try and
    // either yields the tree or says what is wrong and at which byte.
    if (auto tree = json::Tree::read(line))
        return std::move(*tree);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    // Checked before the object test, because a failed parse leaves a document that is no object
    // either and would get the vaguer message.
    if (error.error != QJsonParseError::NoError)
        fail(QString(),
             QStringLiteral("not valid JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        fail(QString(), QStringLiteral("expected an object"));
    return json::Tree(doc.object());
}

}  // namespace

// Takes one line as LineReader returns it. The memo matters only to state messages, where it is
// handed on to the slice decoding.
Message parse(const QByteArray& line, json::SliceMemo* memo)
{
    const json::Tree tree = treeOf(line);
    const json::Object o = tree.root().toObject();
    const QString type = stringAt(o, typeKey, {});

    if (type == QLatin1String("hello")) {
        const QString protocolPath = QStringLiteral("protocol");
        const double number = integralOf(o.value("protocol"_L1), protocolPath, 0, maxExactInteger);
        // The version must match exactly; older and newer numbers are both refused.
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
            // This parses the line a second time. The check above has to come first, since
            // toObject would quietly turn arguments of another type into an empty object.
            request.command.args = QJsonDocument::fromJson(line).object().value("args"_L1).toObject();
        }
        return request;
    }
    if (type == QLatin1String("reply")) {
        Reply reply;
        reply.id = idAt(o, "id"_L1, {});
        // The error is read only when ok is false; beside a true ok it is ignored.
        if (!boolAt(o, "ok"_L1, {}))
            reply.error = decodeAt<IPCFailure>(o, "error"_L1, {});
        return reply;
    }
    if (type == QLatin1String("state"))
        return parseState(o, memo);
    // No return follows, so this relies on fail never returning.
    fail(QString(typeKey), QStringLiteral("unknown message type \"%1\"").arg(type));
}

// Writes the members by hand, in the order of their keys, so each branch must keep that order when
// a member is added.
QByteArray serialize(const Message& message)
{
    QByteArray line;
    line.reserve(256);
    std::visit(
        [&line](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            bool first = true;
            if constexpr (std::is_same_v<M, Hello>) {
                line.append('{');
                appendKey(line, "peer"_L1, first);
                json::appendString(line, m.peer);
                appendKey(line, "protocol"_L1, first);
                line.append(QByteArray::number(m.protocol));
                appendKey(line, typeKey, first);
                line.append("\"hello\"}");
            } else if constexpr (std::is_same_v<M, Request>) {
                line.append('{');
                appendKey(line, "args"_L1, first);
                json::appendObject(line, m.command.args);
                appendKey(line, "command"_L1, first);
                json::appendString(line, m.command.name);
                appendKey(line, "id"_L1, first);
                line.append(QByteArray::number(static_cast<qint64>(m.id)));
                appendKey(line, typeKey, first);
                line.append("\"request\"}");
            } else if constexpr (std::is_same_v<M, Reply>) {
                line.append('{');
                if (m.error) {
                    appendKey(line, "error"_L1, first);
                    json::appendValue(line, json::encode(*m.error));
                }
                appendKey(line, "id"_L1, first);
                line.append(QByteArray::number(static_cast<qint64>(m.id)));
                appendKey(line, "ok"_L1, first);
                // Derived from the error itself, so a reply can't say ok and carry a failure at
                // once, and parse gets the error exactly when it looks for one.
                line.append(m.error ? "false" : "true");
                appendKey(line, typeKey, first);
                line.append("\"reply\"}");
            } else {
                // Whatever has no branch above lands here, so a new message type needs a branch of
                // its own.
                appendState(line, m);
            }
        },
        message);
    // LineReader splits at every newline byte, so nothing written before this may contain a raw
    // one.
    line.append('\n');
    return line;
}

Command commandFor(const IPCRequest& request)
{
    return Command{json::requestKindName(request.kind), json::requestArguments(request)};
}

// The reverse of commandFor. An unknown name gives nullopt instead of an error, so the caller can
// handle commands that are no IPCRequest in another way.
std::optional<IPCRequest> ipcRequestOf(const Command& command)
{
    const std::optional<IPCRequest::Kind> kind = json::requestKindNamed(command.name);
    if (!kind)
        return std::nullopt;
    const json::Tree args{QJsonValue(command.args)};
    return json::readRequest(*kind, args.root().toObject(), QStringLiteral("args"));
}

void LineReader::append(const QByteArray& bytes)
{
    // Lines already handed out are dropped here, once per append, rather than after each line. The
    // scanned_ count is relative to start_, so it stays right when the front is removed.
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

// start_ is where the unread bytes begin, and scanned_ is how many of them are known to hold no
// newline. With "ab" buffered the first call sets scanned_ to 2; after "c\nde" arrives the search
// resumes at 2, returns "abc" and moves start_ to 4. An empty line comes back as an empty array,
// and nullopt means more bytes are needed.
std::optional<QByteArray> LineReader::next()
{
    const qsizetype newline = buffer_.indexOf('\n', start_ + scanned_);
    if (newline < 0) {
        scanned_ = buffer_.size() - start_;
        // Checked while the line is still incomplete, so a sender that never ends its line can't
        // make the buffer grow without limit. Exactly maxLineBytes is allowed. Nothing is consumed
        // on a throw, so later calls throw again.
        if (scanned_ > maxLineBytes)
            throw ProtocolError(QStringLiteral("a line is longer than %1 bytes").arg(maxLineBytes));
        return std::nullopt;
    }
    const qsizetype length = newline - start_;
    // A long line that arrives together with its newline never passes the check above, so the
    // limit is tested here as well.
    if (length > maxLineBytes)
        throw ProtocolError(QStringLiteral("a line is longer than %1 bytes").arg(maxLineBytes));
    QByteArray line = buffer_.mid(start_, length);
    start_ = newline + 1;
    scanned_ = 0;
    // With everything read the buffer is emptied at once, leaving the next append nothing to move.
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return line;
}

}  // namespace kit::protocol
