/*
 * Turns the layout's crossing runs into bands, wedges and wall lines in view points.
 * drawZarpZones() goes over the screens in passes: weak zones first, then those leading into the
 * selected screen, then the selected screen's own runs, so the strong ones lie on top. Each run
 * goes through drawRun(), which uses reach() to drop what lies outside the area and sends zones
 * through the cache when there is one. Geometry is worked out in along and out coordinates
 * relative to an edge, so the four edges share one drawing routine.
 */
#include "Arrangement/CrossingZonesPainter.h"

#include "Arrangement/CanvasTileCache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace kit;
using CanvasPalette::at;

namespace {

constexpr double weak = 0.2;
// Lines reach up to 1.5 points beyond a zone's shape.
constexpr QMarginsF lineReach(2, 2, 2, 2);

// Describes an edge so that the same code serves all four: line is an x when vertical is true and
// a y otherwise, and a distance d outwards lies at line + out * d.
struct EdgeFrame {
    double line;  // across-coordinate of the edge
    double out;   // +1 right and below, −1 left and above
    bool vertical;
};

EdgeFrame edgeFrame(ScreenEdge edge, const QRectF& f)
{
    switch (edge) {
    case ScreenEdge::right:
        return {f.x() + f.width(), 1, true};
    case ScreenEdge::left:
        return {f.x(), -1, true};
    case ScreenEdge::below:
        return {f.y() + f.height(), 1, false};
    case ScreenEdge::above:
        return {f.y(), -1, false};
    }
    return {f.x() + f.width(), 1, true};
}

// Strokes with a pen of its own, so the painter's current pen stays as the caller left it.
void line(QPainter& painter, QPointF a, QPointF b, const QColor& color, double width)
{
    QPainterPath path(a);
    path.lineTo(b);
    painter.strokePath(path, QPen(color, width));
}

}  // namespace

CrossingZonesPainter::CrossingZonesPainter(const ArrangementLayout& layout, const Viewport& viewport)
    : layout_(layout), viewport_(viewport)
{
}

// Starts from the run's own stretch and widens it by the band and every wedge, so the result
// bounds all that drawZone() fills. A wall keeps out at 0 and gives a flat box along the edge.
// Both culling and the cached picture's size depend on it: a shape added to drawZone() has to be
// counted here too, or it gets cut off.
QRectF CrossingZonesPainter::reach(const CrossingRun& run, const Screen& screen) const
{
    const EdgeFrame e = edgeFrame(run.edge, screen.frame);
    double from = run.start, to = run.end, out = 0;
    if (run.target) {
        const ZarpZone z(run);
        from = std::min(from, z.start);
        to = std::max(to, z.end);
        // Without a band the depth is not painted, so the wedges alone decide how far out the box
        // goes.
        out = z.wedgesOnly ? 0 : z.depth;
        for (const ZarpWedge& w : z.wedges) {
            out = std::max(out, w.apexDepth);
            from = std::min({from, w.baseStart, w.apexAlong});
            to = std::max({to, w.baseEnd, w.apexAlong});
        }
    }
    // On left and above edges out is −1 and far is less than near; the min and max below keep the
    // rectangle from getting a negative size.
    const double near = e.line, far = e.line + e.out * out;
    const QRectF canvas = e.vertical
                              ? QRectF(QPointF(std::min(near, far), from), QPointF(std::max(near, far), to))
                              : QRectF(QPointF(from, std::min(near, far)), QPointF(to, std::max(near, far)));
    // Added after the conversion to view points, because line widths stay the same at every zoom.
    return viewport_.toView(canvas).marginsAdded(lineReach);
}

void CrossingZonesPainter::drawRun(QPainter& painter, const CanvasPalette::Resolved& colors,
                                   const CrossingRun& run, const Screen& screen, bool strong,
                                   CanvasTileCache* cache, const std::optional<QRectF>& area,
                                   const QRectF& covered) const
{
    // Walls are shown for the selected screen only, which is the one drawn strong.
    if (!run.target && !strong)
        return;
    const QRectF rect = reach(run, screen);
    if ((area && !area->intersects(rect)) || covered.contains(rect))
        return;
    if (!cache || !run.target) {
        drawZarpZone(painter, colors, run, screen, strong);
        return;
    }
    // A zone's picture depends only on its edge, its length, the zoom and its strength.
    cache->draw(
        painter, qHashMulti(0, u"zone", int(run.edge), run.end - run.start, strong), rect,
        [&](QPainter& p) { drawZarpZone(p, colors, run, screen, strong); }, false,
        CanvasTileCache::Use::everywhere, lineReach);
}

void CrossingZonesPainter::drawZarpZones(QPainter& painter, const CanvasPalette::Resolved& colors,
                                         const std::optional<ScreenID>& selected, CanvasTileCache* cache,
                                         const std::optional<QRectF>& area, const QRectF& covered) const
{
    // The layout works the runs out once; every paint of it reads them. A screen whose zones
    // cannot reach into the area is passed over before its runs are even asked for.
    const auto runsOf = [this](const ScreenID& id) -> const QList<CrossingRun>& { return layout_.runs(id); };
    // The millimetres grow with the zoom and the line allowance does not: at a scale of 2 this is
    // 40 * 2 + 2 = 82 view points.
    const double out = zoneReach * viewport_.scale + 2;
    const auto reaches = [&](const Screen& s) {
        const QRectF r = viewport_.toView(s.frame).adjusted(-out, -out, out, out);
        return (!area || area->intersects(r)) && !covered.contains(r);
    };
    for (const ArrangedScreen& s : layout_.screens()) {
        if ((selected && s.screen.id == *selected) || !reaches(s.screen))
            continue;
        for (const CrossingRun& run : runsOf(s.screen.id)) {
            // Runs into the selected screen are left for the strong pass below; drawn here as
            // well, their translucent fills would add up.
            if (!run.target || (selected && *run.target == *selected))
                continue;
            drawRun(painter, colors, run, s.screen, false, cache, area, covered);
        }
    }
    if (!selected)
        return;
    const ArrangedScreen* chosen = layout_.screen(*selected);
    if (!chosen)
        return;
    // Only screens touching the selected one can cross into it.
    const QRectF near = chosen->screen.frame.adjusted(-1, -1, 1, 1);
    // QRectF::intersects() is false for rectangles that share nothing but an edge, which is why
    // near is one unit larger on every side.
    for (const ArrangedScreen& s : layout_.screens()) {
        if (s.screen.id == *selected || !near.intersects(s.screen.frame) || !reaches(s.screen))
            continue;
        for (const CrossingRun& run : runsOf(s.screen.id))
            if (run.target && *run.target == *selected)
                drawRun(painter, colors, run, s.screen, true, cache, area, covered);
    }
    // These include the runs without a target, so the selected screen's walls are painted here.
    for (const CrossingRun& run : runsOf(*selected))
        drawRun(painter, colors, run, chosen->screen, true, cache, area, covered);
}

void CrossingZonesPainter::drawZarpZone(QPainter& painter, const CanvasPalette::Resolved& colors,
                                        const CrossingRun& run, const Screen& screen, bool strong) const
{
    if (!run.target) {
        if (!strong)
            return;
        const EdgeFrame e = edgeFrame(run.edge, screen.frame);
        const auto p = [&](double t) {
            return viewport_.toView(e.vertical ? QPointF(e.line, t) : QPointF(t, e.line));
        };
        // A width of 3 puts 1.5 points on either side of the edge, within the 2 points of
        // lineReach.
        line(painter, p(run.start), p(run.end), colors.wall, 3);
        return;
    }
    drawZone(painter, ZarpZone(run), run.edge, screen.frame, strong ? colors.crossing : colors.ink, strong);
}

// Paints the band, unless the zone has wedges only, and then each wedge. All points go through P,
// so frame and zone stay in canvas units while line widths are in view points.
void CrossingZonesPainter::drawZone(QPainter& painter, const ZarpZone& z, ScreenEdge edge,
                                    const QRectF& frame, const QColor& color, bool strong) const
{
    const EdgeFrame e = edgeFrame(edge, frame);
    const double k = strong ? 1 : weak;
    // The view point at along-coordinate t, the distance d out from the edge.
    const auto P = [&](double t, double d) {
        const double n = e.line + e.out * d;
        return viewport_.toView(e.vertical ? QPointF(n, t) : QPointF(t, n));
    };
    if (!z.wedgesOnly) {
        // A and B lie on the edge, C and D opposite them at the band's depth.
        const QPointF A = P(z.start, 0), B = P(z.end, 0), C = P(z.end, z.depth), D = P(z.start, z.depth);
        QPainterPath band(A);
        band.lineTo(B);
        band.lineTo(C);
        band.lineTo(D);
        band.closeSubpath();
        painter.fillPath(band, at(color, 0.28 * k));
        const double w = strong ? 1.5 : 1;
        line(painter, A, B, at(color, 0.9 * k), w);
        // At depth 0 the band has no area and D to C would repeat the edge line, so just A to B is
        // drawn.
        if (z.depth > 0) {
            line(painter, D, C, at(color, 0.9 * k), w);
            line(painter, A, D, at(color, 0.09 * k), 1);
            line(painter, B, C, at(color, 0.09 * k), 1);
        }
    }
    for (const ZarpWedge& wedge : z.wedges) {
        const QPointF P0 = P(wedge.baseStart, 0), P1 = P(wedge.baseEnd, 0);
        // P3 is the foot of the apex on the edge. The shading is strongest there and runs out at
        // E, the base end chosen by fadesToEnd.
        const QPointF P2 = P(wedge.apexAlong, wedge.apexDepth), P3 = P(wedge.apexAlong, 0);
        const QPointF E = wedge.fadesToEnd ? P1 : P0;
        QPainterPath triangle(P0);
        triangle.lineTo(P1);
        triangle.lineTo(P2);
        triangle.closeSubpath();
        // A gradient from a point to itself has no direction: then no shading. The shading
        // covers only the stretch from P3 to E (never padded beyond it), inside the triangle.
        if (P3 != E) {
            QLinearGradient shade(P3, E);
            shade.setColorAt(0, at(color, 0.28 * k));
            shade.setColorAt(1, at(color, 0));
            const QPointF u = E - P3;
            const double length = std::hypot(u.x(), u.y());
            // A vector at right angles to the fade, long enough for the strip to cover the
            // triangle on both sides. With P3 (0, 0), E (30, 0) and P2 (0, 40), length is 30 and
            // across is (0, 1) * (30 + 40 + 1) = (0, 71).
            const QPointF across = QPointF(-u.y(), u.x()) / length * (length + QLineF(P3, P2).length() + 1);
            QPainterPath stretch(P3 - across);
            stretch.lineTo(E - across);
            stretch.lineTo(E + across);
            stretch.lineTo(P3 + across);
            stretch.closeSubpath();
            painter.save();
            // Intersecting keeps whatever clip the caller set, and the restore below brings it
            // back.
            painter.setClipPath(triangle, Qt::IntersectClip);
            painter.fillPath(stretch, shade);
            painter.restore();
        }
        line(painter, P3, P2, at(color, 0.09 * k), 1);
        line(painter, E, P2, at(color, 0.05 * k), 1);
    }
}
