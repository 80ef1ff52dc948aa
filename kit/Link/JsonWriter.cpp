/*
 * Turns Qt's JSON values into compact UTF-8 text, added at the end of a byte array the caller
 * owns. appendValue picks the form by type and hands containers to appendObject and appendArray,
 * which call it back for each child, so the recursion follows the nesting. Strings and keys both
 * go through appendString, which does all the quoting and escaping. Bytes already in the array are
 * left as they are.
 */
#include "kit/Link/JsonWriter.h"

#include <QLocale>
#include <QVariant>

#include <cmath>

namespace kit::json {

namespace {

char hexDigit(uint value) { return char(value < 10 ? '0' + value : 'a' + value - 10); }

// Writes "uXXXX" at `to`, after the backslash; returns where it ends.
char* writeEscape(char* to, char16_t unit)
{
    *to++ = 'u';
    // Highest digit first: 0x1f is written as "u001f".
    for (int shift = 12; shift >= 0; shift -= 4)
        *to++ = hexDigit((unit >> shift) & 0xf);
    return to;
}

}  // namespace

void appendString(QByteArray& out, QStringView text)
{
    // Room for the longest form of every unit, given back once written.
    const qsizetype start = out.size();
    out.resize(start + 6 * text.size() + 2);
    // Fetched after the resize, which may have moved the buffer.
    char* to = out.data() + start;
    *to++ = '"';
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    while (at != end) {
        const char16_t unit = *at++;
        if (unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\') {
            *to++ = char(unit);
        } else if (unit < 0x80) {
            *to++ = '\\';
            switch (unit) {
            case u'"':
                *to++ = '"';
                break;
            case u'\\':
                *to++ = '\\';
                break;
            case u'\b':
                *to++ = 'b';
                break;
            case u'\f':
                *to++ = 'f';
                break;
            case u'\n':
                *to++ = 'n';
                break;
            case u'\r':
                *to++ = 'r';
                break;
            case u'\t':
                *to++ = 't';
                break;
            default:
                to = writeEscape(to, unit);
            }
        } else if (unit < 0x800) {
            *to++ = char(0xc0 | (unit >> 6));
            *to++ = char(0x80 | (unit & 0x3f));
        } else if (QChar::isHighSurrogate(unit) && at != end && QChar::isLowSurrogate(*at)) {
            // Takes the second unit as well, so D83D DE00 comes out as the four bytes F0 9F 98 80.
            const char32_t point = QChar::surrogateToUcs4(unit, *at++);
            *to++ = char(0xf0 | (point >> 18));
            *to++ = char(0x80 | ((point >> 12) & 0x3f));
            *to++ = char(0x80 | ((point >> 6) & 0x3f));
            *to++ = char(0x80 | (point & 0x3f));
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate has no UTF-8 form: Qt writes it as an escape.
            *to++ = '\\';
            to = writeEscape(to, unit);
        } else {
            *to++ = char(0xe0 | (unit >> 12));
            *to++ = char(0x80 | ((unit >> 6) & 0x3f));
            *to++ = char(0x80 | (unit & 0x3f));
        }
    }
    *to++ = '"';
    // `to` is measured from the start of the array, so the earlier content counts too. A lone "é"
    // reserves 8 bytes, writes 4 and gives back 4.
    out.truncate(to - out.constData());
}

void appendValue(QByteArray& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Undefined has no JSON form and is written as null too.
        out.append("null", 4);
        break;
    case QJsonValue::Bool:
        if (value.toBool())
            out.append("true", 4);
        else
            out.append("false", 5);
        break;
    case QJsonValue::Double: {
        // Qt keeps integers apart from doubles and writes each its own way.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong) {
            // Written from the integer itself: 9007199254740993 would turn into 9007199254740992
            // as a double.
            out.append(QByteArray::number(number.toLongLong()));
        } else {
            const double d = value.toDouble();
            // JSON has no form for infinity or NaN, so null keeps the text valid.
            if (std::isfinite(d))
                out.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
            else
                out.append("null", 4);
        }
        break;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array:
        appendArray(out, value.toArray());
        break;
    case QJsonValue::Object:
        appendObject(out, value.toObject());
        break;
    }
}

// Members come out in QJsonObject's own key order, whatever order they were inserted in. An empty
// object gives {}.
void appendObject(QByteArray& out, const QJsonObject& object)
{
    out.append('{');
    bool first = true;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // The comma goes before each member but the first, so none is left over at the end.
        if (!first)
            out.append(',');
        first = false;
        // The key needs the same escaping as a value, since it may hold quotes or control
        // characters.
        appendString(out, it.key());
        out.append(':');
        appendValue(out, it.value());
    }
    out.append('}');
}

// Items keep their order, and an empty array gives [].
void appendArray(QByteArray& out, const QJsonArray& array)
{
    out.append('[');
    bool first = true;
    for (const QJsonValue& item : array) {
        if (!first)
            out.append(',');
        first = false;
        appendValue(out, item);
    }
    out.append(']');
}

}  // namespace kit::json
