/*
 * Paints a rule of fixed height and free width, looking its colour up again at each paint.
 */
#include "ui/Divider.h"

#include "Appearance.h"
#include "Style.h"

#include <QPainter>

namespace ui {

Divider::Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(style::divider.thickness); }

void Divider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), style::withAlpha(Appearance::primary(this), style::divider.alpha));
}

}  // namespace ui
