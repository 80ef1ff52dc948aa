/*
 * Splits a view into two equal screens and converts scene units to view points. of() derives the
 * fields that the other methods read.
 */
#include "Glimmet/Preview/SceneLayout.h"

#include <algorithm>

double SceneLayout::gapFor(double width) { return std::max(0.012 * width, 4.0); }

SceneLayout SceneLayout::of(QSizeF size)
{
    SceneLayout l;
    l.width = size.width();
    l.height = size.height();
    l.gap = gapFor(l.width);
    // A width of 1000 gives a gap of 12 and screens of 494; at 200 the gap stays at 4 and each
    // screen gets 98.
    l.screenWidth = (l.width - l.gap) / 2;
    l.zoom = l.height / kit::PreviewScene::unitsPerScreenHeight;
    return l;
}

QRectF SceneLayout::screen(kit::PreviewScene::Screen screen) const
{
    const double x = screen == kit::PreviewScene::Screen::left ? 0.0 : screenWidth + gap;
    return {x, 0, screenWidth, height};
}

// A view without height has zoom 0, which must not become a divisor.
double SceneLayout::screenWidthUnits() const { return zoom > 0 ? screenWidth / zoom : 0.0; }

QPointF SceneLayout::tip(const kit::PreviewScene::Pointer& pointer) const
{
    const double offset = pointer.screen == kit::PreviewScene::Screen::right ? gap + screenWidth : 0.0;
    return {pointer.x * zoom + offset, pointer.y * zoom};
}
