/*
 * Measures and paints the pieces of a segmented control for widgets that do their own painting.
 * segmentSize() gives the room a label needs, paintSegmentTrack() draws the background, and
 * paintSegment() draws one segment to go over it. Nothing is kept between calls, but the painter's
 * pen, brush, font and opacity stay changed, so a caller that goes on with the same painter needs
 * save() and restore().
 */
#include "ui/Segmented.h"

#include "Style.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace ui {

namespace {

const auto& look = style::segmented;

QFont segmentFont(bool checked)
{
    return style::font(style::type.body, checked ? QFont::DemiBold : QFont::Normal);
}

// A disabled control is its enabled look at half strength: the palette's disabled colours at
// half strength as well would leave the text barely legible.
QColor colour(const QWidget* widget, QPalette::ColorRole role)
{
    return widget->palette().color(QPalette::Active, role);
}

void dimWhenDisabled(QPainter& p, const QWidget* widget)
{
    // Multiplied into the current opacity rather than set, so a fade the caller has already put on
    // the painter is kept.
    if (!widget->isEnabled())
        p.setOpacity(p.opacity() * look.disabledOpacity);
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
    dimWhenDisabled(p, segment);
    const QRectF r = segment->rect();
    if (checked) {
        // Raised: the button colour over a faint shadow below.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(look.shadowAlpha * 255)));
        // Drawn before the button colour, which then covers all of it but a half-pixel sliver at
        // the bottom.
        p.drawRoundedRect(r.translated(0, 0.5), look.segmentRadius, look.segmentRadius);
        p.setBrush(colour(segment, QPalette::Button));
        p.drawRoundedRect(r, look.segmentRadius, look.segmentRadius);
    }
    p.setFont(segmentFont(checked));
    p.setPen(colour(segment, QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, text);
}

void paintSegmentTrack(QPainter& p, const QWidget* control, bool focusRing)
{
    p.setRenderHint(QPainter::Antialiasing);
    dimWhenDisabled(p, control);
    // A pen is centred on its path, so the half-pixel inset keeps the 1-pixel border whole: on a
    // control 100 wide the path runs from 0.5 to 99.5 and the line fills 0 to 1 and 99 to 100.
    const QRectF r = QRectF(control->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = colour(control, QPalette::WindowText);
    p.setBrush(style::withAlpha(primary, look.trackFillAlpha));
    p.setPen(QPen(style::withAlpha(primary, look.trackBorderAlpha), 1));
    p.drawRoundedRect(r, look.trackRadius, look.trackRadius);
    if (focusRing) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(control->palette().color(QPalette::Highlight), 2));
        // Now one pixel in from the edge, so the 2-pixel pen covers 0 to 2 and isn't clipped by
        // the widget.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), look.trackRadius, look.trackRadius);
    }
}

}  // namespace ui
