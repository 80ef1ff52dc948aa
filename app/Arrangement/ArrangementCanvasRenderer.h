#pragma once

#include "Arrangement/CanvasPalette.h"
#include "Arrangement/CrossingZonesPainter.h"
#include "kit/Arrangement/ArrangementLayout.h"

#include <QFont>
#include <QPixmap>
#include <QSizeF>

class CanvasTileCache;
class QPainter;

// One frame of the arrangement canvas: everything a paint or a pointer event needs, built
// afresh for each and thrown away after. Draws into a painter and answers hit tests; changes
// nothing else. View coordinates: points, origin top left, y down.
class ArrangementCanvasRenderer {
public:
    struct Hit {
        enum class Kind { screen, frame, minimap };
        Kind kind = Kind::minimap;
        kit::ArrangedScreen screen;  // screen only
        kit::ArrangedDevice device;  // frame only
    };
    struct Handle {
        kit::ScreenID screen;
        kit::ResizeCorner corner;
        bool operator==(const Handle&) const = default;
    };

    ArrangementCanvasRenderer(kit::ArrangementLayout layout, kit::Viewport viewport,
                              std::optional<kit::ArrangementSelection> selection, kit::ArrangementOrder order,
                              std::optional<kit::DragSubject> dragging, std::optional<kit::ScreenID> resizing,
                              QSizeF size);

    // The frames, screens and crossing zones of an earlier paint in one picture, and the
    // viewport it was painted at: while zooming, it stands in for them where it reaches.
    struct PartsPicture {
        QPixmap pixmap;
        kit::Viewport viewport;
    };
    // Everything, or only the frames, screens and crossing zones (for a PartsPicture).
    enum class Content { all, parts };

    // Draws the canvas, or only the parts that reach into `dirty` (view points) when given.
    // With a cache, the grid, frames, screens and zones are copied from pictures kept there.
    // With a stretched picture, that stands in for every part inside it.
    void draw(QPainter& painter, const CanvasPalette::Resolved& colors, CanvasTileCache* cache = nullptr,
              std::optional<QRectF> dirty = std::nullopt, Content content = Content::all,
              const PartsPicture* stretched = nullptr) const;
    std::optional<Handle> corner(QPointF point) const;
    std::optional<Hit> hit(QPointF point) const;

    // The minimap's place: 120 × 70 points, 8 in from the top and right edges.
    QRectF minimapRect() const;
    // A framed device's frame: 8 points round its screens, 26 above them (with the caption).
    QRectF frameRect(const kit::NodeID& device) const;
    // A framed device's caption: its name, and its badge when it has one.
    static QString frameCaption(const kit::ArrangedDevice& device);
    // The visible canvas rectangle.
    QRectF visibleRect() const;

    // Where a screen's badge pill goes in its view rectangle `r` above `labelLines` lines of
    // labels; none when it does not fit there.
    static std::optional<QRectF> badgePill(const QString& text, const QRectF& r, qsizetype labelLines);
    static QFont badgeFont();
    // The resize readout's pill for `text` over the screen's view rectangle `r`.
    static QRectF diagonalPill(const QString& text, const QRectF& r, qsizetype labelLines);
    static QFont diagonalFont();

    // The handles' reach: a point within this many points of a corner, in x and y.
    static constexpr double handleReach = 9;
    // Grid dots are never closer than this on screen.
    static constexpr double minDotSpacing = 8;

    void drawDotGrid(QPainter& painter, const CanvasPalette::Resolved& colors) const;
    void drawFrame(QPainter& painter, const CanvasPalette::Resolved& colors,
                   const kit::ArrangedDevice& device) const;
    void drawScreen(QPainter& painter, const CanvasPalette::Resolved& colors,
                    const kit::ArrangedScreen& screen) const;
    void drawDiagonal(QPainter& painter, const CanvasPalette::Resolved& colors,
                      const kit::ArrangedScreen& screen) const;
    void drawMinimap(QPainter& painter, const CanvasPalette::Resolved& colors,
                     CanvasTileCache* cache = nullptr) const;
    // The selected screen's outline, over the crossing zones and walls.
    void drawSelectionRing(QPainter& painter, const CanvasPalette::Resolved& colors) const;
    // The crossing zones and walls over this frame's screens.
    CrossingZonesPainter crossingZones() const { return {layout_, viewport_}; }

private:
    // Draws the picture where its parts are now; returns where that is (none when nowhere).
    QRect drawStretched(QPainter& painter, const PartsPicture& picture) const;
    bool isDim(const kit::ArrangedScreen& screen) const;
    void drawBadge(QPainter& painter, const CanvasPalette::Resolved& colors, const QString& text,
                   const QRectF& pill) const;

    kit::ArrangementLayout layout_;
    kit::Viewport viewport_;
    std::optional<kit::ArrangementSelection> selection_;
    kit::ArrangementOrder order_;
    std::optional<kit::DragSubject> dragging_;
    std::optional<kit::ScreenID> resizing_;
    QSizeF size_;
};
