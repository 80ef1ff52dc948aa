/*
 * A one-line label that keeps its whole text and shortens it only while painting, so text() stays
 * complete. isElided() decides for the painting, shownText() and the tooltip alike. Change the
 * text through setFullText(), since setText() alone leaves the tooltip stale until the next
 * resize.
 */
#include "ui/ElidedLabel.h"

#include "ui/NodeText.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace ui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text)
{
    if (text == this->text())
        return;
    setText(text);
    refreshTooltip();
}

bool ElidedLabel::isElided() const
{
    // An exact fit is not elided: 100 pixels of text in a width of 100 is painted whole.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString ElidedLabel::shownText() const
{
    return isElided() ? fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()) : text();
}

QSize ElidedLabel::sizeHint() const
{
    // Never narrower than what isElided() measures, so a label given its ideal width is not cut.
    const QSize label = QLabel::sizeHint();
    // With 100 pixels of text and margins of 2 the hint is at least 104.
    const int whole =
        fontMetrics().horizontalAdvance(text()) + contentsMargins().left() + contentsMargins().right();
    return {std::max(label.width(), whole), label.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize full = QLabel::minimumSizeHint();
    // Room for the ellipsis alone, so a layout may shrink the label far below its text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + contentsMargins().left()
                + contentsMargins().right(),
            full.height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // While it fits, the label paints itself (so selection still works).
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QRect area = contentsRect();
    style()->drawItemText(&p, area, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refreshTooltip();
}

// The empty string clears an earlier tooltip once the text fits again.
void ElidedLabel::refreshTooltip() { setToolTip(isElided() ? plainToolTip(text()) : QString()); }

}  // namespace ui
