#pragma once

// The geometry of arrangement edits: snapping a moved group, clearing overlaps, resizing.
// Canvas units are millimetres; distances given in view points are divided by the zoom.

#include "kit/Arrangement/ArrangementValues.h"

namespace kit::edits {

// Edges closer than this on screen snap together.
inline constexpr double snapPoints = 8;
// A screen's physical width stays within these (mm); its aspect ratio never changes.
inline constexpr double minScreenWidth = 100;
inline constexpr double maxScreenWidth = 3000;
// Frames that share less than this (mm) in both directions do not overlap.
inline constexpr double overlapTolerance = 0.01;

bool overlaps(const QRectF& a, const QRectF& b);
bool overlapsAny(const QRectF& frame, const QList<QRectF>& others);

// The travel of a group whose bounds start at `group`: kept so that the group's centre stays
// inside `visible` (when given and not empty), then snapped so that an edge of the group lines
// up with a nearby edge of another screen level with it, in x and in y independently. With
// `homeSnaps` (the gesture has been away), the start pulls like an edge and wins a tie.
Point snappedTravel(const QRectF& group, Point travel, const QList<QRectF>& others,
                    const std::optional<QRectF>& visible, double zoom, bool homeSnaps = false);
// How far (canvas units) an edge pulls at this zoom.
double snapDistance(double zoom);

// The smallest shift of the whole group that leaves no frame of it overlapping any of `others`.
QPointF clearingShift(const QList<QRectF>& group, const QList<QRectF>& others);

// The frame after dragging `corner` of `start` to `pointer`: the opposite corner stays, the
// aspect ratio of `start` is kept, the width stays within the limits, a moving vertical edge
// snaps to a nearby edge, and the frame grows no further than it can without overlapping.
QRectF resizedFrame(const QRectF& start, ResizeCorner corner, QPointF pointer, const QList<QRectF>& others,
                    double zoom);

}  // namespace kit::edits
