/*
 * Keeps the full text and cuts it at paint time to the current width, so a resize needs no stored
 * state. A new text or font also notifies the layout, since the size hints depend on both; a
 * change of tone only repaints.
 */
#include "Glimmet/ElidedText.h"

#include "Appearance.h"

#include <QPainter>
#include <cmath>

ElidedText::ElidedText(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedText::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedText::setTextFont(const QFont& font)
{
    setFont(font);
    updateGeometry();
}

void ElidedText::setSecondary(bool secondary)
{
    secondary_ = secondary;
    update();
}

QString ElidedText::shownText() const { return fontMetrics().elidedText(text_, Qt::ElideRight, width()); }

// An advance of 40.2 rounds up to 41 and gives 43.
int ElidedText::naturalWidth() const
{
    // Room for fractional advances, so a text that fits is never cut.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))) + 2;
}

QSize ElidedText::sizeHint() const { return {naturalWidth(), fontMetrics().height()}; }

// The zero width lets a layout squeeze the text below its natural width.
QSize ElidedText::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void ElidedText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(secondary_ ? Appearance::secondary(this) : Appearance::primary(this));
    if (!isEnabled())
        p.setOpacity(0.5);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
