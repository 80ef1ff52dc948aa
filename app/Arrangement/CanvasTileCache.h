#pragma once

#include <QCache>
#include <QHash>
#include <QMarginsF>
#include <QPixmap>
#include <QRectF>
#include <QSet>
#include <functional>

class QPainter;

// Pictures of parts of the arrangement canvas (the grid, frames, screens, crossing zones) kept
// between paints, so that a paint that changes little redraws little. A part is named by a key
// that holds everything its picture shows but its place and its size on screen (sizes are in
// canvas units there); the cache tells its sizes apart. The owner clears the cache when the
// colours change. Bounded in bytes; the least recently used go first.
//
// How a part is drawn depends on the mode:
// - `paint`: a picture kept at this size is copied to whole device pixels; a part seen a
//   second time at a size is painted once into a picture at the painter's device pixel ratio;
//   a part seen once is painted directly.
// - `prepare`: pictures are made of the parts not kept yet at their size, and nothing is drawn;
//   run when the canvas is idle after a paint that painted parts directly.
// - `stretch`: while the zoom changes. The latest picture of a part is stretched over its new
//   rectangle whatever size it was made at; a part without one is painted into a picture that
//   is kept for later zoom steps (a sharp paint at its size does not use it, so that it looks
//   as a first paint there does). Parts that cannot be stretched (the grid) are painted directly.
class CanvasTileCache {
public:
    enum class Mode { paint, prepare, stretch };
    // How the pictures of a part serve.
    enum class Use {
        everywhere,    // copied at its size, stretched while zooming (frames, screens, zones)
        unstretched,   // copied at its size only, painted directly while zooming (the grid)
        whileZooming,  // the same at every zoom; painted directly but while zooming (the minimap)
    };

    explicit CanvasTileCache(qsizetype maxBytes = 48 * 1024 * 1024);

    // Draws the part `key` names over `rect` (view points, the painter untransformed) with
    // `paint`, which draws in view coordinates. `opaque`: the part covers its rectangle.
    // `use`: where its pictures may stand in for it.
    // `margins`: how far `rect` reaches beyond what grows with the zoom (points that stay
    // points in a sharp paint); a stretched picture's margins grow with the zoom as its middle
    // does, so that it lines up with the other parts stretched from the same zoom.
    void draw(QPainter& painter, size_t key, const QRectF& rect, const std::function<void(QPainter&)>& paint,
              bool opaque = false, Use use = Use::everywhere, const QMarginsF& margins = {});
    // `scale`: the zoom the parts are drawn at from now on.
    void setMode(Mode mode, double scale = 1);
    Mode mode() const { return mode_; }
    // Whether a part was painted directly, not kept, since the mode was last set.
    bool missed() const { return missed_; }
    void clear();
    qsizetype bytes() const { return tiles_.totalCost(); }

private:
    struct Tile {
        QPixmap pixmap;
        QRectF source;  // the part's rectangle in the pixmap's pixels
        double scale;   // the zoom it was made at
    };

    // Paints the part into a new picture, keeps it and returns it.
    QPixmap keep(QPainter& painter, size_t key, size_t sized, const QRectF& rect, QSize pixels,
                 const std::function<void(QPainter&)>& paint, bool opaque);

    QCache<size_t, Tile> tiles_;    // by key and size
    QHash<size_t, size_t> latest_;  // key → its latest picture's key and size
    QSet<size_t> seen_;             // asked for once, not yet kept
    Mode mode_ = Mode::paint;
    double scale_ = 1;
    bool missed_ = false;
};

// The margins from `inner` out to `outer`.
QMarginsF marginsRound(const QRectF& inner, const QRectF& outer);
