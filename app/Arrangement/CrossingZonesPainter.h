#pragma once

#include "Arrangement/CanvasPalette.h"
#include "kit/Arrangement/ArrangementLayout.h"

class CanvasTileCache;
class QPainter;

// The crossing zones and walls of the arrangement canvas: every stretch of a screen's edge that
// leads to another screen as a translucent band, and the selected screen's walls as red lines.
// Reads the layout and viewport it is given, which must outlive it.
class CrossingZonesPainter {
public:
    // The furthest a zone's band or ear stands out from its edge (mm).
    static constexpr double zoneReach = 40;

    CrossingZonesPainter(const kit::ArrangementLayout& layout, const kit::Viewport& viewport);

    // Only the runs that reach into `area` when it is given, and not wholly into `covered`;
    // zones come from `cache` when given.
    void drawZarpZones(QPainter& painter, const CanvasPalette::Resolved& colors,
                       const std::optional<kit::ScreenID>& selected, CanvasTileCache* cache = nullptr,
                       const std::optional<QRectF>& area = std::nullopt, const QRectF& covered = {}) const;
    void drawZarpZone(QPainter& painter, const CanvasPalette::Resolved& colors, const kit::CrossingRun& run,
                      const kit::Screen& screen, bool strong) const;
    // One zone's band and wedges along `edge` of `frame` (canvas units).
    void drawZone(QPainter& painter, const kit::ZarpZone& zone, kit::ScreenEdge edge, const QRectF& frame,
                  const QColor& color, bool strong) const;

    // The view rectangle a run's zone or wall can paint in.
    QRectF reach(const kit::CrossingRun& run, const kit::Screen& screen) const;

private:
    void drawRun(QPainter& painter, const CanvasPalette::Resolved& colors, const kit::CrossingRun& run,
                 const kit::Screen& screen, bool strong, CanvasTileCache* cache,
                 const std::optional<QRectF>& area, const QRectF& covered) const;

    const kit::ArrangementLayout& layout_;
    const kit::Viewport& viewport_;
};
