#pragma once

#include "kit/Arrangement/ArrangementLayout.h"

#include <QObject>
#include <QProperty>
#include <functional>

// The Arrangement tab's own model of its canvas: viewport, selection, whether the canvas's
// window is visible and the canvas size. Shared by the canvas, the zoom controls and the
// inspector. Assignments notify only on a real change; changing the selection in place always
// notifies. A viewport whose scales are not positive and finite (or whose offset is not finite)
// is never stored.
class ArrangementCanvasState : public QObject {
    Q_OBJECT

public:
    static constexpr double fitMargin = 50;
    static constexpr double minZoom = 0.2;  // of the fit scale
    static constexpr double maxZoom = 4;

    explicit ArrangementCanvasState(QObject* parent = nullptr);

    kit::Viewport viewport() const { return viewport_.value(); }
    QBindable<kit::Viewport> bindableViewport() { return &viewport_; }
    void setViewport(const kit::Viewport& viewport);

    kit::CanvasSelection picking() const { return picking_.value(); }
    QBindable<kit::CanvasSelection> bindablePicking() { return &picking_; }
    // Runs one of the selection's own operations on it; always notifies.
    void changePicking(const std::function<void(kit::CanvasSelection&)>& change);

    bool windowVisible() const { return windowVisible_.value(); }
    QBindable<bool> bindableWindowVisible() { return &windowVisible_; }
    void setWindowVisible(bool visible) { windowVisible_.setValue(visible); }

    QSizeF size() const { return size_.value(); }
    QBindable<QSizeF> bindableSize() { return &size_; }

    // A new size refits (even after the user zoomed or panned); the same size does nothing.
    void resize(QSizeF size, const std::optional<kit::ArrangementLayout>& layout);
    // Zooms by `factor` around `anchor` (view point; none: the centre), keeping the zoom
    // between 20 % and 400 % of the fit scale. A factor or anchor that is not finite, or a
    // factor not above 0, does nothing.
    void zoom(double factor, std::optional<QPointF> anchor = std::nullopt);
    // Shows the whole arrangement; nothing without screens, without a size or when the
    // arrangement cannot be fitted.
    void fit(const std::optional<kit::ArrangementLayout>& layout);
    // Fits until a fit has once succeeded.
    void fitIfNeeded(const std::optional<kit::ArrangementLayout>& layout);

Q_SIGNALS:
    void viewportChanged();
    void pickingChanged();
    void windowVisibleChanged();
    void sizeChanged();

private:
    bool fitted_ = false;

    Q_OBJECT_BINDABLE_PROPERTY(ArrangementCanvasState, kit::Viewport, viewport_,
                               &ArrangementCanvasState::viewportChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ArrangementCanvasState, kit::CanvasSelection, picking_,
                               &ArrangementCanvasState::pickingChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArrangementCanvasState, bool, windowVisible_, true,
                                         &ArrangementCanvasState::windowVisibleChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ArrangementCanvasState, QSizeF, size_, &ArrangementCanvasState::sizeChanged)
};
