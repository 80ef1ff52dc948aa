/*
 * Paints a rounded rectangle over the whole widget, a translucent fill first and a one-pixel
 * outline on top, both from the same primary colour.
 */
#include "Feedback/FeedbackField.h"

#include "Appearance.h"
#include "Style.h"

#include <QPainter>
#include <QPainterPath>

FeedbackField::FeedbackField(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::NoFrame); }

void FeedbackField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Appearance::primary(this);
    const qreal radius = style::feedback.fieldRadius;
    // The line is drawn inside the shape.
    const QRectF outer = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::withAlpha(primary, style::feedback.fieldFillAlpha));
    painter.drawRoundedRect(outer, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(style::withAlpha(primary, style::feedback.fieldBorderAlpha), 1));
    // A one-pixel pen straddles its path, so insetting by half a pixel keeps it unclipped; a
    // radius of 8 becomes 7.5.
    painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}
