/*
 * Draws a round star button in two styles and tells screen readers its favourite state. set()
 * stores the flag and the name, and apply() derives the tooltip, the accessible name and a repaint
 * from them. A click only emits the base class's signal: favourite_ stays as it is until set() is
 * called with another value.
 */
#include "Glimmet/StarButton.h"

#include "Appearance.h"
#include "Glimmet/PaintedOnce.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/NodeText.h"
#include "ui/RegisterAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QtMath>

namespace {

// A button whose favourite state reads as "selected".
class StarAccessible : public QAccessibleWidget {
public:
    explicit StarAccessible(StarButton* star) : QAccessibleWidget(star, QAccessible::Button) {}
    // The cast holds because the constructor accepts nothing but a StarButton.
    StarButton* star() const { return static_cast<StarButton*>(widget()); }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Read from the button at each query, so no second copy of the flag has to be kept in
        // step.
        s.selected = star()->favourite();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && star()->isEnabled())
            star()->click();
    }
};

}  // namespace

StarButton::StarButton(Style style, QWidget* parent) : QAbstractButton(parent), style_(style)
{
    ui::registerAccessible<StarButton, StarAccessible>();
    setObjectName(QStringLiteral("starButton"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // sizeHint() depends on style_, which the initializer list has already set: 22 for a row, 24
    // for a card.
    setFixedSize(sizeHint());
    // set() returns early for the initial values, false and an empty name, so the texts need this
    // first call.
    apply();
}

void StarButton::set(bool favourite, const QString& name)
{
    // The grid hands every card its inputs again on each change anywhere in it.
    if (favourite == favourite_ && name == name_)
        return;
    favourite_ = favourite;
    name_ = name;
    apply();
}

void StarButton::apply()
{
    setToolTip(L10n::text(favourite_ ? u"glimmet.star.remove" : u"glimmet.star.add"));
    const QString shown = ui::nodeText(name_);
    setAccessibleName(favourite_ ? L10n::format(u"glimmet.star.remove.named", {shown})
                                 : L10n::format(u"glimmet.star.add.named", {shown}));
    update();
}

QString StarButton::symbol() const
{
    return favourite_ ? QStringLiteral("star.fill") : QStringLiteral("star");
}

QSize StarButton::sizeHint() const { return style_ == Style::row ? QSize(22, 22) : QSize(24, 24); }

bool StarButton::hitButton(const QPoint& pos) const
{
    const QPointF c = QRectF(rect()).center();
    const qreal r = std::min(width(), height()) / 2.0;
    // Only the circle inside the square takes clicks. At 24 by 24 the radius is 12 around (12,
    // 12): (12, 1) is 11 away and counts, (2, 2) is about 14.1 away and does not.
    return qHypot(pos.x() - c.x(), pos.y() - c.y()) <= r;
}

void StarButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QColor color;
    qreal glyph = 0;
    if (style_ == Style::row) {
        color = favourite_ ? StatusColors::warning().resolve(this) : Appearance::secondary(this);
        glyph = style::type.title3;
    } else {
        // The dark disc behind a card's star, the same on every card.
        static PaintedOnce disc([](QPainter& painter, QSizeF size) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int(0.45 * 255)));
            painter.drawEllipse(QRectF(QPointF(), size));
        });
        p.drawImage(r.topLeft(), disc.at(size(), p.device()->devicePixelRatioF()));
        color = favourite_ ? QColor(Qt::yellow) : QColor(Qt::white);
        glyph = style::type.callout;
    }
    // Set after the disc is drawn, so a disabled card star fades while its disc keeps full
    // strength.
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF icon(r.center().x() - glyph / 2, r.center().y() - glyph / 2, glyph, glyph);
    Symbol::paint(p, icon, favourite_ ? u"star.fill" : u"star", color);
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        // The inset of 1 keeps the 1.5 wide ring, which reaches 0.75 beyond its path, inside the
        // widget.
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
}
