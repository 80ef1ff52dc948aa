/*
 * Measures and paints a button as a single line of text, leaving clicks and keys to
 * QAbstractButton.
 */
#include "ui/LinkButton.h"

#include <QFontMetrics>
#include <QPainter>

namespace ui {

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text()) + 2, fm.height());
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor c = palette().color(QPalette::Link);
    if (isDown())
        c = c.darker(130);
    p.setPen(c);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(c, 1, Qt::DotLine));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // shrunk to keep its right and bottom edges inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace ui
