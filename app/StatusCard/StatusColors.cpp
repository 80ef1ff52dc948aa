#include "StatusCard/StatusColors.h"

#include "Appearance.h"

QColor AdaptiveColor::resolve(const QWidget* drawnIn) const { return resolve(Appearance::isDark(drawnIn)); }

namespace StatusColors {

namespace {
QColor srgb(float r, float g, float b) { return QColor::fromRgbF(r, g, b, 1.0f); }
}  // namespace

// Function-local statics: each member is built on its first read, once, safely under concurrent
// first reads, and independently of the others. The dark green, red and blue are our own
// system-like values for the dark appearance.

const AdaptiveColor& warning()
{
    static const AdaptiveColor c{srgb(0.62f, 0.36f, 0.00f), srgb(1.00f, 0.72f, 0.27f)};
    return c;
}

const AdaptiveColor& success()
{
    static const AdaptiveColor c{srgb(0.14f, 0.42f, 0.24f), srgb(0.20f, 0.82f, 0.35f)};
    return c;
}

const AdaptiveColor& error()
{
    static const AdaptiveColor c{srgb(0.67f, 0.15f, 0.20f), srgb(1.00f, 0.29f, 0.25f)};
    return c;
}

const AdaptiveColor& info()
{
    static const AdaptiveColor c{srgb(0.13f, 0.34f, 0.64f), srgb(0.10f, 0.55f, 1.00f)};
    return c;
}

}  // namespace StatusColors
