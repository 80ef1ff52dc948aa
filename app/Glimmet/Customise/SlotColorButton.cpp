/*
 * Draws a colour well and ties it to the shared SlotColorPanel, whose target decides whether the
 * well is open. A click opens or closes the panel; its targetChanged signal then leads
 * bindingChanged() to repaint and announce a well whose state flipped. Colours set from outside
 * pass through setColor() to the panel, while picks go from the panel to the callback and do not
 * touch color_ here.
 */
#include "Glimmet/Customise/SlotColorButton.h"

#include "Appearance.h"
#include "Glimmet/Customise/PaletteColor.h"
#include "Style.h"
#include "ui/RegisterAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

class SlotColorButtonAccessible : public QAccessibleWidget {
public:
    explicit SlotColorButtonAccessible(SlotColorButton* well) : QAccessibleWidget(well, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? well()->label() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A closed well gets neither flag from here, so it reads as a plain button.
        if (well()->isOpen()) {
            s.selectable = true;
            s.selected = true;
        }
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            if (well()->isEnabled())
                well()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    SlotColorButton* well() const { return static_cast<SlotColorButton*>(widget()); }
};

}  // namespace

SlotColorButton::SlotColorButton(SlotColorPanel::Target target, QString label, kit::RGB8 color,
                                 std::function<void(kit::RGB8)> pick, QWidget* parent)
    : QAbstractButton(parent),
      target_(std::move(target)),
      label_(std::move(label)),
      color_(color),
      pick_(std::move(pick))
{
    ui::registerAccessible<SlotColorButton, SlotColorButtonAccessible>();
    setObjectName(QStringLiteral("slotColorButton:") + target_.slot);
    setAccessibleName(label_);
    // Keyboard focus by Tab only, so a click leaves no focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The panel may already be bound to an equal target when the well is made. Were this left
    // false, the later closing would look like no change and the ring would stay on screen.
    wasOpen_ = isOpen();
    connect(this, &QAbstractButton::clicked, this, &SlotColorButton::pressed);
    connect(&SlotColorPanel::shared(), &SlotColorPanel::targetChanged, this,
            &SlotColorButton::bindingChanged);
}

bool SlotColorButton::isOpen() const { return SlotColorPanel::shared().target() == target_; }

void SlotColorButton::setColor(kit::RGB8 color)
{
    if (color == color_)
        return;
    color_ = color;
    QWidget::update();
    // The panel ignores this unless it is bound to an equal target, so a well need not check
    // first.
    SlotColorPanel::shared().update(target_, color_);
}

QSize SlotColorButton::sizeHint() const
{
    const auto& s = style::slotWell;
    // Padding is added on both sides and holds the rings: a swatch 20 wide with padding 3 asks for
    // 26.
    return s.swatch.grownBy(QMargins(s.padding, s.padding, s.padding, s.padding));
}

void SlotColorButton::pressed()
{
    SlotColorPanel& panel = SlotColorPanel::shared();
    // With another slot bound this is false, so a click moves the dialog to this slot instead of
    // closing it.
    if (isOpen())
        panel.close();
    else
        panel.open(target_, color_, this, pick_);
}

void SlotColorButton::bindingChanged()
{
    const bool open = isOpen();
    // The signal comes for any change of target. When the binding moves from one slot to another,
    // wells for other slots leave here without a repaint or an announcement.
    if (open == wasOpen_)
        return;
    wasOpen_ = open;
    QWidget::update();
    QAccessible::State changed;
    // Set on opening and closing alike: it says which state changed, and the new value is read
    // through state().
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SlotColorButton::paintEvent(QPaintEvent*)
{
    const auto& s = style::slotWell;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn at the hinted size and centred, so a well given more room is not stretched.
    QRectF outer(QPointF(0, 0), QSizeF(sizeHint()));
    outer.moveCenter(QRectF(rect()).center());
    const QRectF swatch = outer.marginsRemoved(QMarginsF(s.padding, s.padding, s.padding, s.padding));

    p.setPen(Qt::NoPen);
    p.setBrush(paletteColor(color_));
    p.drawRoundedRect(swatch, s.swatchRadius, s.swatchRadius);

    // Strokes lie inside their shape's edge.
    const auto inset = [](const QRectF& r, qreal width) {
        // A pen is centred on its path, so a stroke 2 wide needs each edge moved in by 1. The
        // callers cut the corner radius by the same half to keep the curves parallel.
        return r.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    };
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(style::withAlpha(Appearance::primary(this), s.strokeAlpha), s.strokeWidth));
    p.drawRoundedRect(inset(swatch, s.strokeWidth), s.swatchRadius - s.strokeWidth / 2,
                      s.swatchRadius - s.strokeWidth / 2);

    const QColor accent = palette().color(QPalette::Highlight);
    // Open wins over focus, so at most one ring is drawn.
    if (isOpen()) {
        p.setPen(QPen(accent, s.ringWidth));
        p.drawRoundedRect(inset(outer, s.ringWidth), s.ringRadius - s.ringWidth / 2,
                          s.ringRadius - s.ringWidth / 2);
    } else if (hasFocus()) {
        p.setPen(QPen(style::withAlpha(accent, s.focusRingAlpha), s.focusRingWidth));
        p.drawRoundedRect(inset(outer, s.focusRingWidth), s.ringRadius - s.focusRingWidth / 2,
                          s.ringRadius - s.focusRingWidth / 2);
    }
}
