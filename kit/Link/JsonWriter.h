#pragma once

// Compact JSON text written straight into a byte array, byte for byte as QJsonDocument writes
// it (keys in QJsonObject's order, the same escapes and numbers), without the intermediate
// documents and the small allocations of every key and string that QJsonDocument makes.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>

namespace kit::json {

void appendString(QByteArray& out, QStringView text);
void appendValue(QByteArray& out, const QJsonValue& value);
void appendObject(QByteArray& out, const QJsonObject& object);
void appendArray(QByteArray& out, const QJsonArray& array);

}  // namespace kit::json
