/*
 * Paints a dark field and, on top of it, two gradient walls placed by SceneLayout, each with a
 * translucent strip along its top edge and a translucent rounded window. The static paint() does
 * all the drawing on a caller's painter, so the widget's own paintEvent() and code that has no
 * widget get the same picture.
 */
#include "Glimmet/Preview/SceneBackdrop.h"

#include "Glimmet/Preview/SceneLayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

QColor srgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

struct Wall {
    QColor from;    // top-leading
    QColor to;      // bottom-trailing
    QRectF window;  // fractions of the wall
};

void paintWall(QPainter& painter, const QRectF& wall, const Wall& look)
{
    const double w = wall.width();
    const double h = wall.height();
    QLinearGradient gradient(wall.topLeft(), wall.bottomRight());
    gradient.setColorAt(0, look.from);
    gradient.setColorAt(1, look.to);
    painter.fillRect(wall, gradient);

    // 5% of the wall's height, but at least 2: a wall 150 high gets a strip of 7.5, one 30 high
    // gets 2 instead of 1.5.
    const double barHeight = std::max(0.05 * h, 2.0);
    painter.fillRect(QRectF(wall.left(), wall.top(), w, barHeight), QColor(255, 255, 255, 26));

    const QRectF window(wall.left() + look.window.x() * w, wall.top() + look.window.y() * h,
                        look.window.width() * w, look.window.height() * h);
    const double radius = std::max(0.03 * h, 2.0);
    QPainterPath path;
    path.addRoundedRect(window, radius, radius);
    painter.fillPath(path, QColor(255, 255, 255, 18));
}

}  // namespace

SceneBackdrop::SceneBackdrop(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt skips erasing the background for this widget, so paint() has to cover the whole rectangle
    // with an opaque colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SceneBackdrop::paint(QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, srgb(0.02, 0.02, 0.03));
    const SceneLayout layout = SceneLayout::of(area.size());
    const Wall left{srgb(0.09, 0.13, 0.25), srgb(0.17, 0.23, 0.43), QRectF(0.12, 0.20, 0.50, 0.50)};
    const Wall right{srgb(0.23, 0.12, 0.27), srgb(0.06, 0.09, 0.18), QRectF(0.45, 0.28, 0.45, 0.46)};
    // The layout measures from (0, 0), so each screen is moved to the area's corner before it is
    // painted.
    paintWall(painter, layout.screen(kit::PreviewScene::Screen::left).translated(area.topLeft()), left);
    paintWall(painter, layout.screen(kit::PreviewScene::Screen::right).translated(area.topLeft()), right);
    painter.restore();
}

void SceneBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}
