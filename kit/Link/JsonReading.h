#pragma once

// Strict readers of JSON values shared by the value codec and the protocol. Each names the
// field it was reading in the DecodeError it throws. Internal to the kit.

#include "kit/Preview/GlimmetDeclaration.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Link/FieldPath.h"
#include "kit/Link/JsonTree.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QSet>

#include <cmath>
#include <optional>
#include <span>

namespace kit::json::reading {

using json::element;
using json::FieldPath;
using json::member;

// Ids travel as JSON numbers, which are exact only up to 2^53.
inline constexpr double maxExactInteger = 9007199254740992.0;

[[noreturn]] inline void fail(const FieldPath& path, const QString& problem)
{
    throw DecodeError(path.text(), problem);
}

// A text that names no case of a closed enum.
[[noreturn]] inline void failUnknown(const FieldPath& path, const QString& text)
{
    fail(path, QStringLiteral("unknown value \"%1\"").arg(text));
}

inline bool isAbsent(const Value& json) { return json.isUndefined() || json.isNull(); }

inline Object objectOf(const Value& json, const FieldPath& path)
{
    if (!json.isObject())
        fail(path, QStringLiteral("expected an object"));
    return json.toObject();
}

inline Array arrayOf(const Value& json, const FieldPath& path)
{
    if (!json.isArray())
        fail(path, QStringLiteral("expected an array"));
    return json.toArray();
}

inline bool boolOf(const Value& json, const FieldPath& path)
{
    if (!json.isBool())
        fail(path, json.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected a boolean"));
    return json.toBool();
}

inline QString stringOf(const Value& json, const FieldPath& path)
{
    if (!json.isString())
        fail(path, json.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected a string"));
    QString text = json.toString();
    if (text.size() > maxTextLength)
        fail(path, QStringLiteral("longer than %1 characters").arg(maxTextLength));
    return text;
}

inline double finiteOf(const Value& json, const FieldPath& path)
{
    if (!json.isDouble())
        fail(path, json.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected a number"));
    const double d = json.toDouble();
    if (!std::isfinite(d))
        fail(path, QStringLiteral("expected a finite number"));
    return d;
}

// A whole number within [min, max]; only then may the caller convert it to an integer type.
inline double integralOf(const Value& json, const FieldPath& path, double min, double max)
{
    const double d = finiteOf(json, path);
    if (std::floor(d) != d)
        fail(path, QStringLiteral("expected an integer"));
    if (d < min || d > max)
        fail(path, QStringLiteral("integer out of range"));
    return d;
}

inline quint64 idOf(const Value& json, const FieldPath& path)
{
    return static_cast<quint64>(integralOf(json, path, 0, maxExactInteger));
}

// --- keyed readers: the value at `key` of `o`, whose own path is `path`

inline bool boolAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return boolOf(o.value(key), FieldPath(path, key));
}

inline QString stringAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return stringOf(o.value(key), FieldPath(path, key));
}

// A text that must not be empty, such as an id: an empty one could never be told apart from
// "none". `emptyProblem` is the text of the error for an empty one.
inline QString nonEmptyAt(const Object& o, QLatin1StringView key, const FieldPath& path,
                          const QString& emptyProblem)
{
    const QString text = stringAt(o, key, path);
    if (text.isEmpty())
        fail(FieldPath(path, key), emptyProblem);
    return text;
}

inline double finiteAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return finiteOf(o.value(key), FieldPath(path, key));
}

inline double integralAt(const Object& o, QLatin1StringView key, const FieldPath& path, double min,
                         double max)
{
    return integralOf(o.value(key), FieldPath(path, key), min, max);
}

inline quint64 idAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return idOf(o.value(key), FieldPath(path, key));
}

// A required object: missing is reported as such.
inline Object objectAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    const Value v = o.value(key);
    if (!v.isObject())
        fail(FieldPath(path, key),
             v.isUndefined() ? QStringLiteral("missing") : QStringLiteral("expected an object"));
    return v.toObject();
}

inline Array arrayAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return arrayOf(o.value(key), FieldPath(path, key));
}

// A list that may be missing (empty) but is an array when present.
inline Array optionalArrayAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    const Value v = o.value(key);
    if (isAbsent(v))
        return {};
    return arrayOf(v, FieldPath(path, key));
}

inline std::optional<QString> optionalStringAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    const Value v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return stringOf(v, FieldPath(path, key));
}

inline std::optional<bool> optionalBoolAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    const Value v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return boolOf(v, FieldPath(path, key));
}

// A kit value of type T, read by its codec.
template <typename T>
T decodeAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    return read<T>(o.value(key), FieldPath(path, key));
}

template <typename T>
std::optional<T> optionalAt(const Object& o, QLatin1StringView key, const FieldPath& path)
{
    const Value v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return read<T>(v, FieldPath(path, key));
}

// --- enums

template <typename E>
struct EnumCase {
    E value;
    const char* text;
};

// The JSON texts of an enum's cases (unless a codec says otherwise, a case's text is its name),
// over a table with static storage:
//   constexpr EnumCase<InputAccess> inputAccessCases[] = {{InputAccess::pending, "pending"}, ...};
//   constexpr EnumNames inputAccessNames{inputAccessCases};
template <typename E>
struct EnumNames {
    template <std::size_t N>
    constexpr EnumNames(const EnumCase<E> (&table)[N]) : cases(table)
    {
    }
    std::span<const EnumCase<E>> cases;

    QString nameOf(E value) const
    {
        for (const auto& c : cases)
            if (c.value == value)
                return QString::fromLatin1(c.text);
        return {};
    }

    std::optional<E> caseNamed(QStringView text) const
    {
        for (const auto& c : cases)
            if (text == QLatin1StringView(c.text))
                return c.value;
        return std::nullopt;
    }

    // A closed enum: a text that names no case is a decode error.
    E read(const Value& json, const FieldPath& path) const
    {
        const QString text = stringOf(json, path);
        if (auto value = caseNamed(text))
            return *value;
        failUnknown(path, text);
    }

    E readAt(const Object& o, QLatin1StringView key, const FieldPath& path) const
    {
        return read(o.value(key), FieldPath(path, key));
    }
};

// A palette colour: exactly three integers 0..255.
inline RGB8 colorOf(const Value& json, const FieldPath& path)
{
    const Array a = arrayOf(json, path);
    if (a.size() != 3)
        fail(path, QStringLiteral("expected three colour bytes"));
    const auto byte = [&](int i) {
        return static_cast<quint8>(integralOf(a.at(i), FieldPath(path, qsizetype(i)), 0, 255));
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
inline SlotColors colorsOf(const Value& json, const QSet<QString>* slotKeys, const FieldPath& path)
{
    const Object colors = objectOf(json, path);
    SlotColors result;
    for (const auto& [key, value] : colors.members()) {
        const FieldPath colorPath(path, key);
        if (slotKeys && !slotKeys->contains(key))
            fail(colorPath, QStringLiteral("no slot has this key"));
        result.insert(key, colorOf(value, colorPath));
    }
    return result;
}

}  // namespace kit::json::reading
