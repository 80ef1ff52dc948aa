/*
 * Separates user moves from programmatic ones by listening to slider actions, which setValue()
 * does not trigger. onAction() emits moved() and marks a move as open; finishMove() closes it with
 * released() once neither the handle nor the mouse button is held. moveTo() runs the same pair for
 * assistive technology, which reaches it through MoveSliderAccessible. Wheel events go to the
 * nearest enclosing scroll area, and painting adds a focus ring for which the size hints reserve
 * height.
 */
#include "ui/MoveSlider.h"

#include "Style.h"
#include "ui/RegisterAccessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <cmath>

namespace ui {

namespace {

// A slider to assistive technology whose value, when set, moves it as the user would.
class MoveSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit MoveSliderAccessible(MoveSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as void*, so the cast must first pick the address of the second base;
        // the plain object pointer would be read as the wrong interface.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value && !slider()->valueText().isEmpty())
            return slider()->valueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override { slider()->moveTo(value.toInt()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

private:
    MoveSlider* slider() const { return static_cast<MoveSlider*>(widget()); }
};

}  // namespace

MoveSlider::MoveSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    registerAccessible<MoveSlider, MoveSliderAccessible>();
    // The mouse and the keyboard move the slider through actions; setValue() triggers none.
    connect(this, &QAbstractSlider::actionTriggered, this, &MoveSlider::onAction);
    connect(this, &QAbstractSlider::sliderReleased, this, &MoveSlider::finishMove);
}

void MoveSlider::moveTo(int position)
{
    // setValue() works on a disabled slider too, so the refusal has to be made here.
    if (!isEnabled())
        return;
    // setValue() clamps to the range, and moved() reports what was reached: with a range of 0 to
    // 100, moveTo(120) reports 100.
    setValue(position);
    moving_ = true;
    Q_EMIT moved(value());
    finishMove();
}

void MoveSlider::setValueText(const QString& text)
{
    if (text == valueText_)
        return;
    valueText_ = text;
    setAccessibleDescription(text);
    // The text can change while the number stays the same, so the change is announced here and not
    // left to setValue().
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value());
        QAccessible::updateAccessibility(&event);
    }
}

void MoveSlider::onAction(int action)
{
    if (action == SliderNoAction)
        return;
    moving_ = true;
    // At this point the action has changed the slider position but not yet the value: on a step
    // from 40 to 41, value() still gives 40.
    Q_EMIT moved(sliderPosition());
    // A keyboard step is over at once; a drag or a held click on the groove ends on release.
    if (!isSliderDown() && !pressed_)
        finishMove();
}

void MoveSlider::finishMove()
{
    // A drag's end calls this twice. sliderReleased comes from inside the base release handler,
    // while pressed_ is still true, and is turned away; the call from mouseReleaseEvent() then
    // ends the move.
    if (!moving_ || isSliderDown() || pressed_)
        return;
    moving_ = false;
    Q_EMIT released();
}

void MoveSlider::mousePressEvent(QMouseEvent* event)
{
    // Set before the base handler, which may trigger a groove step at once: onAction() must
    // already see the button as down, or the move would end before the release.
    pressed_ = true;
    QSlider::mousePressEvent(event);
}

void MoveSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    pressed_ = false;
    finishMove();
}

void MoveSlider::wheelEvent(QWheelEvent* event)
{
    // Handed on explicitly: Qt passes a wheel event on to the parents only when it came from
    // the window system.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area)
            continue;
        // A scroll area takes its wheel input through the viewport, so the position is converted
        // to the viewport's coordinates.
        QWidget* viewport = area->viewport();
        QWheelEvent forwarded(viewport->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                              event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                              event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(viewport, &forwarded);
        // The area's answer goes back into the original event, so its sender learns whether the
        // scroll was used.
        event->setAccepted(forwarded.isAccepted());
        return;
    }
    event->ignore();
}

QSize MoveSlider::sizeHint() const
{
    // Rounded up to whole pixels and counted above and below: a ring 1.5 wide adds 2 * 2 = 4
    // pixels of height.
    const int ring = int(std::ceil(style::slider.focusRingWidth));
    return QSlider::sizeHint() + QSize(0, 2 * ring);
}

QSize MoveSlider::minimumSizeHint() const
{
    const int ring = int(std::ceil(style::slider.focusRingWidth));
    return QSlider::minimumSizeHint() + QSize(0, 2 * ring);
}

void MoveSlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    // The style only tints the handle's edge, too faint to find the focus by.
    if (!hasFocus())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRectF handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const qreal w = style::slider.focusRingWidth;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(style::withAlpha(palette().color(QPalette::Highlight), style::slider.focusRingAlpha), w));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so moving the path out by half the width puts the ring's inner
    // edge on the handle's edge.
    const QRectF ring = handle.adjusted(-w / 2, -w / 2, w / 2, w / 2);
    p.drawRoundedRect(ring, w * 2, w * 2);
}

}  // namespace ui
