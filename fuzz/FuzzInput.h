#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// The bytes libFuzzer hands over, as a Qt byte array that does not own them.
inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
