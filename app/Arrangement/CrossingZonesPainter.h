#pragma once

#include "Arrangement/CanvasPalette.h"
#include "kit/Arrangement/ArrangementLayout.h"

class QPainter;

// The crossing zones and walls of the arrangement canvas: every stretch of a screen's edge that
// leads to another screen as a translucent band, and the selected screen's walls as red lines.
// Reads the layout and viewport it is given, which must outlive it.
class CrossingZonesPainter {
public:
    CrossingZonesPainter(const kit::ArrangementLayout& layout, const kit::Viewport& viewport);

    void drawZarpZones(QPainter& painter, const CanvasPalette::Resolved& colors,
                       const std::optional<kit::ScreenID>& selected) const;
    void drawZarpZone(QPainter& painter, const CanvasPalette::Resolved& colors, const kit::CrossingRun& run,
                      const kit::Screen& screen, bool strong) const;
    // One zone's band and wedges along `edge` of `frame` (canvas units).
    void drawZone(QPainter& painter, const kit::ZarpZone& zone, kit::ScreenEdge edge, const QRectF& frame,
                  const QColor& color, bool strong) const;

private:
    const kit::ArrangementLayout& layout_;
    const kit::Viewport& viewport_;
};
