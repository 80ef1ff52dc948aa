#include "Arrangement/InspectorLine.h"

#include <QPainter>

QSize InspectorLine::minimumSizeHint() const { return QSize(0, fontMetrics().height()); }

void InspectorLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}
