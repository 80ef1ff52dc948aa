#pragma once

#include "Arrangement/ArrangementCanvasRenderer.h"

#include <QRegion>

// What one paint of the canvas showed, to tell how far the next one must reach.
struct CanvasSnapshot {
    std::optional<kit::ArrangementLayout> layout;
    kit::Viewport viewport;
    kit::CanvasSelection picking;
    std::optional<kit::ArrangementDrag> drag;
    std::optional<kit::ScreenID> resizing;
    QSize size;
};

// The part of the view that differs between two snapshots, when only screens moved or changed
// size (a drag step, a resize step, a node's push that moves a few screens): round each changed
// screen before and after, with the zones, shadow and readout it can paint, its computer's
// frame, and the minimap. None when anything else changed: then the whole view is repainted.
std::optional<QRegion> changedRegion(const CanvasSnapshot& before, const CanvasSnapshot& after);

// Whether two snapshots show the same, the viewport apart.
bool sameContent(const CanvasSnapshot& a, const CanvasSnapshot& b);
