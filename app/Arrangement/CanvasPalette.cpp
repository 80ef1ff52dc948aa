/*
 * Holds the canvas colours as pairs, the light variant first and the dark one second. Each
 * accessor builds its pair on the first call and returns a reference to that same object from then
 * on. resolve() picks one side of each pair and adds the accent, which comes from the widget's
 * palette, so drawing code gets plain colours.
 */
#include "Arrangement/CanvasPalette.h"

#include "Appearance.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace CanvasPalette {

namespace {

QColor srgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Initialised with the program's other statics. ink() copies white on its first call, so it must
// not be called from a static initialiser elsewhere.
const QColor white = srgb(1, 1, 1);
const QColor black = srgb(0, 0, 0);

}  // namespace

const AdaptiveColor& background()
{
    static const AdaptiveColor c{srgb(0.95, 0.96, 0.98), srgb(0.105, 0.105, 0.115)};
    return c;
}

const AdaptiveColor& dot()
{
    static const AdaptiveColor c{srgb(0.75, 0.78, 0.82), srgb(72 / 255.0, 72 / 255.0, 76 / 255.0)};
    return c;
}

const AdaptiveColor& ink()
{
    static const AdaptiveColor c{srgb(0.12, 0.17, 0.25), white};
    return c;
}

const AdaptiveColor& dimLabel()
{
    // The dark variant is half-transparent white, so its look depends on what lies beneath.
    static const AdaptiveColor c{srgb(0.32, 0.37, 0.44), srgb(1, 1, 1, 0.5)};
    return c;
}

const AdaptiveColor& screenFill()
{
    static const AdaptiveColor c{srgb(0.79, 0.85, 0.94), srgb(0.23, 0.29, 0.40)};
    return c;
}

const AdaptiveColor& badgeFill()
{
    static const AdaptiveColor c{srgb(1, 1, 1, 0.85), srgb(0, 0, 0, 0.6)};
    return c;
}

const AdaptiveColor& minimapFill()
{
    static const AdaptiveColor c{srgb(0.98, 0.98, 0.99), srgb(0, 0, 0, 0.65)};
    return c;
}

const AdaptiveColor& minimapScreen()
{
    static const AdaptiveColor c{srgb(0.43, 0.54, 0.71), srgb(0.42, 0.50, 0.66)};
    return c;
}

// The dark variants are the app's system-like green and red.
const AdaptiveColor& crossing()
{
    // The dark value is copied from StatusColors on the first call and kept.
    static const AdaptiveColor c{srgb(0.08, 0.45, 0.25), StatusColors::success().dark};
    return c;
}

const AdaptiveColor& wall()
{
    static const AdaptiveColor c{srgb(0.72, 0.15, 0.19), StatusColors::error().dark};
    return c;
}

QColor accent(const QWidget* drawnIn)
{
    // Without a widget the application's palette is used. Asking for the Active group keeps the
    // accent the same when the window loses focus.
    const QPalette palette = drawnIn ? drawnIn->palette() : QApplication::palette();
    return palette.color(QPalette::Active, QPalette::Highlight);
}

Resolved resolve(bool dark, const QColor& accentColor)
{
    // The values are matched to the fields by position, so this order must follow the declaration
    // of Resolved. The accent goes in as given, whatever dark says.
    return Resolved{background().resolve(dark),  dot().resolve(dark),           ink().resolve(dark),
                    dimLabel().resolve(dark),    screenFill().resolve(dark),    badgeFill().resolve(dark),
                    minimapFill().resolve(dark), minimapScreen().resolve(dark), accentColor,
                    crossing().resolve(dark),    wall().resolve(dark)};
}

Resolved resolve(const QWidget* drawnIn) { return resolve(Appearance::isDark(drawnIn), accent(drawnIn)); }

QColor at(QColor color, qreal alpha)
{
    // Replaces the alpha and does not multiply it: a colour of alpha 0.85 passed with 0.5 comes
    // out at 0.5. The colour is a copy, so the caller's stays as it was.
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace CanvasPalette
