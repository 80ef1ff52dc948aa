/*
 * Draws one checkable segment: a raised fill when checked, a focus ring when due, and the text on
 * top. keyboardFocus_ records whether the keyboard is in use, from the reason focus arrived and
 * from key presses; paintEvent() shows the ring only while that flag and the actual focus both
 * hold.
 */
#include "Glimmet/Customise/TabSegment.h"

#include "Appearance.h"
#include "Glimmet/GlimmetStyle.h"
#include "Style.h"

#include <QFocusEvent>
#include <QPainter>

namespace {

const auto& metrics = style::glimmet::customise;

QFont segmentFont(bool checked)
{
    return style::font(style::glimmet::bodyPixels, checked ? QFont::DemiBold : QFont::Normal);
}

}  // namespace

TabSegment::TabSegment(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    // Segments with the same parent exclude one another: checking one unchecks its sibling, and
    // clicking the checked one leaves it checked.
    setAutoExclusive(true);
    // A mouse click does not move focus here.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TabSegment::sizeHint() const
{
    // Wide enough for the semibold face, so checking never moves the other segment.
    const QFontMetrics m(segmentFont(true));
    return {m.horizontalAdvance(text()) + 2 * metrics.segmentPadX, m.height() + 2 * metrics.segmentPadY};
}

void TabSegment::focusInEvent(QFocusEvent* event)
{
    // The ring marks focus the keyboard moved here, not the first stop of a window just opened.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                     || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void TabSegment::keyPressEvent(QKeyEvent* event)
{
    // Typing counts as keyboard use even when focus came with the window.
    keyboardFocus_ = true;
    QAbstractButton::keyPressEvent(event);
}

void TabSegment::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        // An alpha of 45, from 0.18 * 255 = 45.9 cut to a whole number. Drawn before the fill,
        // which goes over it.
        p.setBrush(QColor(0, 0, 0, int(0.18 * 255)));
        p.drawRoundedRect(r.translated(0, 0.5), metrics.segmentRadius, metrics.segmentRadius);
        p.setBrush(palette().color(QPalette::Button));
        p.drawRoundedRect(r, metrics.segmentRadius, metrics.segmentRadius);
    }
    if (hasFocus() && keyboardFocus_) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        // The 1.5 wide pen reaches 0.75 to each side, so an inset of 1 keeps the ring inside the
        // widget.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), metrics.segmentRadius, metrics.segmentRadius);
    }
    p.setFont(segmentFont(isChecked()));
    p.setPen(Appearance::primary(this));
    p.drawText(r, Qt::AlignCenter, text());
}
