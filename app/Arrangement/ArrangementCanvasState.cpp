/*
 * Holds the canvas's viewport, selection and size, and turns resize, zoom and fit requests into
 * new viewports. They all store through setViewport(), which drops an unusable viewport, so the
 * last good one stays. fit() needs a size and a layout with screens; its first success sets
 * fitted_, after which fitIfNeeded() does nothing, while resize() still refits.
 */
#include "Arrangement/ArrangementCanvasState.h"

#include <algorithm>
#include <cmath>

ArrangementCanvasState::ArrangementCanvasState(QObject* parent) : QObject(parent) {}

void ArrangementCanvasState::setViewport(const kit::Viewport& viewport)
{
    if (viewport.isUsable())
        viewport_.setValue(viewport);
}

void ArrangementCanvasState::changePicking(const std::function<void(kit::CanvasSelection&)>& change)
{
    kit::CanvasSelection picking = picking_.value();
    change(picking);
    // setValue() would stay silent for an equal selection, so the value is stored first and the
    // notification sent by hand.
    picking_.setValueBypassingBindings(std::move(picking));
    picking_.notify();
}

void ArrangementCanvasState::resize(QSizeF size, const std::optional<kit::ArrangementLayout>& layout)
{
    const QSizeF old = size_.value();
    if (size.width() == old.width() && size.height() == old.height())
        return;
    // Sizes compare exactly (QSizeF's own comparison is fuzzy).
    size_.setValueBypassingBindings(size);
    size_.notify();
    fit(layout);
}

void ArrangementCanvasState::zoom(double factor, std::optional<QPointF> anchor)
{
    const kit::Viewport v = viewport_.value();
    if (!v.isUsable() || !std::isfinite(factor) || !(factor > 0))
        return;
    const QPointF p = anchor.value_or(QPointF(size_.value().width() * 0.5, size_.value().height() * 0.5));
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    // At scale 2 and fit scale 1, factor 3 asks for 6, is held to 4, and k becomes 2.
    double r = v.scale / v.fitScale * factor;
    if (r <= minZoom)
        r = minZoom;
    else if (r > maxZoom)
        r = maxZoom;
    const double scale = r * v.fitScale;
    const double k = scale / v.scale;
    kit::Viewport next;
    next.scale = scale;
    next.fitScale = v.fitScale;
    // Keeps the canvas point under p in place: with p.x 100, offset 40 and k 2, the offset becomes
    // 100 - 60 * 2 = -20.
    next.offset = QPointF(p.x() - (p.x() - v.offset.x()) * k, p.y() - (p.y() - v.offset.y()) * k);
    setViewport(next);
}

void ArrangementCanvasState::fit(const std::optional<kit::ArrangementLayout>& layout)
{
    if (!layout || layout->screens().isEmpty())
        return;
    const QSizeF s = size_.value();
    if (!(s.width() > 0) || !(s.height() > 0))
        return;
    const auto fitted = kit::Viewport::fitting(layout->bounds(), s, fitMargin);
    if (!fitted)
        return;
    setViewport(*fitted);
    fitted_ = true;
}

void ArrangementCanvasState::fitIfNeeded(const std::optional<kit::ArrangementLayout>& layout)
{
    if (!fitted_)
        fit(layout);
}
