#include "ui/Panel.h"

#include "Appearance.h"
#include "Style.h"

#include <QPainter>
#include <QVBoxLayout>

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

void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Appearance::primary(this);
    const qreal inset = style::panel.borderWidth / 2;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(borderColor_.isValid() ? borderColor_ : style::withAlpha(primary, style::panel.borderAlpha),
                  style::panel.borderWidth));
    p.setBrush(style::withAlpha(primary, style::panel.fillAlpha));
    p.drawRoundedRect(shape, style::panel.radius, style::panel.radius);
}

}  // namespace ui
