#pragma once

#include <QColor>
#include <QPalette>

#include <functional>

class QWidget;

namespace Appearance {

// True when the widget's palette is dark (its window colour's lightness below one half).
// Evaluated at every call, so a palette change shows at the next paint. Without a widget the
// application palette decides.
bool isDark(const QWidget* widget);

// How strongly secondary and tertiary text show their text colour. Secondary text at this
// strength still reads at 4.5 : 1 on the window and on the cards' faint fills, in both appearances.
inline constexpr float secondaryAlpha = 0.6f;
inline constexpr float tertiaryAlpha = 0.3f;

// The foreground colours pages use for primary and secondary text: the palette's WindowText,
// and the same colour at secondaryAlpha.
QColor primary(const QWidget* widget);
QColor secondary(const QWidget* widget);
// A plain mid gray, the same in both appearances.
QColor gray();

// The one way a widget keeps colours it works out (a pixmap, a colour set on a child, a brush
// kept between paints) in step with light and dark: `apply` runs now and again whenever the
// widget's colours change (an appearance switch, a new parent). Colours read while painting
// need none of this. `apply` may set the widget's own palette.
void follow(QWidget* widget, std::function<void()> apply);

// The app's own dark palette, for desktops that prefer dark while their platform palette is
// light (Qt gives no dark palette of its own there).
QPalette darkPalette();
// Shows the desktop's preference: the platform palette, or the dark one above when dark is
// preferred and the platform palette is light.
void applyColorScheme(bool preferDark);

}  // namespace Appearance
