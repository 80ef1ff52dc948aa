/*
 * Creates crash events and converts them to and from compact JSON. Encoding leaves out empty
 * parts, and decoding reads a missing part back as the same empty value, so the two functions must
 * change together. Decoding is strict about types: the first member that does not fit rejects the
 * whole event, with the reason passed out through the optional error string. The ids made here are
 * in the one form that the validity check accepts.
 */
#include "crash/Event.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace crash {

namespace {

// Used in both directions. A level without a row here would be written as "error".
constexpr struct {
    Level level;
    const char* name;
} kLevels[] = {
    {Level::debug, "debug"}, {Level::info, "info"},   {Level::warning, "warning"},
    {Level::error, "error"}, {Level::fatal, "fatal"},
};

// Returns false so that a caller can report and leave in one statement. The error pointer may be
// null.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Reads an optional string member; a present member of another type is an error.
bool readString(const QJsonObject& o, const char* key, QString& out, QString* error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing or null member counts as success and leaves out untouched, so the caller's
    // starting value serves as the default.
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return fail(error, QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    out = v.toString();
    return true;
}

// Keeps absent apart from empty: a missing member leaves the optional unset, while "" sets it to
// an empty string.
bool readOptionalString(const QJsonObject& o, const char* key, std::optional<QString>& out, QString* error)
{
    if (!o.contains(QLatin1String(key)) || o.value(QLatin1String(key)).isNull())
        return true;
    QString s;
    if (!readString(o, key, s, error))
        return false;
    out = s;
    return true;
}

}  // namespace

QString newEventId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    id.reserve(32);
    // Each 32-bit word becomes exactly eight digits, so four make 32. Without the zero padding,
    // 255 would give "ff" instead of "000000ff" and the id would be too short.
    for (quint32 w : words)
        id += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return id;
}

// Capitals are refused too. As the id becomes part of a file name, this also keeps out path
// separators and dots.
bool isValidEventId(const QString& id)
{
    if (id.size() != 32)
        return false;
    for (QChar c : id)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

Event makeEvent(Level level, const QString& message)
{
    Event e;
    e.eventId = newEventId();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Milliseconds in UTC, the same precision that encodeEvent writes.
    e.timestamp = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::UTC);
    e.level = level;
    e.message = message;
    return e;
}

QString levelName(Level level)
{
    for (const auto& l : kLevels)
        if (l.level == level)
            return QLatin1String(l.name);
    return QStringLiteral("error");
}

std::optional<Level> levelFromName(const QString& name)
{
    for (const auto& l : kLevels)
        if (name == QLatin1String(l.name))
            return l.level;
    return std::nullopt;
}

QByteArray encodeEvent(const Event& event)
{
    QJsonObject o;
    o.insert(QStringLiteral("event_id"), event.eventId);
    o.insert(QStringLiteral("timestamp"), event.timestamp.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("level"), levelName(event.level));
    if (!event.message.isEmpty())
        o.insert(QStringLiteral("message"), event.message);
    // Either part is enough to write the object, and then both are written, one of them perhaps
    // empty.
    if (!event.exceptionType.isEmpty() || !event.exceptionValue.isEmpty()) {
        QJsonObject ex;
        ex.insert(QStringLiteral("type"), event.exceptionType);
        ex.insert(QStringLiteral("value"), event.exceptionValue);
        o.insert(QStringLiteral("exception"), ex);
    }
    if (!event.stackFrames.isEmpty())
        o.insert(QStringLiteral("frames"), QJsonArray::fromStringList(event.stackFrames));
    if (event.release)
        o.insert(QStringLiteral("release"), *event.release);
    // A user that is set is written with all three strings, even empty ones, so it is still set
    // after decoding.
    if (event.user) {
        QJsonObject u;
        u.insert(QStringLiteral("id"), event.user->id);
        u.insert(QStringLiteral("email"), event.user->email);
        u.insert(QStringLiteral("ip_address"), event.user->ipAddress);
        o.insert(QStringLiteral("user"), u);
    }
    if (event.serverName)
        o.insert(QStringLiteral("server_name"), *event.serverName);
    if (!event.tags.isEmpty()) {
        QJsonObject t;
        for (auto it = event.tags.cbegin(); it != event.tags.cend(); ++it)
            t.insert(it.key(), it.value());
        o.insert(QStringLiteral("tags"), t);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Only the id and the timestamp are required. Members it does not know are ignored.
std::optional<Event> decodeEvent(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        fail(error, parseError.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        fail(error, QStringLiteral("not an object"));
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    Event e;

    if (!readString(o, "event_id", e.eventId, error))
        return std::nullopt;
    // Also catches a missing id, which readString lets through as an empty string.
    if (!isValidEventId(e.eventId)) {
        fail(error, QStringLiteral("missing or malformed \"event_id\""));
        return std::nullopt;
    }

    QString stamp;
    if (!readString(o, "timestamp", stamp, error))
        return std::nullopt;
    e.timestamp = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    // A missing timestamp ends up here as well, since an empty string does not parse as a date.
    if (!e.timestamp.isValid()) {
        fail(error, QStringLiteral("missing or malformed \"timestamp\""));
        return std::nullopt;
    }
    e.timestamp = e.timestamp.toUTC();

    // Stays "error" when the member is missing; a level that is present but unknown rejects the
    // event.
    QString level = QStringLiteral("error");
    if (!readString(o, "level", level, error))
        return std::nullopt;
    const auto parsedLevel = levelFromName(level);
    if (!parsedLevel) {
        fail(error, QStringLiteral("unknown level \"%1\"").arg(level));
        return std::nullopt;
    }
    e.level = *parsedLevel;

    if (!readString(o, "message", e.message, error))
        return std::nullopt;

    const QJsonValue ex = o.value(QStringLiteral("exception"));
    // For this and the structured members below, null means the same as missing, while any other
    // wrong type is an error.
    if (!ex.isUndefined() && !ex.isNull()) {
        if (!ex.isObject()) {
            fail(error, QStringLiteral("\"exception\" is not an object"));
            return std::nullopt;
        }
        if (!readString(ex.toObject(), "type", e.exceptionType, error)
            || !readString(ex.toObject(), "value", e.exceptionValue, error))
            return std::nullopt;
    }

    const QJsonValue frames = o.value(QStringLiteral("frames"));
    if (!frames.isUndefined() && !frames.isNull()) {
        if (!frames.isArray()) {
            fail(error, QStringLiteral("\"frames\" is not an array"));
            return std::nullopt;
        }
        // One frame of the wrong type rejects the event rather than leaving a gap in the stack.
        for (const QJsonValue& f : frames.toArray()) {
            if (!f.isString()) {
                fail(error, QStringLiteral("a frame is not a string"));
                return std::nullopt;
            }
            e.stackFrames.append(f.toString());
        }
    }

    if (!readOptionalString(o, "release", e.release, error)
        || !readOptionalString(o, "server_name", e.serverName, error))
        return std::nullopt;

    const QJsonValue user = o.value(QStringLiteral("user"));
    if (!user.isUndefined() && !user.isNull()) {
        if (!user.isObject()) {
            fail(error, QStringLiteral("\"user\" is not an object"));
            return std::nullopt;
        }
        // Filled completely before it is assigned. An empty object gives a user that is set but
        // has empty strings.
        User u;
        const QJsonObject uo = user.toObject();
        if (!readString(uo, "id", u.id, error) || !readString(uo, "email", u.email, error)
            || !readString(uo, "ip_address", u.ipAddress, error))
            return std::nullopt;
        e.user = u;
    }

    const QJsonValue tags = o.value(QStringLiteral("tags"));
    if (!tags.isUndefined() && !tags.isNull()) {
        if (!tags.isObject()) {
            fail(error, QStringLiteral("\"tags\" is not an object"));
            return std::nullopt;
        }
        // Held in a variable because toObject returns a temporary, and the iterators need an
        // object that outlives the loop.
        const QJsonObject to = tags.toObject();
        for (auto it = to.begin(); it != to.end(); ++it) {
            if (!it.value().isString()) {
                fail(error, QStringLiteral("tag \"%1\" is not a string").arg(it.key()));
                return std::nullopt;
            }
            e.tags.insert(it.key(), it.value().toString());
        }
    }
    return e;
}

}  // namespace crash
