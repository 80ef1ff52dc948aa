#pragma once

#include <QColor>

class QWidget;

// A colour with one value for the light appearance and one for the dark.
struct AdaptiveColor {
    QColor light;
    QColor dark;
    // The value for the appearance of the widget it is drawn in (Appearance::isDark).
    QColor resolve(const QWidget* drawnIn) const;
    QColor resolve(bool dark) const { return dark ? this->dark : light; }
    bool operator==(const AdaptiveColor&) const = default;
};

// The four colours in which the app shows state. Each is built once on its first read.
namespace StatusColors {
const AdaptiveColor& warning();
const AdaptiveColor& success();
const AdaptiveColor& error();
const AdaptiveColor& info();
}  // namespace StatusColors
