#pragma once

#include "StatusCard/StatusColors.h"

#include <QColor>

class QWidget;

// The colours of the arrangement canvas. Every colour but the accent has a light and a dark
// variant, chosen anew at every paint; alphas are applied where a colour is used.
namespace CanvasPalette {

const AdaptiveColor& background();
const AdaptiveColor& dot();
const AdaptiveColor& ink();
const AdaptiveColor& dimLabel();
const AdaptiveColor& screenFill();
const AdaptiveColor& badgeFill();
const AdaptiveColor& minimapFill();
const AdaptiveColor& minimapScreen();
const AdaptiveColor& crossing();
const AdaptiveColor& wall();
// The desktop's accent: the palette's highlight colour, the same in both appearances.
QColor accent(const QWidget* drawnIn);

// Every colour resolved for one paint.
struct Resolved {
    QColor background, dot, ink, dimLabel, screenFill, badgeFill, minimapFill, minimapScreen, accent,
        crossing, wall;
    bool operator==(const Resolved&) const = default;
};
Resolved resolve(const QWidget* drawnIn);
Resolved resolve(bool dark, const QColor& accent);

// A colour at the given alpha, replacing its own.
QColor at(QColor color, qreal alpha);

}  // namespace CanvasPalette
