/*
 * Runs the paint callback into a kept image; the returned reference shows new content once another
 * size or scale is asked for.
 */
#include "Glimmet/PaintedOnce.h"

#include <QPainter>

const QImage& PaintedOnce::at(QSizeF size, qreal scale)
{
    const QSize pixels = (size * scale).toSize();
    // Both are compared because 20x10 at scale 1 and 10x5 at scale 2 have equal pixels but need
    // different drawings.
    if (image_.size() != pixels || image_.devicePixelRatio() != scale) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(scale);
        image_.fill(Qt::transparent);
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing);
        paint_(p, size);
    }
    return image_;
}
