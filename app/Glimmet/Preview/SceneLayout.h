#pragma once

#include "kit/Preview/PreviewScene.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the two screens of a preview stand in a view of a given size (points): side by side,
// a gap apart, each as high as the view, 150 scene units per screen height.
struct SceneLayout {
    double width = 0;
    double height = 0;
    double gap = 0;          // max(0.012 × width, 4)
    double screenWidth = 0;  // (width − gap) / 2
    double zoom = 0;         // points per scene unit: height / 150

    static SceneLayout of(QSizeF size);
    static double gapFor(double width);

    QRectF screen(kit::PreviewScene::Screen screen) const;
    // The screen width in scene units.
    double screenWidthUnits() const;
    // The pointer tip in view points.
    QPointF tip(const kit::PreviewScene::Pointer& pointer) const;
};
