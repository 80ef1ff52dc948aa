/*
 * Draws a flat button as a row of warning symbol, counted text and chevron, all in the warning
 * colour. set() stores the text and the open state, and both sizeHint() and paintEvent() measure
 * that text, so their spacings must be changed together.
 */
#include "Glimmet/NoticesButton.h"

#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Symbol.h"

#include <QPainter>

NoticesButton::NoticesButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("noticesButton"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void NoticesButton::set(int count, bool open)
{
    setText(L10n::counted(u"glimmet.notices.count", count));
    open_ = open;
    setAccessibleName(text());
    // A new count can change the text's width, so the layout must ask for the size again; the
    // repaint is also needed when only the chevron turns.
    updateGeometry();
    update();
}

QSize NoticesButton::sizeHint() const
{
    const QFontMetrics m(font());
    // With a 16 px line and 60 px of text this is 96 by 20. Painting puts the text at 19 and the
    // chevron from 84 to 93, which leaves 3 px at the right.
    return {m.height() + 5 + m.horizontalAdvance(text()) + 5 + 10, m.height() + 4};
}

void NoticesButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor warning = StatusColors::warning().resolve(this);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QFontMetrics m(font());
    const int h = height();
    const int icon = m.height() - 2;
    Symbol::paint(p, QRectF(0, (h - icon) / 2.0, icon, icon), u"exclamationmark.triangle", warning);
    const int textX = icon + 5;
    const int textW = m.horizontalAdvance(text());
    p.setPen(warning);
    p.drawText(QRect(textX, 0, textW, h), Qt::AlignVCenter | Qt::AlignLeft, text());
    const qreal chevron = 9;
    Symbol::paint(p, QRectF(textX + textW + 5, (h - chevron) / 2.0, chevron, chevron),
                  open_ ? u"chevron.down" : u"chevron.up", warning);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
}
