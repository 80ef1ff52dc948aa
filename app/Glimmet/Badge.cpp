/*
 * Shows a localised text in a capsule whose colours follow the tone. The badge stores the key and
 * looks the text up again for measuring, painting and the accessible name. Size and drawing share
 * one font and the same padding, so the text fits as long as both keep using them.
 */
#include "Glimmet/Badge.h"

#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"

#include <QPainter>

namespace {

QFont badgeFont() { return style::font(style::type.caption, QFont::DemiBold); }
constexpr int padX = 7;
constexpr int padY = 2;

}  // namespace

Badge::Badge(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

void Badge::set(const QString& key, Tone tone)
{
    if (key == key_ && tone == tone_)
        return;
    key_ = key;
    tone_ = tone;
    setAccessibleName(text());
    // A new text may need another width, so the layout is told as well as the painter.
    updateGeometry();
    update();
}

QString Badge::text() const { return L10n::text(key_); }

QSize Badge::sizeHint() const
{
    const QFontMetrics m(badgeFont());
    // A text 40 wide in a font 14 high gives 54 by 18.
    return {m.horizontalAdvance(text()) + 2 * padX, m.height() + 2 * padY};
}

void Badge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor textColor;
    QColor fill;
    switch (tone_) {
    case Tone::accent:
        textColor = Appearance::primary(this);
        fill = style::withAlpha(palette().color(QPalette::Highlight), 0.15);
        break;
    case Tone::neutral:
        textColor = Appearance::secondary(this);
        fill = style::withAlpha(Appearance::primary(this), 0.15);
        break;
    case Tone::error:
        textColor = StatusColors::error().resolve(this);
        fill = style::withAlpha(textColor, 0.15);
        break;
    }
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Half the height as radius makes the ends full semicircles.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(textColor);
    p.setFont(badgeFont());
    p.drawText(r, Qt::AlignCenter, text());
}
