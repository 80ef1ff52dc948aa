#pragma once

#include <QColor>

class QWidget;

namespace Appearance {

// True when the widget's palette is dark (its window colour's lightness below one half).
// Evaluated at every call, so a palette change shows at the next paint. Without a widget the
// application palette decides.
bool isDark(const QWidget* widget);

// The foreground colours pages use for primary and secondary text: the palette's WindowText,
// and the same colour at 55 % opacity.
QColor primary(const QWidget* widget);
QColor secondary(const QWidget* widget);
// A plain mid gray, the same in both appearances.
QColor gray();

}  // namespace Appearance
