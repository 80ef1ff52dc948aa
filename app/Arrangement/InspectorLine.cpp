#include "Arrangement/InspectorLine.h"

#include "Arrangement/PlainToolTip.h"

#include <QHelpEvent>
#include <QPainter>

QSize InspectorLine::minimumSizeHint() const { return QSize(0, fontMetrics().height()); }

bool InspectorLine::isElided() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()) != text();
}

void InspectorLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

bool InspectorLine::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        showPlainToolTip(static_cast<QHelpEvent*>(event)->globalPos(), isElided() ? text() : QString(), this);
        return true;
    }
    return QLabel::event(event);
}
