/*
 * A tool button with two looks, chosen by cardLook_. In the card look it has a fixed size and
 * paints fill, symbol and focus ring itself, from the hover flag that the enter and leave events
 * keep. In the toolbar look sizing and painting go to QToolButton, which needs a real icon, so
 * changes of symbol, look or appearance pass through refreshIcon().
 */
#include "ui/CardIconButton.h"

#include "Appearance.h"
#include "Style.h"
#include "Symbol.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>

namespace ui {

CardIconButton::CardIconButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    // Tab reaches the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(style::iconButton.size);
    // The toolbar icon is made in a fixed colour and must be remade when the appearance changes;
    // the card look picks its colours at each paint.
    Appearance::follow(this, [this] { refreshIcon(); });
}

void CardIconButton::setSymbol(const QString& name)
{
    if (symbol_ == name)
        return;
    symbol_ = name;
    refreshIcon();
    update();
}

void CardIconButton::setCardLook(bool on)
{
    if (cardLook_ == on)
        return;
    cardLook_ = on;
    if (on) {
        setFixedSize(style::iconButton.size);
    } else {
        // setFixedSize() set both limits, so both must be lifted before a layout can size the
        // button again.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setIconSize(QSize(16, 16));
    }
    refreshIcon();
    // sizeHint() depends on the look, so the layout has to ask again.
    updateGeometry();
    update();
}

qreal CardIconButton::backgroundOpacity(bool pressed, bool hovering, bool enabled)
{
    // Pressed outranks hover and does not depend on enabled; hover counts only while enabled.
    if (pressed)
        return style::iconButton.pressedAlpha;
    if (hovering && enabled)
        return style::iconButton.hoverAlpha;
    return 0.0;
}

bool CardIconButton::primaryForeground(bool hovering, bool enabled) { return hovering && enabled; }

QSize CardIconButton::sizeHint() const
{
    if (cardLook_)
        return style::iconButton.size;
    return QToolButton::sizeHint();
}

void CardIconButton::refreshIcon()
{
    // The toolbar look draws an ordinary icon; the card look paints its own.
    if (!cardLook_ && !symbol_.isEmpty())
        setIcon(Symbol::icon(symbol_, Appearance::secondary(this)));
    else
        setIcon(QIcon());
}

void CardIconButton::paintEvent(QPaintEvent* event)
{
    if (!cardLook_) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // Applies to everything painted below, the focus ring included.
    p.setOpacity(enabled ? 1.0 : style::iconButton.disabledOpacity);
    const qreal fill = backgroundOpacity(isDown(), hovering_, enabled);
    if (fill > 0) {
        QColor c = Appearance::primary(this);
        c.setAlphaF(static_cast<float>(fill));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), style::iconButton.radius, style::iconButton.radius);
    }
    if (!symbol_.isEmpty()) {
        const QColor fg =
            primaryForeground(hovering_, enabled) ? Appearance::primary(this) : Appearance::secondary(this);
        const QRectF glyph(QPointF(0, 0), QSizeF(style::iconButton.glyph, style::iconButton.glyph));
        // Centres the glyph: one of 14 pixels in a 24 x 22 button moves by (5, 4). toRect() rounds
        // to whole pixels.
        Symbol::paint(p, QRectF(glyph).translated(QRectF(rect()).center() - glyph.center()).toRect(), symbol_,
                      fg);
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        p.setPen(QPen(ring, style::iconButton.focusRingWidth));
        p.setBrush(Qt::NoBrush);
        // The pen straddles its path, so half its width of inset keeps the ring inside the widget:
        // 1 pixel for a width of 2.
        const qreal inset = style::iconButton.focusRingWidth / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::iconButton.radius,
                          style::iconButton.radius);
    }
}

void CardIconButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QToolButton::enterEvent(event);
}

void CardIconButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QToolButton::leaveEvent(event);
}

}  // namespace ui
