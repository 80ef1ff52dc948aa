#pragma once

class QColor;
class QPainter;
class QRectF;

// Fills what lies outside a rounded rectangle but inside its bounds: rounds off the corners of
// a GL view that a widget laid over it cannot clip.
void paintCornersOutside(QPainter& p, const QRectF& area, double radius, const QColor& behind);
