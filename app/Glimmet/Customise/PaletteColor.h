#pragma once

// Palette colours between their bytes and Qt's colours.

#include "kit/Preview/GlimmetDeclaration.h"

#include <QColor>
#include <QString>
#include <span>

// An opaque sRGB colour: component i is byte i / 255, a missing byte 0, bytes after the third ignored.
QColor paletteColor(std::span<const quint8> bytes);
QColor paletteColor(kit::RGB8 color);

// The dialog's components as bytes: at or below 0 (or not a number) 0, else min(c, 1) * 255
// rounded half away from zero.
kit::RGB8 paletteBytes(double red, double green, double blue);

// "#" and the first three bytes at most as two upper-case hexadecimal digits each.
QString paletteHex(std::span<const quint8> bytes);
QString paletteHex(kit::RGB8 color);
