/*
 * Paints a circle that fills the widget's fixed square in the colour last set.
 */
#include "Group/StatusDot.h"

#include "ui/AccessibleRole.h"
#include "Style.h"

#include <QPainter>

StatusDot::StatusDot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statusDot"));
    setFixedSize(style::group.dotSize, style::group.dotSize);
    ui::hideFromAccessibility(this);
}

void StatusDot::setColor(const QColor& color)
{
    // Setting the same colour again schedules no repaint.
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(QRectF(rect()));
}
