/*
 * Draws the label's text cut to the available width and answers tooltip events itself. isElided()
 * repeats the cut that paintEvent() makes, so the tooltip appears exactly when the text is
 * shortened.
 */
#include "Arrangement/InspectorLine.h"

#include "ui/NodeText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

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
        // An empty text hides the tooltip: only a line cut short has one.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           ui::plainToolTip(isElided() ? text() : QString()), this);
        // Handled here, so QLabel does not go on to show the widget's own tooltip property.
        return true;
    }
    return QLabel::event(event);
}
