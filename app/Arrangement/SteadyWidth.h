#pragma once

#include <QString>

class QFontMetricsF;

// The width `text` takes when every digit in it is as wide as the font's widest digit: a box
// this wide keeps its size while the number it shows changes.
double steadyWidth(const QFontMetricsF& metrics, const QString& text);
