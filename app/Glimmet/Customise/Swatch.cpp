/*
 * Paints a list of colours as equal cells clipped to a capsule, then outlines it. setColors()
 * keeps the whole list and schedules a repaint; the cut to the cell limit is made when painting.
 * The size comes from the style metrics, not from the number of colours.
 */
#include "Glimmet/Customise/Swatch.h"

#include "Appearance.h"
#include "Glimmet/Customise/PaletteColor.h"
#include "Glimmet/GlimmetStyle.h"
#include "Style.h"
#include "ui/AccessibleRole.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const auto& metrics = style::glimmet::customise;

}  // namespace

Swatch::Swatch(QWidget* parent) : QWidget(parent)
{
    ui::hideFromAccessibility(this);
    setObjectName(QStringLiteral("swatch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Swatch::setColors(const QList<kit::RGB8>& colors)
{
    if (colors == colors_)
        return;
    colors_ = colors;
    update();
}

// mid() returns a shorter list whole, so the length needs no check.
QList<kit::RGB8> Swatch::shownColors() const { return colors_.mid(0, metrics.swatchCells); }

QSize Swatch::sizeHint() const { return metrics.swatch; }

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(metrics.swatch));
    const qreal radius = r.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(r, radius, radius);
    const QList<kit::RGB8> shown = shownColors();
    // With no colours only the outline is drawn, and the division below has no zero divisor.
    if (!shown.isEmpty()) {
        p.save();
        p.setClipPath(capsule);
        const qreal cell = r.width() / shown.size();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Cells overlap by a fraction of a pixel, so no seam shows between them.
            const QRectF cellRect(r.left() + i * cell, r.top(), cell + 0.5, r.height());
            p.fillRect(cellRect, paletteColor(shown[i]));
        }
        // Drops the clip, which would otherwise trim the outline.
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(style::withAlpha(Appearance::primary(this), metrics.swatchBorderAlpha), 1));
    // Half the pen's width, so the line lies wholly inside the strip.
    const QRectF inside = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
}
