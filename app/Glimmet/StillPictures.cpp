/*
 * Keeps finished card pictures so that showing one again costs a single image draw. paint() turns
 * the content into a key, looks it up, and on a miss calls draw() and stores the result. images_
 * and order_ hold the same keys and must change together, since the front of order_ names the next
 * picture to drop.
 */
#include "Glimmet/StillPictures.h"

#include "Glimmet/GlimmetCard.h"
#include "Glimmet/GlimmetStyle.h"
#include "Glimmet/PaintedOnce.h"
#include "Glimmet/Preview/SceneBackdrop.h"
#include "Glimmet/Preview/SceneLayout.h"
#include "Glimmet/Preview/ScenePointer.h"

#include <QPainter>
#include <QPainterPath>

// Equal keys must hash alike, so only values that operator== compares may go in here.
size_t qHash(const StillPictures::Key& key, size_t seed)
{
    return qHashMulti(seed, key.size.width(), key.size.height(), key.scale, key.opacity, key.left, key.right,
                      key.window.lead, key.window.duration, key.window.reach, key.window.peak);
}

StillPictures::Key StillPictures::keyOf(const Content& content)
{
    return {content.size,
            content.scale,
            content.opacity,
            content.thumbnail ? content.thumbnail->left.cacheKey() : 0,
            content.thumbnail ? content.thumbnail->right.cacheKey() : 0,
            content.window};
}

void StillPictures::paint(QPainter& painter, QPointF at, const Content& content)
{
    const Key key = keyOf(content);
    auto it = images_.constFind(key);
    if (it == images_.cend()) {
        // Room is made before the insert, so the count stays within capacity. A hit does not move
        // its key: age counts from drawing, not from last use.
        if (order_.size() >= capacity)
            images_.remove(order_.takeFirst());
        order_.append(key);
        it = images_.insert(key, draw(content));
    }
    const qreal opacity = painter.opacity();
    // The layers were painted at their opacity already; laid over the card they read as before.
    painter.setOpacity(1.0);
    painter.drawImage(at, *it);
    painter.setOpacity(opacity);
}

QImage StillPictures::draw(const Content& content)
{
    namespace g = style::glimmet;
    const QSizeF size = content.size;
    // 160 by 90 points at scale 2 make 320 by 180 pixels. An empty size makes a null image, which
    // is stored too and draws nothing.
    QImage image((size * content.scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Must come before the painter opens; from then on all coordinates are in points.
    image.setDevicePixelRatio(content.scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Applies to each layer by itself: at 0.5, the backdrop and an opaque screen over it together
    // cover 75%, not 50%.
    p.setOpacity(content.opacity);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(), size), g::pictureRadius, g::pictureRadius);
    p.setClipPath(clip);
    // Every still picture draws the same backdrop at the same size.
    static PaintedOnce backdrop(
        [](QPainter& painter, QSizeF area) { SceneBackdrop::paint(painter, QRectF(QPointF(), area)); });
    p.drawImage(QPointF(), backdrop.at(size, content.scale));
    if (content.thumbnail) {
        const SceneLayout layout = SceneLayout::of(size);
        p.drawImage(layout.screen(kit::PreviewScene::Screen::left), content.thumbnail->left);
        p.drawImage(layout.screen(kit::PreviewScene::Screen::right), content.thumbnail->right);
    }
    const QPointF tip = GlimmetCard::stillPointerTip(size, content.window);
    ScenePointer::paint(p, tip, size.height() / kit::PreviewScene::unitsPerScreenHeight);
    return image;
}
