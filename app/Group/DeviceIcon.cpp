/*
 * Draws a desktop symbol centred on a rounded tile. The static paint() holds all the drawing and
 * takes its state as arguments, so the widget and rows without one look alike; the widget adds
 * only the dimmed flag and repaints when that changes.
 */
#include "Group/DeviceIcon.h"

#include "Appearance.h"
#include "ui/AccessibleRole.h"
#include "Style.h"
#include "Symbol.h"

#include <QPainter>

DeviceIcon::DeviceIcon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("deviceIcon"));
    setFixedSize(sizeHint());
    ui::hideFromAccessibility(this);
}

void DeviceIcon::setDimmed(bool dimmed)
{
    if (dimmed_ == dimmed)
        return;
    dimmed_ = dimmed;
    update();
}

QSize DeviceIcon::sizeHint() const { return {style::group.deviceTile, style::group.deviceTile}; }

void DeviceIcon::paint(QPainter& p, const QRectF& area, bool dimmed, const QWidget* colours)
{
    // Keeps the opacity, pen and brush set below from leaking into whatever the caller draws next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Replaces the painter's opacity rather than multiplying it, so a caller's own value has no
    // effect on the tile.
    p.setOpacity(dimmed ? style::group.offlineOpacity : 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(style::withAlpha(Appearance::primary(colours), style::group.deviceFillAlpha));
    p.drawRoundedRect(area, style::group.deviceRadius, style::group.deviceRadius);
    const qreal glyph = style::type.title3 + 3;
    // Stepping back half the glyph from the centre centres it: a glyph of 20 around (16, 16)
    // starts at (6, 6).
    const QRectF symbol(area.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph));
    Symbol::paint(p, symbol, u"desktopcomputer", Appearance::secondary(colours));
    p.restore();
}

void DeviceIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), dimmed_, this);
}
