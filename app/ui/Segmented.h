#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

namespace ui {

// The one look of a segmented control (style::segmented), painted by the widgets that make one.
// A segment's size fits the semibold face, so checking one never moves the others. A disabled
// segment or track paints at half strength.
QSize segmentSize(const QString& text);
void paintSegment(QPainter& p, const QWidget* segment, const QString& text, bool checked);
// The track behind the segments, with the focus ring when the control itself takes focus.
void paintSegmentTrack(QPainter& p, const QWidget* control, bool focusRing);

}  // namespace ui
