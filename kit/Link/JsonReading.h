#pragma once

// Strict readers of JSON values shared by the value codec and the protocol. Each names the
// field it was reading in the DecodeError it throws. Internal to the kit.

#include "kit/Preview/GlimmetDeclaration.h"
#include "kit/Link/JsonCodec.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <cmath>

namespace kit::json::reading {

// Ids travel as JSON numbers, which are exact only up to 2^53.
inline constexpr double maxExactInteger = 9007199254740992.0;

[[noreturn]] inline void fail(const QString& path, const QString& problem)
{
    throw DecodeError(path, problem);
}

inline QString member(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

inline QString element(const QString& path, qsizetype index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

inline bool isAbsent(const QJsonValue& json) { return json.isUndefined() || json.isNull(); }

inline QJsonObject objectOf(const QJsonValue& json, const QString& path)
{
    if (!json.isObject())
        fail(path, QStringLiteral("expected an object"));
    return json.toObject();
}

inline QJsonArray arrayOf(const QJsonValue& json, const QString& path)
{
    if (!json.isArray())
        fail(path, QStringLiteral("expected an array"));
    return json.toArray();
}

inline bool boolOf(const QJsonValue& json, const QString& path)
{
    if (!json.isBool())
        fail(path, json.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected a boolean"));
    return json.toBool();
}

inline QString stringOf(const QJsonValue& json, const QString& path)
{
    if (!json.isString())
        fail(path, json.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected a string"));
    return json.toString();
}

inline double finiteOf(const QJsonValue& json, const QString& path)
{
    if (!json.isDouble())
        fail(path, json.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected a number"));
    const double d = json.toDouble();
    if (!std::isfinite(d))
        fail(path, QStringLiteral("expected a finite number"));
    return d;
}

// A whole number within [min, max]; only then may the caller convert it to an integer type.
inline double integralOf(const QJsonValue& json, const QString& path, double min, double max)
{
    const double d = finiteOf(json, path);
    if (std::floor(d) != d)
        fail(path, QStringLiteral("expected an integer"));
    if (d < min || d > max)
        fail(path, QStringLiteral("integer out of range"));
    return d;
}

inline quint64 idOf(const QJsonValue& json, const QString& path)
{
    return static_cast<quint64>(integralOf(json, path, 0, maxExactInteger));
}

// A palette colour: exactly three integers 0..255.
inline RGB8 colorOf(const QJsonValue& json, const QString& path)
{
    const QJsonArray a = arrayOf(json, path);
    if (a.size() != 3)
        fail(path, QStringLiteral("expected three colour bytes"));
    const auto byte = [&](int i) {
        return static_cast<quint8>(integralOf(a.at(i), element(path, i), 0, 255));
    };
    return RGB8{byte(0), byte(1), byte(2)};
}

inline QJsonValue encodeColor(RGB8 c) { return QJsonArray{c.r, c.g, c.b}; }

inline QJsonObject encodeColors(const SlotColors& colors)
{
    QJsonObject o;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it)
        o.insert(it.key(), encodeColor(it.value()));
    return o;
}

// Colours by slot key; with slot keys given, each key must name one of them.
inline SlotColors colorsOf(const QJsonValue& json, const QSet<QString>* slotKeys, const QString& path)
{
    const QJsonObject colors = objectOf(json, path);
    SlotColors result;
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        const QString colorPath = member(path, it.key());
        if (slotKeys && !slotKeys->contains(it.key()))
            fail(colorPath, QStringLiteral("no slot has this key"));
        result.insert(it.key(), colorOf(it.value(), colorPath));
    }
    return result;
}

}  // namespace kit::json::reading
