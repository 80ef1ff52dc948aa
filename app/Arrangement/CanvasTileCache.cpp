/*
 * Serves each part of the canvas from a stored picture where it can and paints it straight through
 * otherwise. draw() hashes the key with the pixel ratio and size, looks that up in tiles_, and on
 * a miss acts by the mode last given to setMode(). Pictures are made in keep(), which also notes
 * them in latest_, the way from a bare key to its newest picture for stretching. seen_ holds sizes
 * asked for once, so a second sharp paint knows to keep one.
 */
#include "Arrangement/CanvasTileCache.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

// Keys seen once are forgotten past this many, so that a long zoom leaves nothing behind.
constexpr qsizetype maxSeen = 20000;
// At four bytes a pixel this is 64 MiB, for example a part of 4096 by 4096 pixels; no picture is
// made of a larger one.
constexpr qint64 maxTilePixels = 16LL * 1024 * 1024;

}  // namespace

QMarginsF marginsRound(const QRectF& inner, const QRectF& outer)
{
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

CanvasTileCache::CanvasTileCache(qsizetype maxBytes) : tiles_(maxBytes) {}

void CanvasTileCache::clear()
{
    tiles_.clear();
    latest_.clear();
    seen_.clear();
}

void CanvasTileCache::setMode(Mode mode, double scale)
{
    mode_ = mode;
    scale_ = scale;
    missed_ = false;
}

void CanvasTileCache::draw(QPainter& painter, size_t key, const QRectF& rect,
                           const std::function<void(QPainter&)>& paint, bool opaque, Use use,
                           const QMarginsF& margins)
{
    if (rect.isEmpty() || !std::isfinite(rect.left()) || !std::isfinite(rect.top())
        || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The part is drawn as if its rectangle began on a whole device pixel, and copied there.
    const QPointF place(std::round(rect.left() * dpr) / dpr, std::round(rect.top() * dpr) / dpr);
    // 100.3 points at a ratio of 2 give ceil(200.6) + 1 = 202 pixels; the source rectangle set in
    // keep() leaves out the surplus when the picture is stretched.
    const QSize pixels(int(std::ceil(rect.width() * dpr)) + 1, int(std::ceil(rect.height() * dpr)) + 1);
    const size_t sized = qHashMulti(key, dpr, rect.width(), rect.height());
    const bool fits = qint64(pixels.width()) * pixels.height() <= maxTilePixels;
    const auto direct = [&] {
        painter.save();
        painter.translate(place - rect.topLeft());
        paint(painter);
        painter.restore();
    };
    if (mode_ == Mode::paint && use == Use::whileZooming) {
        direct();
        return;
    }
    if (const Tile* kept = tiles_.object(sized)) {
        if (mode_ != Mode::prepare)
            painter.drawPixmap(place, kept->pixmap);
        return;
    }
    switch (mode_) {
    case Mode::paint:
        if (!seen_.contains(sized) || !fits) {
            if (seen_.size() >= maxSeen)
                seen_.clear();
            seen_.insert(sized);
            // A part too large to keep does not count: prepare could not store it, so it would
            // report a miss after every paint.
            missed_ = missed_ || fits;
            direct();
            return;
        }
        seen_.remove(sized);
        painter.drawPixmap(place, keep(painter, key, sized, rect, pixels, paint, opaque));
        return;
    case Mode::prepare:
        if (fits) {
            seen_.remove(sized);
            keep(painter, key, sized, rect, pixels, paint, opaque);
        }
        return;
    case Mode::stretch:
        if (use == Use::unstretched || !fits) {
            direct();
            return;
        }
        // The picture named in latest_ may have been evicted since, so a null here covers both an
        // unknown key and a dropped tile.
        const Tile* latest = tiles_.object(latest_.value(key));
        if (!latest) {
            // Kept as a stand-in only: the first sharp paint at this size still paints directly.
            painter.drawPixmap(
                place, keep(painter, key, qHashMulti(sized, u"stand-in"), rect, pixels, paint, opaque));
            return;
        }
        // Scaled as it is, without smoothing: a stand-in for the few frames until the zoom stops.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A picture made at zoom 0.5 and shown at zoom 1 gives 2, so margins of 2 points are
        // stretched to 4.
        const double grown = latest->scale > 0 ? scale_ / latest->scale : 1;
        painter.drawPixmap(rect.marginsRemoved(margins).marginsAdded(margins * grown), latest->pixmap,
                           latest->source);
        painter.restore();
        return;
    }
}

QPixmap CanvasTileCache::keep(QPainter& painter, size_t key, size_t sized, const QRectF& rect, QSize pixels,
                              const std::function<void(QPainter&)>& paint, bool opaque)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    auto* tile = new Tile{QPixmap(pixels), QRectF(QPointF(), rect.size() * dpr), scale_};
    tile->pixmap.setDevicePixelRatio(dpr);
    tile->pixmap.fill(opaque ? Qt::black : Qt::transparent);
    {
        // The block ends this painter before the pixmap is shared below; copying a pixmap still
        // being painted on would force a deep copy.
        QPainter p(&tile->pixmap);
        p.setRenderHints(painter.renderHints());
        p.translate(-rect.topLeft());
        paint(p);
    }
    if (latest_.size() >= maxSeen)
        latest_.clear();
    latest_.insert(key, sized);
    // A shared copy: the cache may drop a tile too big for it at once.
    const QPixmap made = tile->pixmap;
    // Ownership passes to the cache here, so tile must not be used after this call.
    tiles_.insert(sized, tile, qsizetype(pixels.width()) * pixels.height() * 4);
    return made;
}
