/*
 * Draws an arrow so that its hot spot lies on a given tip at whatever zoom. paint() takes the
 * rectangle from frame(), converts it to device pixels and draws the picture that image() renders
 * from an SVG and keeps by pixel size for all callers.
 */
#include "Glimmet/Preview/ScenePointer.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

// At zoom 1 the arrow is 19.2 by 30.4 points; below a zoom of about 0.34 it stops shrinking.
double ScenePointer::factor(double zoom) { return std::max(1.6 * zoom, 0.55); }

QRectF ScenePointer::frame(QPointF tip, double zoom)
{
    const double f = factor(zoom);
    return {tip.x() - hotSpot.x() * f, tip.y() - hotSpot.y() * f, imageSize.width() * f,
            imageSize.height() * f};
}

QImage ScenePointer::image(QSize pixels)
{
    static QHash<quint64, QImage> drawn;  // a few sizes at most: one per preview size in use
    if (pixels.isEmpty())
        return {};
    // Width fills the upper 32 bits and height the lower, so 12 by 19 and 19 by 12 stay apart.
    const quint64 key = (quint64(quint32(pixels.width())) << 32) | quint32(pixels.height());
    if (const auto it = drawn.constFind(key); it != drawn.cend())
        return *it;
    static QSvgRenderer renderer(QStringLiteral(":/preview/arrow.svg"));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    // Emptied as a whole before the insert, so at most 33 images are held.
    if (drawn.size() > 32)
        drawn.clear();
    drawn.insert(key, image);
    return image;
}

void ScenePointer::paint(QPainter& painter, QPointF tip, double zoom)
{
    const QRectF rect = frame(tip, zoom);
    if (!rect.isValid())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::lround(rect.width() * dpr))),
                       std::max(1, int(std::lround(rect.height() * dpr))));
    painter.drawImage(rect, image(pixels));
}
