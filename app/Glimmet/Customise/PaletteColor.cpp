/*
 * Converts palette colours between bytes, Qt colours and hexadecimal text; the RGB8 overloads go
 * through the span ones, so both follow the same rules.
 */
#include "Glimmet/Customise/PaletteColor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

std::array<quint8, 3> bytesOf(kit::RGB8 color) { return {color.r, color.g, color.b}; }

quint8 byteOf(double component)
{
    // Also catches NaN, for which every comparison is false.
    if (!(component > 0))
        return 0;
    // Capped before scaling so that the result fits a byte: 1.7 gives 255, and 0.5 gives 127.5,
    // which rounds to 128.
    return static_cast<quint8>(std::round(std::min(component, 1.0) * 255));
}

}  // namespace

QColor paletteColor(std::span<const quint8> bytes)
{
    const auto at = [&](std::size_t i) { return i < bytes.size() ? int(bytes[i]) : 0; };
    return QColor::fromRgb(at(0), at(1), at(2));
}

QColor paletteColor(kit::RGB8 color) { return paletteColor(bytesOf(color)); }

kit::RGB8 paletteBytes(double red, double green, double blue)
{
    return {byteOf(red), byteOf(green), byteOf(blue)};
}

QString paletteHex(std::span<const quint8> bytes)
{
    QString text = QStringLiteral("#");
    // first() must not be asked for more bytes than the span has, hence the minimum. Each byte is
    // padded to two digits, so 10 becomes "0A".
    for (quint8 byte : bytes.first(std::min<std::size_t>(bytes.size(), 3)))
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString paletteHex(kit::RGB8 color) { return paletteHex(bytesOf(color)); }
