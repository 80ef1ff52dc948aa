/*
 * Does the arithmetic behind the arrangement canvas: screen sizes as text, the mapping between
 * canvas millimetres and view points, resize corners and the painted shape of a crossing run. A
 * viewport scales first and adds its offset second, and the way back undoes this in reverse order.
 * fitting() builds a viewport and hands it out only if isUsable() accepts it. The text, fitting
 * and zone code each guard against non-finite numbers.
 */
#include "kit/Arrangement/ArrangementValues.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double millimetresPerInch = 25.4;

bool finite(double v) { return std::isfinite(v); }

}  // namespace

double Screen::diagonalInches() const
{
    // A frame of 597 × 336 mm has a diagonal of about 685 mm, which gives 26.97 inches and is
    // shown as 27.0.
    return std::hypot(frame.width(), frame.height()) / millimetresPerInch;
}

QString Screen::diagonalText(double inches, const QLocale& locale)
{
    if (!finite(inches))
        return QStringLiteral("\u2014\u2033");
    return locale.toString(inches, 'f', 1) + QStringLiteral("\u2033");
}

QString Screen::sizeSummary(const QString& resolution, const QLocale& locale) const
{
    const auto mm = [&](double v) {
        // Clamped first because llround has no defined result for values beyond its integer type;
        // 1e12 fits easily. NaN and infinity become a dash.
        return finite(v) ? locale.toString(qint64(std::llround(std::clamp(v, -1e12, 1e12))))
                         : QStringLiteral("\u2014");
    };
    return diagonalText(diagonalInches(), locale) + QStringLiteral(" \u00B7 ") + mm(frame.width())
           + QStringLiteral(" \u00D7 ") + mm(frame.height()) + QStringLiteral(" mm \u00B7 ") + resolution;
}

QRectF Viewport::toView(const QRectF& canvas) const
{
    return QRectF(canvas.x() * scale + offset.x(), canvas.y() * scale + offset.y(), canvas.width() * scale,
                  canvas.height() * scale);
}

QPointF Viewport::toView(QPointF canvas) const
{
    return QPointF(canvas.x() * scale + offset.x(), canvas.y() * scale + offset.y());
}

QPointF Viewport::toCanvas(QPointF view) const
{
    // Needs a scale other than zero. With scale 2 and offset 10, canvas 5 maps to view 20, and (20
    // - 10) / 2 gives 5 again.
    return QPointF((view.x() - offset.x()) / scale, (view.y() - offset.y()) / scale);
}

QRectF Viewport::visibleRect(QSizeF viewSize) const
{
    // The view's top left corner, taken back to the canvas: with scale 2 and offset 10 the visible
    // area starts at -5.
    return QRectF(-offset.x() / scale, -offset.y() / scale, viewSize.width() / scale,
                  viewSize.height() / scale);
}

bool Viewport::isUsable() const
{
    return finite(scale) && scale > 0 && finite(fitScale) && fitScale > 0 && finite(offset.x())
           && finite(offset.y());
}

std::optional<Viewport> Viewport::fitting(const QRectF& bounds, QSizeF viewSize, double margin)
{
    const bool boundsOk = finite(bounds.x()) && finite(bounds.y()) && finite(bounds.width())
                          && finite(bounds.height()) && bounds.width() > 0 && bounds.height() > 0;
    const bool viewOk = finite(viewSize.width()) && finite(viewSize.height()) && viewSize.width() > 0
                        && viewSize.height() > 0;
    if (!boundsOk || !viewOk || !finite(margin))
        return std::nullopt;
    // A view smaller than its margins still shows the whole arrangement, without them.
    const double availableW =
        viewSize.width() - 2 * margin > 0 ? viewSize.width() - 2 * margin : viewSize.width();
    const double availableH =
        viewSize.height() - 2 * margin > 0 ? viewSize.height() - 2 * margin : viewSize.height();
    // The smaller ratio lets both sides fit. Bounds of 1000 × 500 at the origin in a view of 800 ×
    // 600 with margin 50 leave 700 × 500, so the ratios are 0.7 and 1.0 and the scale is 0.7. The
    // offset is then (50, 125), which centres the bounds.
    const double scale = std::min(availableW / bounds.width(), availableH / bounds.height());
    Viewport v;
    v.scale = scale;
    v.fitScale = scale;
    v.offset = QPointF(viewSize.width() / 2 - bounds.center().x() * scale,
                       viewSize.height() / 2 - bounds.center().y() * scale);
    // Finite input can still overflow or shrink the scale to zero in the divisions above.
    if (!v.isUsable())
        return std::nullopt;
    return v;
}

QPointF cornerPoint(ResizeCorner corner, const QRectF& rect)
{
    switch (corner) {
    case ResizeCorner::topLeft:
        return rect.topLeft();
    case ResizeCorner::topRight:
        return QPointF(rect.right(), rect.top());
    case ResizeCorner::bottomLeft:
        return QPointF(rect.left(), rect.bottom());
    case ResizeCorner::bottomRight:
        return QPointF(rect.right(), rect.bottom());
    }
    return rect.topLeft();
}

ResizeCorner oppositeCorner(ResizeCorner corner)
{
    switch (corner) {
    case ResizeCorner::topLeft:
        return ResizeCorner::bottomRight;
    case ResizeCorner::topRight:
        return ResizeCorner::bottomLeft;
    case ResizeCorner::bottomLeft:
        return ResizeCorner::topRight;
    case ResizeCorner::bottomRight:
        return ResizeCorner::topLeft;
    }
    return ResizeCorner::topLeft;
}

namespace {

// The band reaches out a fifth of its length, between these limits (mm).
constexpr double minDepth = 4;
constexpr double maxDepth = 24;
// Runs shorter than this get one wedge instead of a band.
constexpr double shortRun = 12;

}  // namespace

ZarpZone::ZarpZone(const CrossingRun& run)
{
    // A run may be given in either direction; from here on start is not greater than end.
    start = std::min(run.start, run.end);
    end = std::max(run.start, run.end);
    const double length = end - start;
    // No usable length: the zone keeps depth 0 and no wedges.
    if (!finite(length)) {
        wedgesOnly = true;
        return;
    }
    if (length < shortRun) {
        // Too short for a band: one wedge pointing out from its middle.
        wedgesOnly = true;
        depth = length * 0.5;
        // A run from 10 to 18 has length 8, so its apex sits at 14 with depth 4.
        wedges.append(ZarpWedge{start, end, start + length / 2, length * 0.5, false});
        return;
    }
    // Length 12 gives 2.4, raised to 4; length 60 gives 12; length 200 gives 40, cut to 24.
    depth = std::clamp(length * 0.2, minDepth, maxDepth);
    // Ears at both ends, higher than the band, shaded from the end inwards.
    const double ear = std::min(depth, length / 4);
    // The quarter limit keeps the two ears apart on short runs: at length 12 each ear is 3 long
    // although the depth is 4. From length 16 on, the ear is as long as the depth.
    wedges.append(ZarpWedge{start, start + ear, start, depth * 1.6, true});
    wedges.append(ZarpWedge{end - ear, end, end, depth * 1.6, false});
}

}  // namespace kit
