/*
 * Flattens slider values and slot colours into one run of floats, four per row. The first row
 * carries the counts, so a reader can find the colours after 1 + slider count rows.
 */
#include "kit/Preview/StyleBlock.h"

#include <algorithm>
#include <cmath>

namespace kit {

QList<float> StyleBlock::rows(const QList<GlimmetSlider>& sliders, const StyleValues& values,
                              const QList<RGB8>& colors, double scale)
{
    QList<float> out;
    out.reserve(4 * (1 + sliders.size() + colors.size()));
    out << float(scale) << float(sliders.size()) << float(colors.size()) << 0.0f;
    for (const GlimmetSlider& s : sliders) {
        const double fallback = std::isfinite(s.defaultValue) ? s.defaultValue : 0.0;
        double value = values.value(s.id, fallback);
        if (!std::isfinite(value))
            value = fallback;
        // std::clamp is undefined when min exceeds max, so reversed or non-finite bounds leave the
        // value unclamped.
        if (std::isfinite(s.min) && std::isfinite(s.max) && s.min <= s.max)
            value = std::clamp(value, s.min, s.max);
        // Bounds that are not numbers read as the value, so the block stays finite.
        const auto finite = [value](double x) { return float(std::isfinite(x) ? x : value); };
        out << float(value) << finite(s.min) << finite(s.max) << finite(s.defaultValue);
    }
    for (const RGB8& c : colors)
        out << float(c.r) / 255.0f << float(c.g) / 255.0f << float(c.b) / 255.0f << 1.0f;
    return out;
}

}  // namespace kit
