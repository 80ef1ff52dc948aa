#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace crash {

enum class Level { debug, info, warning, error, fatal };

struct User {
    QString id;
    QString email;
    QString ipAddress;
    bool operator==(const User&) const = default;
};

// One report. Timestamps are kept to the millisecond so they survive the spool file unchanged.
struct Event {
    QString eventId;  // 32 lower-case hex characters
    QDateTime timestamp;
    Level level = Level::error;
    QString message;
    QString exceptionType;
    QString exceptionValue;
    QStringList stackFrames;  // innermost first, one symbolised line each
    std::optional<QString> release;
    std::optional<User> user;
    std::optional<QString> serverName;
    QMap<QString, QString> tags;
    bool operator==(const Event&) const = default;
};

QString newEventId();
bool isValidEventId(const QString& id);  // 32 lower-case hex characters

// A new event with a fresh id and the current time.
Event makeEvent(Level level, const QString& message);

QString levelName(Level level);
std::optional<Level> levelFromName(const QString& name);

QByteArray encodeEvent(const Event& event);

// Fails (returns none and says why) on anything that is not a well-formed event object.
std::optional<Event> decodeEvent(const QByteArray& json, QString* error = nullptr);

}  // namespace crash
