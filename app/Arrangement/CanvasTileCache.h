#pragma once

#include <QCache>
#include <QPixmap>
#include <QRectF>
#include <QSet>
#include <functional>

class QPainter;

// Pictures of parts of the arrangement canvas (the grid, frames, screens, crossing zones) kept
// between paints, so that a paint that changes little redraws little. A part seen a second
// time is painted once into a pixmap at the painter's device pixel ratio, then copied to whole
// device pixels; a part seen once (as while zooming, when every size changes) is painted
// directly. Keys are hashes of everything a part's picture depends on but its place; the owner
// clears the cache when the colours change. Bounded in bytes; the least recently used go first.
class CanvasTileCache {
public:
    explicit CanvasTileCache(qsizetype maxBytes = 48 * 1024 * 1024);

    // Draws the part `key` names over `rect` (view points, the painter untransformed) with
    // `paint`, which draws in view coordinates. `opaque`: the part covers its rectangle.
    void draw(QPainter& painter, size_t key, const QRectF& rect, const std::function<void(QPainter&)>& paint,
              bool opaque = false);
    void clear();
    qsizetype bytes() const { return tiles_.totalCost(); }

private:
    QCache<size_t, QPixmap> tiles_;
    QSet<size_t> seen_;  // asked for once, not yet kept
};
