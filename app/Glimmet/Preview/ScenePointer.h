#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The arrow pointer of a preview: a bundled arrow image whose hot spot is its tip.
class ScenePointer {
public:
    // The arrow image's hot spot and size, in points.
    static constexpr QPointF hotSpot{1, 1};
    static constexpr QSizeF imageSize{12, 19};

    // The rectangle of the arrow image with its hot spot at `tip`, scaled by
    // max(1.6 × zoom, 0.55).
    static QRectF frame(QPointF tip, double zoom);
    static double factor(double zoom);
    // Draws the arrow at frame(tip, zoom).
    static void paint(QPainter& painter, QPointF tip, double zoom);
    // The arrow drawn at a size in pixels, premultiplied.
    static QImage image(QSize pixels);
};
