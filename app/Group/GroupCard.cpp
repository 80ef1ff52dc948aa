/*
 * Lays out and paints a tinted card whose controls move below its texts when one row is too
 * narrow. Changes of width and changes of content run the same fit test, and the grid is
 * rearranged when the answer differs from the current stacking. The test measures the texts
 * unwrapped, so its result does not depend on the arrangement in force and the card cannot flip
 * back and forth at one width. Frame, fill and symbol are drawn by hand in the paint handler; the
 * icon label merely reserves the symbol's place.
 */
#include "Group/GroupCard.h"

#include "ui/AccessibleRole.h"
#include "Group/CountdownLabel.h"
#include "ui/ElidedLabel.h"
#include "Style.h"
#include "Symbol.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

GroupCard::GroupCard(QString symbol, AdaptiveColor color, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(std::move(color))
{
    ui::setAccessibleRole(this, QAccessible::Grouping);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* outer = new QHBoxLayout(this);
    const int pad = style::group.cardPadding;
    outer->setContentsMargins(pad, pad, pad, pad);
    outer->setSpacing(style::group.cardIconSpacing);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("cardIcon"));
    icon_->setFixedWidth(style::group.cardIconWidth);
    icon_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui::hideFromAccessibility(icon_);
    outer->addWidget(icon_, 0, Qt::AlignTop);

    auto* body = new QWidget(this);
    body_ = new QGridLayout(body);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setHorizontalSpacing(style::group.cardControlSpacing);
    body_->setVerticalSpacing(style::group.cardStackSpacing);
    outer->addWidget(body, 1);

    textBox_ = new QWidget(body);
    texts_ = new QVBoxLayout(textBox_);
    texts_->setContentsMargins(0, 0, 0, 0);
    texts_->setSpacing(style::group.cardTextSpacing);

    controlBox_ = new QWidget(body);
    controls_ = new QHBoxLayout(controlBox_);
    controls_->setContentsMargins(0, 0, 0, 0);
    controls_->setSpacing(style::group.cardControlSpacing);

    // A starting arrangement; the width is not known yet, so the real choice comes with the first
    // resize or layout request.
    arrange(false);
}

void GroupCard::addText(QLabel* label)
{
    label->setParent(textBox_);
    texts_->addWidget(label);
    // The lists hold plain pointers, so an added label has to live as long as the card.
    labels_.append(label);
    // One-line labels keep to their line.
    if (!qobject_cast<ui::ElidedLabel*>(label) && !qobject_cast<CountdownLabel*>(label)) {
        wrapping_.append(label);
        // Takes the current wrapping at once, because arrange() runs again only when the stacking
        // changes.
        label->setWordWrap(stacked_);
    }
}

void GroupCard::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    update();
}

int GroupCard::idealTextWidth() const
{
    int widest = 0;
    for (const QLabel* label : labels_) {
        // Skips a label that was hidden itself; one that is invisible just because the card is not
        // shown yet still counts.
        if (label->isHidden())
            continue;
        const QMargins m = label->contentsMargins();
        widest =
            std::max(widest, label->fontMetrics().horizontalAdvance(label->text()) + m.left() + m.right());
    }
    return widest;
}

bool GroupCard::fitsInOneRow(int width) const
{
    const int pad = style::group.cardPadding;
    const int body = width - 2 * pad - style::group.cardIconWidth - style::group.cardIconSpacing;
    // If the spacing were 8 and the gap 10, texts of 180 and controls of 90 would need 180 + 8 +
    // 10 + 8 + 90 = 296: one row in a body of 300, stacked in one of 290.
    const int needed = idealTextWidth() + style::group.cardControlSpacing + style::group.cardMinGap
                       + style::group.cardControlSpacing + controlBox_->sizeHint().width();
    return needed <= body;
}

void GroupCard::arrange(bool stacked)
{
    stacked_ = stacked;
    // This takes the boxes out of the grid without deleting them; on the first call there is
    // nothing to take out.
    body_->removeWidget(textBox_);
    body_->removeWidget(controlBox_);
    for (QLabel* label : wrapping_)
        label->setWordWrap(stacked);
    if (stacked) {
        // The texts span both columns, while the controls sit in the second, which does not
        // stretch, and so end up at the trailing edge.
        body_->addWidget(textBox_, 0, 0, 1, 2);
        body_->addWidget(controlBox_, 1, 1, Qt::AlignRight | Qt::AlignVCenter);
        body_->setColumnStretch(0, 1);
        body_->setColumnStretch(1, 0);
        body_->setColumnMinimumWidth(0, 0);
    } else {
        body_->addWidget(textBox_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        body_->addWidget(controlBox_, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
        body_->setColumnStretch(0, 1);
        body_->setColumnStretch(1, 0);
        body_->setColumnMinimumWidth(0, 0);
    }
    updateGeometry();
}

void GroupCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool stacked = !fitsInOneRow(width());
    if (stacked != stacked_)
        arrange(stacked);
}

bool GroupCard::event(QEvent* event)
{
    // A text or a control changed its size: the choice may change at the same width.
    if (event->type() == QEvent::LayoutRequest && width() > 0) {
        const bool stacked = !fitsInOneRow(width());
        // arrange() causes further layout requests itself; comparing with stacked_ first keeps
        // them from going round endlessly.
        if (stacked != stacked_)
            arrange(stacked);
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    return QWidget::event(event);
}

void GroupCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = color_.resolve(this);
    const qreal width = highlighted_ ? style::group.cardHighlightWidth : style::group.cardBorderWidth;
    // The pen is centred on the outline, so the shape moves in by half its width: a border of 2 on
    // a card 100 wide is centred on 1 and 99 and is not clipped.
    const QRectF shape = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    p.setPen(QPen(style::withAlpha(color, highlighted_ ? style::group.cardHighlightAlpha
                                                       : style::group.cardBorderAlpha),
                  width));
    p.setBrush(style::withAlpha(color, style::group.cardFillAlpha));
    p.drawRoundedRect(shape, style::group.cardRadius, style::group.cardRadius);

    const qreal glyph = style::type.title3 + 3;
    const QRect iconArea = icon_->geometry();
    // QRect::center() works in whole pixels: for an area 21 wide starting at 10 it gives 20,
    // though the middle is 20.5, hence the added half.
    const QRectF symbol(iconArea.center().x() - glyph / 2 + 0.5, iconArea.top(), glyph, glyph);
    Symbol::paint(p, symbol, symbol_, color);
}
