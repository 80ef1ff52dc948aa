/*
 * Compares two snapshots of the canvas to find the smallest area worth repainting. changedRegion()
 * rules out each difference other than moved or resized screens, then joins the reach of each such
 * screen in both snapshots. Its result has three meanings: nullopt for the whole view, an empty
 * region for nothing, and otherwise the area to paint.
 */
#include "Arrangement/CanvasChange.h"

#include <QLocale>

using namespace kit;

namespace {

ArrangementCanvasRenderer rendererOf(const CanvasSnapshot& s)
{
    // Needs a layout: changedRegion() checks both snapshots before anything gets here.
    return ArrangementCanvasRenderer(*s.layout, s.viewport, s.picking.selection, s.picking.order,
                                     s.drag ? std::optional(s.drag->subject) : std::nullopt, s.resizing,
                                     QSizeF(s.size));
}

// Everything one screen of `s` can paint: itself with its shadow and zones, its readout, and its
// computer's frame.
QRectF screenReach(const CanvasSnapshot& s, const ArrangedScreen& arranged)
{
    const ArrangementCanvasRenderer r = rendererOf(s);
    const QRectF view = s.viewport.toView(arranged.screen.frame);
    // The zones' reach grows with the zoom, while the fixed margins below are in view units and do
    // not.
    const double out = CrossingZonesPainter::zoneReach * s.viewport.scale;
    QRectF reach = view.adjusted(-out - 14, -out - 14, out + 14, out + 20);
    if (s.resizing && *s.resizing == arranged.screen.id)
        reach |= ArrangementCanvasRenderer::diagonalPill(
            Screen::diagonalText(arranged.screen.diagonalInches(), QLocale()), view, 2);
    // The frame comes from this snapshot's own renderer, so the calls for before and after each
    // cover it as it stood then.
    if (const ArrangedDevice* d = s.layout->device(arranged.screen.deviceID); d && d->isFramed)
        reach |= r.frameRect(d->id).adjusted(-2, -2, 2, 2);
    return reach;
}

}  // namespace

std::optional<QRegion> changedRegion(const CanvasSnapshot& before, const CanvasSnapshot& after)
{
    // The two layout checks come first because the code below dereferences both.
    if (!before.layout || !after.layout || !(before.viewport == after.viewport)
        || before.picking != after.picking || before.drag != after.drag || before.resizing != after.resizing
        || before.size != after.size)
        return std::nullopt;
    const QList<ArrangedScreen>& was = before.layout->screens();
    const QList<ArrangedScreen>& is = after.layout->screens();
    if (was.size() != is.size() || before.layout->devices() != after.layout->devices())
        return std::nullopt;
    QRegion region;
    for (qsizetype i = 0; i < is.size(); ++i) {
        if (was[i] == is[i])
            continue;
        // A screen that came, went or changed more than its frame: everything may differ.
        ArrangedScreen moved = was[i];
        // The old screen with the new frame must equal the new screen. If it does not, something
        // besides the frame changed.
        moved.screen.frame = is[i].screen.frame;
        if (!(moved == is[i]))
            return std::nullopt;
        // The old place has to be cleared and the new one drawn. toAlignedRect() rounds outwards,
        // so partly covered pixels are included.
        region += screenReach(before, was[i]).toAlignedRect();
        region += screenReach(after, is[i]).toAlignedRect();
    }
    // Returned before the minimap is added, so identical snapshots cause no painting.
    if (region.isEmpty())
        return region;
    region += rendererOf(after).minimapRect().adjusted(-2, -2, 2, 2).toAlignedRect();
    return region;
}

bool sameContent(const CanvasSnapshot& a, const CanvasSnapshot& b)
{
    // Two snapshots without a layout count as the same here, while changedRegion() answers nullopt
    // for them.
    return a.layout == b.layout && a.picking == b.picking && a.drag == b.drag && a.resizing == b.resizing
           && a.size == b.size;
}
