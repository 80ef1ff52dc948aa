#include "ui/Segmented.h"

#include "Appearance.h"
#include "Style.h"

#include <QPainter>
#include <QWidget>

namespace ui {

namespace {

const auto& look = style::segmented;

QFont segmentFont(bool checked)
{
    return style::font(look.textPixels, checked ? QFont::DemiBold : QFont::Normal);
}

}  // namespace

QSize segmentSize(const QString& text)
{
    const QFontMetrics m(segmentFont(true));
    return {m.horizontalAdvance(text) + 2 * look.segmentPadX, m.height() + 2 * look.segmentPadY};
}

void paintSegment(QPainter& p, const QWidget* segment, const QString& text, bool checked)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = segment->rect();
    if (checked) {
        // Raised: the button colour over a faint shadow below.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(look.shadowAlpha * 255)));
        p.drawRoundedRect(r.translated(0, 0.5), look.segmentRadius, look.segmentRadius);
        p.setBrush(segment->palette().color(QPalette::Button));
        p.drawRoundedRect(r, look.segmentRadius, look.segmentRadius);
    }
    p.setFont(segmentFont(checked));
    p.setPen(Appearance::primary(segment));
    p.drawText(r, Qt::AlignCenter, text);
}

void paintSegmentTrack(QPainter& p, const QWidget* control, bool focusRing)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(control->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = Appearance::primary(control);
    p.setBrush(style::withAlpha(primary, look.trackFillAlpha));
    p.setPen(QPen(style::withAlpha(primary, look.trackBorderAlpha), 1));
    p.drawRoundedRect(r, look.trackRadius, look.trackRadius);
    if (focusRing) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(control->palette().color(QPalette::Highlight), 2));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), look.trackRadius, look.trackRadius);
    }
}

}  // namespace ui
