#include "kit/Arrangement/ArrangementEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::edits {

namespace {

bool finite(double v) { return std::isfinite(v); }

QRectF unite(const QList<QRectF>& frames)
{
    QRectF out;
    for (const QRectF& f : frames)
        out = out.isNull() ? f : out.united(f);
    return out;
}

// The stretch a moving frame covers along the other axis: x snapping looks at its rows,
// y snapping at its columns.
struct Span {
    double from;
    double to;
};

// The smallest change that brings one of `ours` onto an edge of one of `others` whose stretch
// along the other axis meets `span` (or comes within `limit` of it), if within `limit`. Edges of
// screens far off to the side never pull. `home` is a change that also counts (the way back to
// where the gesture started) and wins a tie.
double nearestSnap(std::initializer_list<double> ours, Span span, const QList<QRectF>& others,
                   bool horizontal, double limit, std::optional<double> home = std::nullopt)
{
    double best = 0;
    double bestDistance = limit;
    const auto consider = [&](double d) {
        if (std::abs(d) < bestDistance) {
            bestDistance = std::abs(d);
            best = d;
        }
    };
    if (home)
        consider(*home);
    for (const QRectF& o : others) {
        const double from = horizontal ? o.top() : o.left();
        const double to = horizontal ? o.bottom() : o.right();
        if (from > span.to + limit || to < span.from - limit)
            continue;
        const double theirs[2] = {horizontal ? o.left() : o.top(), horizontal ? o.right() : o.bottom()};
        for (double a : ours)
            for (double b : theirs)
                consider(b - a);
    }
    return best;
}

}  // namespace

double snapDistance(double zoom) { return finite(zoom) && zoom > 0 ? snapPoints / zoom : 0; }

bool overlaps(const QRectF& a, const QRectF& b)
{
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > overlapTolerance && h > overlapTolerance;
}

bool overlapsAny(const QRectF& frame, const QList<QRectF>& others)
{
    return std::any_of(others.begin(), others.end(), [&](const QRectF& o) { return overlaps(frame, o); });
}

Point snappedTravel(const QRectF& group, Point travel, const QList<QRectF>& others,
                    const std::optional<QRectF>& visible, double zoom, bool homeSnaps)
{
    if (!finite(travel.x) || !finite(travel.y))
        return {0, 0};
    if (visible && visible->isValid() && finite(visible->width()) && finite(visible->height())) {
        const QPointF c = group.center();
        travel.x = std::clamp(c.x() + travel.x, visible->left(), visible->right()) - c.x();
        travel.y = std::clamp(c.y() + travel.y, visible->top(), visible->bottom()) - c.y();
    }
    const QRectF moved = group.translated(travel.x, travel.y);
    const double limit = snapDistance(zoom);
    // Each axis snaps among the screens level with the group, and back to the start when that
    // is nearest after the gesture has been away, so a drag that returns to where it began
    // moves nothing while a small nudge still moves.
    const std::optional<double> homeX = homeSnaps ? std::optional(-travel.x) : std::nullopt;
    const std::optional<double> homeY = homeSnaps ? std::optional(-travel.y) : std::nullopt;
    travel.x +=
        nearestSnap({moved.left(), moved.right()}, {moved.top(), moved.bottom()}, others, true, limit, homeX);
    travel.y += nearestSnap({moved.top(), moved.bottom()}, {moved.left(), moved.right()}, others, false,
                            limit, homeY);
    return travel;
}

QPointF clearingShift(const QList<QRectF>& group, const QList<QRectF>& others)
{
    const auto clear = [&](QPointF shift) {
        for (const QRectF& g : group)
            if (overlapsAny(g.translated(shift), others))
                return false;
        return true;
    };
    if (clear({0, 0}))
        return {0, 0};
    // Every shift that sets one of the group's edges against a facing edge of another screen.
    QList<double> xs{0}, ys{0};
    for (const QRectF& g : group)
        for (const QRectF& o : others) {
            xs << o.left() - g.right() << o.right() - g.left();
            ys << o.top() - g.bottom() << o.bottom() - g.top();
        }
    std::optional<QPointF> best;
    const auto consider = [&](QPointF shift) {
        const double length = std::hypot(shift.x(), shift.y());
        if (best && length >= std::hypot(best->x(), best->y()))
            return;
        if (clear(shift))
            best = shift;
    };
    for (double x : xs)
        consider({x, 0});
    for (double y : ys)
        consider({0, y});
    if (!best) {
        for (double x : xs)
            for (double y : ys)
                consider({x, y});
    }
    if (best)
        return *best;
    // Nothing nearby is free: beside everything else.
    const QRectF all = unite(others);
    const QRectF moved = unite(group);
    return {all.right() - moved.left(), 0};
}

QRectF resizedFrame(const QRectF& start, ResizeCorner corner, QPointF pointer, const QList<QRectF>& others,
                    double zoom)
{
    if (!finite(pointer.x()) || !finite(pointer.y()) || !(start.width() > 0) || !(start.height() > 0))
        return start;
    const double aspect = start.width() / start.height();
    const QPointF anchor = cornerPoint(oppositeCorner(corner), start);
    const bool growsRight = corner == ResizeCorner::topRight || corner == ResizeCorner::bottomRight;
    const bool growsDown = corner == ResizeCorner::bottomLeft || corner == ResizeCorner::bottomRight;
    const auto frameOfWidth = [&](double w) {
        const double h = w / aspect;
        return QRectF(growsRight ? anchor.x() : anchor.x() - w, growsDown ? anchor.y() : anchor.y() - h, w,
                      h);
    };

    double width = std::max(std::abs(pointer.x() - anchor.x()), std::abs(pointer.y() - anchor.y()) * aspect);
    const double edge = growsRight ? anchor.x() + width : anchor.x() - width;
    const QRectF unsnapped = frameOfWidth(width);
    const double snap =
        nearestSnap({edge}, {unsnapped.top(), unsnapped.bottom()}, others, true, snapDistance(zoom));
    width += growsRight ? snap : -snap;
    width = std::clamp(width, minScreenWidth, maxScreenWidth);

    QRectF frame = frameOfWidth(width);
    if (!overlapsAny(frame, others))
        return frame;
    // Grow only as far as the neighbours allow; a start that already overlaps limits nothing.
    double fits = std::min(start.width(), width);
    if (overlapsAny(frameOfWidth(fits), others))
        return frame;
    double blocked = width;
    for (int i = 0; i < 40 && blocked - fits > 0.01; ++i) {
        const double mid = (fits + blocked) / 2;
        (overlapsAny(frameOfWidth(mid), others) ? blocked : fits) = mid;
    }
    return frameOfWidth(fits);
}

}  // namespace kit::edits
