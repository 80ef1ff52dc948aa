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

void DeviceIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(dimmed_ ? style::group.offlineOpacity : 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(style::withAlpha(Appearance::primary(this), style::group.deviceFillAlpha));
    p.drawRoundedRect(QRectF(rect()), style::group.deviceRadius, style::group.deviceRadius);
    const qreal glyph = style::type.title3 + 3;
    const QRectF symbol(QRectF(rect()).center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph));
    Symbol::paint(p, symbol, u"desktopcomputer", Appearance::secondary(this));
}
