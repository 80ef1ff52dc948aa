#pragma once

#include "kit/Preview/GlimmetDeclaration.h"

#include <QList>

namespace kit {

// The style uniforms of a glimmet's program (its second buffer), rows of four floats:
//   row 0:                 scale (pixels per scene unit), slider count, slot count, 0
//   one row per slider:    value, min, max, default
//   one row per slot:      red, green, blue (0 to 1, sRGB), 1
// A value missing or not finite takes the slider's default; values are held within min..max.
struct StyleBlock {
    // The most rows a program can read.
    static constexpr int maxRows = 32;

    static QList<float> rows(const QList<GlimmetSlider>& sliders, const StyleValues& values,
                             const QList<RGB8>& colors, double scale);
};

}  // namespace kit
