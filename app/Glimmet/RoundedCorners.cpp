/*
 * Fills just the corner pieces: subtracting the rounded path from the full rectangle leaves the
 * middle untouched, and a radius of 0 leaves nothing to fill.
 */
#include "Glimmet/RoundedCorners.h"

#include <QPainter>
#include <QPainterPath>

void paintCornersOutside(QPainter& p, const QRectF& area, double radius, const QColor& behind)
{
    QPainterPath outside;
    outside.addRect(area);
    QPainterPath inside;
    inside.addRoundedRect(area, radius, radius);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outside.subtracted(inside), behind);
    p.restore();
}
