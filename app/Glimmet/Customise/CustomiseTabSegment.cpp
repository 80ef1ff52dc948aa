/*
 * Draws one segment of the switch with the shared segment painter and adds a focus ring only while
 * the keyboard is in use. The focus and key handlers record that in one flag, and painting reads
 * it together with hasFocus().
 */
#include "Glimmet/Customise/CustomiseTabSegment.h"

#include "Style.h"
#include "ui/Segmented.h"

#include <QFocusEvent>
#include <QPainter>

CustomiseTabSegment::CustomiseTabSegment(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    // Works among buttons with the same parent: checking one unchecks the other, and a click on
    // the checked one leaves it checked.
    setAutoExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CustomiseTabSegment::sizeHint() const { return ui::segmentSize(text()); }

void CustomiseTabSegment::focusInEvent(QFocusEvent* event)
{
    // The ring marks focus the keyboard moved here, not the first stop of a window just opened.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                     || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void CustomiseTabSegment::keyPressEvent(QKeyEvent* event)
{
    keyboardFocus_ = true;
    QAbstractButton::keyPressEvent(event);
}

void CustomiseTabSegment::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ui::paintSegment(p, this, text(), isChecked());
    if (hasFocus() && keyboardFocus_) {
        const qreal radius = style::segmented.segmentRadius;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        // Inset by 1 because the 1.5 wide pen reaches 0.75 outside its outline and would otherwise
        // be cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
}
