#include "Arrangement/CanvasTileCache.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

// Keys seen once are forgotten past this many, so that a long zoom leaves nothing behind.
constexpr qsizetype maxSeen = 20000;
constexpr qint64 maxTilePixels = 16LL * 1024 * 1024;

}  // namespace

CanvasTileCache::CanvasTileCache(qsizetype maxBytes) : tiles_(maxBytes) {}

void CanvasTileCache::clear()
{
    tiles_.clear();
    seen_.clear();
}

void CanvasTileCache::draw(QPainter& painter, size_t key, const QRectF& rect,
                           const std::function<void(QPainter&)>& paint, bool opaque)
{
    if (rect.isEmpty() || !std::isfinite(rect.left()) || !std::isfinite(rect.top())
        || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The part is drawn as if its rectangle began on a whole device pixel, and copied there.
    const double left = std::round(rect.left() * dpr);
    const double top = std::round(rect.top() * dpr);
    const QPointF shift(left / dpr - rect.left(), top / dpr - rect.top());
    const int width = int(std::ceil(rect.width() * dpr)) + 1;
    const int height = int(std::ceil(rect.height() * dpr)) + 1;
    const size_t full = qHashMulti(key, dpr, width, height);
    if (QPixmap* kept = tiles_.object(full)) {
        painter.drawPixmap(QPointF(left / dpr, top / dpr), *kept);
        return;
    }
    if (!seen_.contains(full) || qint64(width) * height > maxTilePixels) {
        if (seen_.size() >= maxSeen)
            seen_.clear();
        seen_.insert(full);
        painter.save();
        painter.translate(shift);
        paint(painter);
        painter.restore();
        return;
    }
    seen_.remove(full);
    auto* tile = new QPixmap(width, height);
    tile->setDevicePixelRatio(dpr);
    tile->fill(opaque ? Qt::black : Qt::transparent);
    {
        QPainter p(tile);
        p.setRenderHints(painter.renderHints());
        p.translate(-rect.topLeft());
        paint(p);
    }
    painter.drawPixmap(QPointF(left / dpr, top / dpr), *tile);
    tiles_.insert(full, tile, qsizetype(width) * height * 4);
}
