/*
 * Paints the arrangement canvas for one given state and tells what lies under a point. The
 * constructor takes layout, viewport, selection and drag state by value, and drawing and hit
 * testing both derive their rectangles from them, so what is seen and what is hit agree. draw()
 * works from back to front: dot grid, stretched picture, device frames, screens, diagonal reading,
 * crossing zones, selection ring, minimap. With a tile cache, the grid, frames, screens and
 * minimap backdrop go through it under keys made from what they show; without one they are painted
 * directly.
 */
#include "Arrangement/ArrangementCanvasRenderer.h"

#include "Arrangement/ArrangementTexts.h"
#include "Arrangement/CanvasTileCache.h"
#include "Arrangement/SteadyWidth.h"
#include "L10n.h"
#include "Style.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace kit;
using CanvasPalette::at;

namespace {

// Margins in view points, not canvas units, so a frame's border and caption keep their size at any
// zoom.
constexpr double frameMargin = 8;
constexpr double captionBand = 18;
// The ring's stroke is 2 wide and centred on this inset, so it covers the band from 1 to 3 points
// inside the edge.
constexpr double ringInset = 2;
const QString separator = QStringLiteral(" \u00B7 ");

bool isFinite(double v) { return std::isfinite(v); }

void fillPath(QPainter& painter, const QPainterPath& path, const QColor& color)
{
    painter.fillPath(path, color);
}

void strokePath(QPainter& painter, const QPainterPath& path, const QColor& color, double width)
{
    painter.strokePath(path, QPen(color, width));
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// One line of text in `rect`, from its top left, cut short with an ellipsis when too long.
void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& color)
{
    if (!(rect.width() > 0))
        return;  // a zero-width line shows nothing, not even an ellipsis
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    if (!shown.isEmpty())
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

// A drop shadow under `shape`: black at 0.6 at the centre, blurred over 12 points, 6 points down.
void drawShadow(QPainter& painter, const QRectF& shape, double radius)
{
    constexpr int layers = 6;
    constexpr double blur = 12;
    const QRectF base = shape.translated(0, 6);
    for (int i = layers; i >= 1; --i) {
        // The six layers grow by 5, 3, 1, -1, -3 and -5 points. Where they all overlap, six coats
        // at 0.14 add up to 1 - 0.86^6, about 0.6, and the steps between them give the soft edge.
        // Shrunken layers keep the plain corner radius.
        const double grow = blur * (i - 0.5) / layers - blur / 2;
        fillPath(painter, rounded(base.adjusted(-grow, -grow, grow, grow), radius + std::max(grow, 0.0)),
                 QColor::fromRgbF(0, 0, 0, 0.14f));
    }
}

}  // namespace

ArrangementCanvasRenderer::ArrangementCanvasRenderer(ArrangementLayout layout, Viewport viewport,
                                                     std::optional<ArrangementSelection> selection,
                                                     ArrangementOrder order,
                                                     std::optional<DragSubject> dragging,
                                                     std::optional<ScreenID> resizing, QSizeF size)
    : layout_(std::move(layout)),
      viewport_(viewport),
      selection_(std::move(selection)),
      order_(std::move(order)),
      dragging_(std::move(dragging)),
      resizing_(std::move(resizing)),
      size_(size)
{
}

// Fixed at 8 points from the top and right edges: in a view 600 wide it spans 472 to 592. Drawing,
// hit() and corner() share it.
QRectF ArrangementCanvasRenderer::minimapRect() const { return QRectF(size_.width() - 128, 8, 120, 70); }

QRectF ArrangementCanvasRenderer::frameRect(const NodeID& device) const
{
    const QRectF d = viewport_.toView(layout_.bounds(device));
    // Device bounds shown at 200 by 100 give a frame of 216 by 134: 8 points on each side, and 18
    // more at the top for the caption.
    return QRectF(d.left() - frameMargin, d.top() - frameMargin - captionBand, d.width() + 2 * frameMargin,
                  d.height() + 2 * frameMargin + captionBand);
}

QRectF ArrangementCanvasRenderer::visibleRect() const { return viewport_.visibleRect(size_); }

bool ArrangementCanvasRenderer::isDim(const ArrangedScreen& screen) const
{
    // Either reason is enough: the device is not available, or this screen is disconnected.
    return screen.availability != DeviceAvailability::available || screen.disconnected;
}

void ArrangementCanvasRenderer::draw(QPainter& painter, const CanvasPalette::Resolved& colors,
                                     CanvasTileCache* cache, std::optional<QRectF> dirty, Content content,
                                     const PartsPicture* stretched) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF view(0, 0, size_.width(), size_.height());
    const QRectF area = dirty ? dirty->intersected(view) : view;
    // For other content the grid, diagonal reading, selection ring and minimap are left out, which
    // leaves frames, screens and crossing zones.
    const bool all = content == Content::all;
    // `core`: what of the part's rectangle grows with the zoom.
    const auto paintPart = [&](size_t key, const QRectF& rect, const QRectF& core,
                               const std::function<void(QPainter&)>& part, bool opaque = false,
                               CanvasTileCache::Use use = CanvasTileCache::Use::everywhere) {
        // The difference between `core` and `rect` is the border that keeps its size while
        // zooming. For a frame that is 9.5 points at the sides and 27.5 at the top.
        if (cache)
            cache->draw(painter, key, rect, part, opaque, use, marginsRound(core, rect));
        else
            part(painter);
    };
    // Each key holds what the part's picture depends on, apart from its place and its size on
    // screen (sizes are in canvas units there). Dots keep their size while zooming: the grid is
    // never stretched.
    if (all)
        paintPart(
            qHashMulti(0, u"grid", viewport_.scale, viewport_.offset.x(), viewport_.offset.y(), size_.width(),
                       size_.height()),
            view, view,
            [&](QPainter& p) {
                // This fill covers the whole rectangle, which is what allows the grid to be passed
                // as opaque.
                p.fillRect(view, colors.background);
                drawDotGrid(p, colors);
            },
            true, CanvasTileCache::Use::unstretched);
    // Where the stretched picture stands in for the parts; they are drawn only round it.
    const QRect covered = stretched ? drawStretched(painter, *stretched) : QRect();
    // With no stretched picture `covered` is empty and this is the whole view.
    const QRegion around = QRegion(view.toAlignedRect()) - covered;
    // What lies outside the area being repainted is not drawn at all.
    const auto shows = [&](const QRectF& r) { return r.intersects(area) && !QRectF(covered).contains(r); };
    // A part that crosses the edge of the stretched picture is clipped to what lies outside it, or
    // it would be painted twice there. The clip is intersected, so one already set on the painter
    // still holds.
    const auto aroundCovered = [&](const std::function<void()>& parts) {
        painter.save();
        if (stretched)
            painter.setClipRegion(around, Qt::IntersectClip);
        parts();
        painter.restore();
    };
    aroundCovered([&] {
        // Frames come before screens, so that a screen lies on top of its device's frame. The same
        // order_ also answers hit().
        for (const NodeID& id : order_.deviceIDs(layout_)) {
            const ArrangedDevice* d = layout_.device(id);
            if (!d || !d->isFramed)
                continue;
            // A selected frame's stroke is 2 wide and centred on the edge, so it reaches 1 point
            // outside; the rest leaves room for antialiasing.
            const QRectF reach = frameRect(id).adjusted(-1.5, -1.5, 1.5, 1.5);
            // Also skips a part that lies wholly inside the stretched picture, which already shows
            // it.
            if (!shows(reach))
                continue;
            const bool selected = selection_ && selection_->isDevice(id);
            const QRectF bounds = layout_.bounds(id);
            paintPart(qHashMulti(0, u"frame", frameCaption(*d), int(d->availability), selected,
                                 bounds.width(), bounds.height()),
                      reach, viewport_.toView(bounds), [&](QPainter& p) { drawFrame(p, colors, *d); });
        }
        for (const ScreenID& id : order_.screenIDs(layout_)) {
            const ArrangedScreen* s = layout_.screen(id);
            if (!s)
                continue;
            const QRectF r = viewport_.toView(s->screen.frame);
            const bool dragged =
                dragging_ && (dragging_->isScreen(id) || dragging_->isDevice(s->screen.deviceID));
            // The drag shadow reaches 12 points round the screen and 6 further down.
            const QRectF reach = dragged ? r.adjusted(-14, -14, 14, 20) : r.adjusted(-1, -1, 1, 1);
            if (!shows(reach))
                continue;
            const ArrangedDevice* device = layout_.device(s->screen.deviceID);
            // The device name is written on the tile only when no frame carries it, so it joins
            // the key only then.
            const bool named = device && !device->isFramed;
            // Anything further that drawScreen() comes to depend on must join this key, or the
            // cache could go on showing an outdated picture.
            paintPart(qHashMulti(0, u"screen", s->label.isNamed() ? s->label.name() : QString(),
                                 s->label.isNamed() ? 0 : s->label.number(), named ? device->name : QString(),
                                 s->disconnected, int(s->availability), dragged,
                                 selection_ && selection_->isScreen(id),
                                 s->screen.geometry && s->screen.geometry->hasMenuBar,
                                 s->screen.frame.width(), s->screen.frame.height()),
                      reach, r, [&](QPainter& p) { drawScreen(p, colors, *s); });
        }
    });
    // Drawn straight onto the canvas without the cache or the clip, so the reading also shows on
    // top of a stretched picture.
    if (all && resizing_)
        if (const ArrangedScreen* s = layout_.screen(*resizing_))
            drawDiagonal(painter, colors, *s);
    aroundCovered([&] {
        crossingZones().drawZarpZones(painter, colors, selection_ ? selection_->screenID() : std::nullopt,
                                      cache, area, covered);
    });
    if (all) {
        // After the zones, so the ring is not hidden by them; the minimap follows and lies above
        // everything else.
        drawSelectionRing(painter, colors);
        if (minimapRect().adjusted(-1, -1, 1, 1).intersects(area))
            drawMinimap(painter, colors, cache);
    }
    painter.restore();
}

QRect ArrangementCanvasRenderer::drawStretched(QPainter& painter, const PartsPicture& picture) const
{
    const Viewport& then = picture.viewport;
    // An empty result means that nothing is covered, and the caller then draws the parts as usual.
    if (!(then.scale > 0) || picture.pixmap.isNull())
        return {};
    // The view rectangle the picture showed, where it lies now; on whole points, so that the
    // parts drawn round it meet it without a seam.
    const QRect now = viewport_.toView(then.visibleRect(picture.pixmap.deviceIndependentSize())).toRect();
    // A picture of an 800 by 600 view taken at scale 1 covers 1600 by 1200 at scale 2. Zoomed far
    // out it can round to nothing.
    if (now.isEmpty())
        return {};
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The source rectangle is in the pixmap's own pixels, while the view size above is device
    // independent: at a pixel ratio of 2, an 800 by 600 view has a 1600 by 1200 source.
    painter.drawPixmap(QRectF(now), picture.pixmap, QRectF(picture.pixmap.rect()));
    painter.restore();
    return now;
}

void ArrangementCanvasRenderer::drawDotGrid(QPainter& painter, const CanvasPalette::Resolved& colors) const
{
    const double scale = viewport_.scale;
    // Written as negated comparisons so that NaN is turned away too.
    if (!(scale > 0) || !isFinite(scale) || !(size_.width() > 0) || !(size_.height() > 0))
        return;
    const QRectF v = visibleRect();
    if (!isFinite(v.left()) || !isFinite(v.top()) || !isFinite(v.right()) || !isFinite(v.bottom()))
        return;
    // Grid step in canvas units, doubled until neighbouring dots are at least minDotSpacing apart
    // on screen. At scale 0.1 the step shows as 2 points, then 4, 8 and so on. Doubling keeps the
    // coarser dots on places the finer grid also had. A tiny scale can drive the step to infinity,
    // which ends the loop and is caught below.
    double spacing = 20;
    while (scale * spacing < minDotSpacing && isFinite(spacing))
        spacing *= 2;
    if (!isFinite(spacing))
        return;
    // Whole grid indices, never more than the view can hold: huge offsets lose precision
    // but can never make the loop endless.
    const double firstColumn = std::floor(v.left() / spacing);
    const double firstRow = std::floor(v.top() / spacing);
    // At scale 1 and step 20, a view 800 wide allows 42 columns. The visible range from 0 to 800
    // needs 41 of them, indices 0 to 40, so the cap does not cut a normal grid short.
    const double maxColumns = std::floor(size_.width() / (scale * spacing)) + 2;
    const double maxRows = std::floor(size_.height() / (scale * spacing)) + 2;
    const double columns = std::min(std::floor(v.right() / spacing) - firstColumn + 1, maxColumns);
    const double rows = std::min(std::floor(v.bottom() / spacing) - firstRow + 1, maxRows);
    if (!(columns > 0) || !(rows > 0))
        return;
    // One batch for every dot: round points one point across, centred on the grid points
    // (a path of thousands of ovals costs the rasteriser a second).
    QPolygonF dots;
    dots.reserve(qsizetype(columns * rows));
    for (qint64 i = 0; i < qint64(columns); ++i) {
        const double x = (firstColumn + double(i)) * spacing;
        for (qint64 j = 0; j < qint64(rows); ++j) {
            const double y = (firstRow + double(j)) * spacing;
            // Canvas to view: scale first, then add the offset.
            dots.append(QPointF(scale * x + viewport_.offset.x(), scale * y + viewport_.offset.y()));
        }
    }
    painter.save();
    painter.setPen(QPen(colors.dot, 1, Qt::SolidLine, Qt::RoundCap));
    painter.drawPoints(dots);
    painter.restore();
}

// The device name, followed by the availability badge if there is one. It also serves as part of
// the frame's cache key, so a change of caption gives a new picture.
QString ArrangementCanvasRenderer::frameCaption(const ArrangedDevice& device)
{
    QString caption = ArrangementTexts::deviceName(device);
    if (const auto badge = ArrangementTexts::badge(device.availability))
        caption += separator + *badge;
    return caption;
}

void ArrangementCanvasRenderer::drawFrame(QPainter& painter, const CanvasPalette::Resolved& colors,
                                          const ArrangedDevice& device) const
{
    if (!device.isFramed)
        return;
    // A frame goes dim by its device's availability alone; a disconnected screen dims just its own
    // tile.
    const bool dim = device.availability != DeviceAvailability::available;
    const QRectF f = frameRect(device.id);
    const QPainterPath path = rounded(f, 10);
    fillPath(painter, path, at(colors.ink, dim ? 0.02 : 0.05));
    if (selection_ && selection_->isDevice(device.id))
        strokePath(painter, path, colors.accent, 2);
    else
        strokePath(painter, path, at(colors.ink, dim ? 0.12 : 0.25), 1);
    // On a frame 16 points wide or less no width is left, and drawLine() then writes nothing.
    drawLine(painter, QRectF(f.left() + 8, f.top() + 3, f.width() - 16, 14), frameCaption(device),
             style::font(11, QFont::DemiBold), dim ? colors.dimLabel : at(colors.ink, 0.8));
}

void ArrangementCanvasRenderer::drawScreen(QPainter& painter, const CanvasPalette::Resolved& colors,
                                           const ArrangedScreen& arranged) const
{
    const Screen& s = arranged.screen;
    const QRectF r = viewport_.toView(s.frame);
    const bool dim = isDim(arranged);
    const bool dragged = dragging_ && (dragging_->isScreen(s.id) || dragging_->isDevice(s.deviceID));
    const QPainterPath path = rounded(r, 4);
    if (dragged)
        drawShadow(painter, r, 4);
    // Dim wins over dragged: a dim tile stays at 0.4 even while it is being moved.
    fillPath(painter, path, at(colors.screenFill, dim ? 0.4 : dragged ? 0.8 : 1));
    // The menu bar strip is an eighth of the tile's height, up to 5 points: 3 on a tile 24 high, 5
    // from 40 upwards. Tiles of 12 points or less go without.
    if (s.geometry && s.geometry->hasMenuBar && r.height() > 12)
        painter.fillRect(QRectF(r.left(), r.top(), r.width(), std::min(r.height() * 0.125, 5.0)),
                         at(colors.ink, dim ? 0.12 : 0.3));
    // The selected screen's ring is drawn over the walls, in drawSelectionRing().
    if (!(selection_ && selection_->isScreen(s.id)))
        strokePath(painter, path, at(colors.ink, dim ? 0.15 : 0.3), 1);

    painter.save();
    // Keeps text and badge off the tile's edge, however small the tile gets.
    painter.setClipRect(r.adjusted(2, 2, -2, -2));
    struct Line {
        QString text;
        QFont font;
    };
    // Listed from top to bottom, but drawn from the bottom up, so the last entry sits lowest.
    QList<Line> lines;
    const ArrangedDevice* device = layout_.device(s.deviceID);
    if (device && !device->isFramed)
        lines.append({ArrangementTexts::deviceName(*device), style::font(11, QFont::Bold)});
    lines.append({ArrangementTexts::screenLabel(arranged.label), style::font(11)});
    const QColor labelColor = dim ? colors.dimLabel : at(colors.ink, 0.9);
    // The badge pill sits top right while it fits above the labels; otherwise it becomes a
    // line under them, so it never covers a label nor leaves the tile.
    const auto badge = ArrangementTexts::badge(arranged);
    // lines.size() counts the labels alone here, because the badge has not been added yet.
    // badgePill() needs that count to know where the labels begin.
    const std::optional<QRectF> pill = badge ? badgePill(*badge, r, lines.size()) : std::nullopt;
    if (badge && !pill)
        lines.append({*badge, style::font(11)});
    double y = r.bottom() - 6;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        // With a pixel size of 11 each line takes 14 points: the lowest spans 20 to 6 points above
        // the tile's bottom, the next 34 to 20.
        const double height = it->font.pixelSize() + 3;
        y -= height;
        drawLine(painter, QRectF(r.left() + 7, y, std::max(r.width() - 14, 0.0), height), it->text, it->font,
                 labelColor);
    }
    if (pill)
        drawBadge(painter, colors, *badge, *pill);
    painter.restore();
}

std::optional<QRectF> ArrangementCanvasRenderer::badgePill(const QString& text, const QRectF& r,
                                                           qsizetype labelLines)
{
    // Works out where the badge pill goes, or returns nothing when there is no room, in which case
    // drawScreen() writes the badge as a line of text.
    const QFontMetricsF metrics(badgeFont());
    const double h = metrics.height() + 2;
    // 6 points in from the sides, 8 from the top, at most as wide as the text.
    const double width = std::min(metrics.horizontalAdvance(text) + 10, r.width() - 12);
    // Repeats the line stacking of drawScreen(), the 6 point bottom margin and the pixel size plus
    // 3 for each line. Change both together, or the pill may overlap the labels.
    const double labelsTop = r.bottom() - 6 - double(labelLines) * (style::font(11).pixelSize() + 3);
    // The narrowest pill accepted still holds an ellipsis and one average character, and there
    // must be 2 points between the pill and the labels.
    const bool fits =
        width >= metrics.horizontalAdvance(QStringLiteral("\u2026")) + 10 + metrics.averageCharWidth()
        && r.top() + 8 + h <= labelsTop - 2;
    if (!fits)
        return std::nullopt;
    return QRectF(r.right() - 6 - width, r.top() + 8, width, h);
}

QFont ArrangementCanvasRenderer::badgeFont() { return style::font(9.5, QFont::DemiBold); }

void ArrangementCanvasRenderer::drawBadge(QPainter& painter, const CanvasPalette::Resolved& colors,
                                          const QString& text, const QRectF& pill) const
{
    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.badgeFill);
    painter.drawRoundedRect(pill, pill.height() * 0.5, pill.height() * 0.5);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font);
    painter.setPen(at(colors.ink, 0.85));
    // Takes off the padding that badgePill() added: 10 points in width and 2 in height.
    const QRectF inside(pill.left() + 5, pill.top() + 1, pill.width() - 10, pill.height() - 2);
    // The extra half point keeps rounding from shortening a text that just fits.
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, inside.width() + 0.5));
}

void ArrangementCanvasRenderer::drawSelectionRing(QPainter& painter,
                                                  const CanvasPalette::Resolved& colors) const
{
    // A selection without a screen ID gets no ring; drawFrame() marks a selected device by its
    // stroke.
    const auto id = selection_ ? selection_->screenID() : std::nullopt;
    const ArrangedScreen* s = id ? layout_.screen(*id) : nullptr;
    if (!s)
        return;
    const QRectF r = viewport_.toView(s->screen.frame);
    // Just inside the edge, so that the walls on the edge stay visible beside it.
    strokePath(painter, rounded(r.adjusted(ringInset, ringInset, -ringInset, -ringInset), 3), colors.accent,
               2);
}

// The pill for the size reading, padded by 10 points at the sides and 4 above and below.
QRectF ArrangementCanvasRenderer::diagonalPill(const QString& text, const QRectF& r, qsizetype labelLines)
{
    const QFontMetricsF metrics(diagonalFont());
    // As wide as the widest reading of up to three whole digits, so it keeps its width while
    // the number changes under the pointer.
    const double w =
        std::max(steadyWidth(metrics, text), steadyWidth(metrics, Screen::diagonalText(888.8, QLocale())));
    const double h = metrics.height();
    // Centred over the part of the screen above its labels when it fits there.
    const double labelsTop = r.bottom() - 6 - double(labelLines) * (style::font(11).pixelSize() + 3);
    const double above = labelsTop - r.top();
    // The text needs its height plus 12 points above the labels. On a tile 100 high with one label
    // line of 14, 80 points are free and the pill is centred 40 below the top. If there is too
    // little room it moves to the middle of the tile.
    const double cy = above >= h + 8 + 4 ? r.top() + above / 2 : r.center().y();
    return QRectF(r.center().x() - w / 2 - 10, cy - h / 2 - 4, w + 20, h + 8);
}

QFont ArrangementCanvasRenderer::diagonalFont()
{
    QFont font = style::font(20, QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void ArrangementCanvasRenderer::drawDiagonal(QPainter& painter, const CanvasPalette::Resolved& colors,
                                             const ArrangedScreen& arranged) const
{
    const Screen& s = arranged.screen;
    const QString text = Screen::diagonalText(s.diagonalInches(), QLocale());
    const ArrangedDevice* device = layout_.device(s.deviceID);
    // Two label lines when the device has no frame, as drawScreen() then writes the device name
    // above the screen label.
    const QRectF pill = diagonalPill(text, viewport_.toView(s.frame), device && !device->isFramed ? 2 : 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.badgeFill);
    painter.drawRoundedRect(pill, 8, 8);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(diagonalFont());
    painter.setPen(colors.ink);
    painter.drawText(pill.adjusted(10, 4, -10, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     text);
}

void ArrangementCanvasRenderer::drawMinimap(QPainter& painter, const CanvasPalette::Resolved& colors,
                                            CanvasTileCache* cache) const
{
    const QRectF m = minimapRect();
    const QPainterPath path = rounded(m, 6);
    // Holds nothing that depends on layout or viewport, so it can be cached under a constant key.
    // The screens and the view outline change with them and are drawn afresh below.
    const auto backdrop = [&](QPainter& p) {
        fillPath(p, path, colors.minimapFill);
        strokePath(p, path, at(colors.ink, 0.15), 1);
    };
    // The backdrop is the same at every zoom: while zooming, its picture stands in for it.
    if (cache)
        cache->draw(painter, qHash(u"minimap"), m.adjusted(-1, -1, 1, 1), backdrop, false,
                    CanvasTileCache::Use::whileZooming);
    else
        backdrop(painter);
    const QRectF v = visibleRect();
    const QRectF bounds = layout_.bounds();
    // Joining the visible area to the layout keeps the view outline inside the map even when
    // scrolled far from the screens. With an empty layout the visible area stands alone.
    const QRectF world = bounds.isNull() ? v : bounds.united(v);
    if (!(world.width() > 0) || !(world.height() > 0) || !isFinite(world.width())
        || !isFinite(world.height()))
        return;
    const QRectF inner = m.adjusted(2, 2, -2, -2);
    // The smaller ratio makes both directions fit without distortion. The inside measures 116 by
    // 66, so a world of 2320 by 660 gives the smaller of 0.05 and 0.1, which is 0.05. The result
    // starts at the top left and is not centred.
    const double k = std::min(inner.width() / world.width(), inner.height() / world.height());
    const auto place = [&](const QRectF& f) {
        return QRectF(inner.left() + (f.left() - world.left()) * k, inner.top() + (f.top() - world.top()) * k,
                      f.width() * k, f.height() * k);
    };
    painter.save();
    // Screens that reach into the rounded corners are cut off there.
    painter.setClipPath(path);
    for (const ArrangedScreen& s : layout_.screens())
        painter.fillRect(place(s.screen.frame), at(colors.minimapScreen, isDim(s) ? 0.45 : 1));
    QPainterPath visible;
    visible.addRect(place(v));
    strokePath(painter, visible, colors.accent, 1);
    painter.restore();
}

// Finds the resize handle under a point. Handles belong to the selected screen, and just when its
// geometry has a positive width and height. A point on the minimap has none, because the minimap
// covers the tiles.
std::optional<ArrangementCanvasRenderer::Handle> ArrangementCanvasRenderer::corner(QPointF p) const
{
    if (!selection_)
        return std::nullopt;
    const auto id = selection_->screenID();
    const ArrangedScreen* s = id ? layout_.screen(*id) : nullptr;
    if (!s || !s->screen.geometry || !(s->screen.geometry->width > 0) || !(s->screen.geometry->height > 0)
        || minimapRect().contains(p))
        return std::nullopt;
    const QRectF r = viewport_.toView(s->screen.frame);
    std::optional<Handle> best;
    double bestDistance = 0;
    for (ResizeCorner c : allResizeCorners) {
        const QPointF q = cornerPoint(c, r);
        // The reach is a square round the corner, measured along each axis.
        if (!(std::abs(q.x() - p.x()) <= handleReach && std::abs(q.y() - p.y()) <= handleReach))
            continue;
        const double d = std::hypot(q.x() - p.x(), q.y() - p.y());
        // On a small tile several corners can be within reach; the nearest wins, and on a tie the
        // one tested first.
        if (!best || d < bestDistance) {
            best = Handle{*id, c};
            bestDistance = d;
        }
    }
    return best;
}

std::optional<ArrangementCanvasRenderer::Hit> ArrangementCanvasRenderer::hit(QPointF p) const
{
    // Tested first because the minimap is painted on top: a point there never reaches the screen
    // or frame below it.
    if (minimapRect().contains(p))
        return Hit{Hit::Kind::minimap, {}, {}};
    // The callbacks give the rectangles used for painting, so a frame can be hit by its caption
    // band too. A device without a frame offers no rectangle.
    const auto found = order_.hit(
        p, layout_,
        [this](const ScreenID& id) -> std::optional<QRectF> {
            const ArrangedScreen* s = layout_.screen(id);
            return s ? std::optional(viewport_.toView(s->screen.frame)) : std::nullopt;
        },
        [this](const NodeID& id) -> std::optional<QRectF> {
            const ArrangedDevice* d = layout_.device(id);
            return d && d->isFramed ? std::optional(frameRect(id)) : std::nullopt;
        });
    if (!found)
        return std::nullopt;
    if (const auto screen = found->screenID()) {
        const ArrangedScreen* s = layout_.screen(*screen);
        return s ? std::optional(Hit{Hit::Kind::screen, *s, {}}) : std::nullopt;
    }
    // Reading the device ID without a test relies on a found item naming a device whenever it
    // names no screen.
    const ArrangedDevice* d = layout_.device(*found->deviceID());
    return d ? std::optional(Hit{Hit::Kind::frame, {}, *d}) : std::nullopt;
}
