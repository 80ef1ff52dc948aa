#include "ui/Panel.h"

#include "Appearance.h"
#include "Style.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

Panel::Panel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(style::panel.padding);
    body_->setSpacing(style::panel.spacing);
}

void Panel::setBorderColor(const QColor& color)
{
    if (borderColor_ == color)
        return;
    borderColor_ = color;
    update();
}

void Panel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Appearance::primary(this);
    const qreal inset = style::panel.borderWidth / 2;
    QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A tall panel (a long list) is filled only around what is painted: the shape is cut off
    // far enough outside that its cut corners and edges fall outside the painted region, and
    // stays tall enough that its own corners keep their radius.
    const qreal margin = 2 * style::panel.radius + style::panel.borderWidth + 1;
    shape.setTop(std::max(shape.top(), event->rect().top() - margin));
    shape.setBottom(std::min(shape.bottom(), event->rect().bottom() + 1 + margin));
    p.setPen(QPen(borderColor_.isValid() ? borderColor_ : style::withAlpha(primary, style::panel.borderAlpha),
                  style::panel.borderWidth));
    p.setBrush(style::withAlpha(primary, style::panel.fillAlpha));
    p.drawRoundedRect(shape, style::panel.radius, style::panel.radius);
}

}  // namespace ui
