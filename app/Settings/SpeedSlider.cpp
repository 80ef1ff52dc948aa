/*
 * Groups a slider's raw input into moves, each ended by one released(). Slider actions enter
 * through onAction(), which sets moving_ and reports the position; finishMove() clears the flag
 * and closes the move. Values from assistive technology take another path, through the accessible
 * wrapper to moveTo(), which reports a whole move itself.
 */
#include "Settings/SpeedSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// A slider to assistive technology whose value, when set, moves it as the user would.
class SpeedSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpeedSliderAccessible(SpeedSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override { slider()->moveTo(value.toInt()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

private:
    SpeedSlider* slider() const { return static_cast<SpeedSlider*>(widget()); }
};

QAccessibleInterface* speedSliderAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("SpeedSlider") && object && object->isWidgetType())
        return new SpeedSliderAccessible(static_cast<SpeedSlider*>(object));
    return nullptr;
}

}  // namespace

SpeedSlider::SpeedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // The static initialiser runs once per process, so later sliders don't install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(speedSliderAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The mouse and the keyboard move the slider through actions; setValue() triggers none.
    connect(this, &QAbstractSlider::actionTriggered, this, &SpeedSlider::onAction);
    connect(this, &QAbstractSlider::sliderReleased, this, &SpeedSlider::finishMove);
}

void SpeedSlider::moveTo(int value)
{
    if (!isEnabled())
        return;
    setValue(value);
    moving_ = true;
    // Reports the value after setValue() has clamped it: with a range of 1 to 10, moveTo(50) sends
    // dragged(10).
    Q_EMIT dragged(this->value());
    finishMove();
}

void SpeedSlider::onAction(int action)
{
    if (action == SliderNoAction)
        return;
    moving_ = true;
    // actionTriggered arrives before value() is updated, so the new position comes from
    // sliderPosition().
    Q_EMIT dragged(sliderPosition());
    // A keyboard step is over at once; a drag or a held click on the groove ends on release.
    if (!isSliderDown() && !pressed_)
        finishMove();
}

// A handle release can get here twice, from sliderReleased and from mouseReleaseEvent(); moving_
// lets only the first send released().
void SpeedSlider::finishMove()
{
    if (!moving_)
        return;
    moving_ = false;
    Q_EMIT released();
}

void SpeedSlider::mousePressEvent(QMouseEvent* event)
{
    // Set before the base class runs, because a groove click can trigger its action inside that
    // call and onAction() must not end the move yet.
    pressed_ = true;
    QSlider::mousePressEvent(event);
}

void SpeedSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    pressed_ = false;
    finishMove();
}

void SpeedSlider::wheelEvent(QWheelEvent* event) { event->ignore(); }
