#include "Glimmet/Customise/StyleSlider.h"

#include <QAccessible>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// The relative precision of a double, added to min: a range of zero width still moves.
constexpr double widening = 2.220446049250313e-16;

// A slider to assistive technology whose value text is the row's; setting its value moves it
// as a keyboard step would.
class StyleSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit StyleSliderAccessible(StyleSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return slider()->valueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (slider()->isEnabled())
            slider()->setValue(value.toInt());
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

private:
    StyleSlider* slider() const { return static_cast<StyleSlider*>(widget()); }
};

QAccessibleInterface* styleSliderFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("StyleSlider") && object && object->isWidgetType())
        return new StyleSliderAccessible(static_cast<StyleSlider*>(object));
    return nullptr;
}

}  // namespace

StyleSlider::StyleSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(styleSliderFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setRange(0, resolution);
    setSingleStep(resolution / 100);
    setPageStep(resolution / 10);
    connect(this, &QAbstractSlider::valueChanged, this, &StyleSlider::onValueChanged);
    connect(this, &QAbstractSlider::sliderReleased, this, &StyleSlider::finishMove);
}

void StyleSlider::showValue(double min, double max, double value)
{
    min_ = min;
    max_ = std::max(max, min + widening);
    setEnabled(std::isfinite(min) && std::isfinite(max));
    // While the user holds the slider its value comes from the hand, which the model follows.
    if (isSliderDown())
        return;
    const QSignalBlocker blocker(this);
    setValue(positionOf(value));
}

double StyleSlider::valueAt(int position) const
{
    const double t = double(position) / resolution;
    const double span = max_ - min_;
    // Halves first where the span itself would overflow.
    const double value = std::isfinite(span) ? min_ + t * span : min_ * (1 - t) + max_ * t;
    return std::clamp(value, min_, max_);
}

int StyleSlider::positionOf(double value) const
{
    const double span = max_ - min_;
    const double t =
        std::isfinite(span) ? (value - min_) / span : (value / 2 - min_ / 2) / (max_ / 2 - min_ / 2);
    if (!std::isfinite(t))
        return 0;
    return int(std::lround(std::clamp(t, 0.0, 1.0) * resolution));
}

void StyleSlider::onValueChanged(int position)
{
    moving_ = true;
    Q_EMIT dragged(valueAt(position));
    // A keyboard step or a set value is over at once; a drag or a held press ends on release.
    if (!isSliderDown() && !pressed_)
        finishMove();
}

void StyleSlider::finishMove()
{
    if (!moving_ || isSliderDown() || pressed_)
        return;
    moving_ = false;
    Q_EMIT released();
}

void StyleSlider::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    QSlider::mousePressEvent(event);
}

void StyleSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    pressed_ = false;
    finishMove();
}

void StyleSlider::setValueText(const QString& text)
{
    if (text == valueText_)
        return;
    valueText_ = text;
    setAccessibleDescription(text);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value());
        QAccessible::updateAccessibility(&event);
    }
}

void StyleSlider::wheelEvent(QWheelEvent* event)
{
    // The wheel scrolls what holds the slider and never moves it. Handed on explicitly, since Qt
    // passes a wheel event to the parents only when it came from the window system.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area)
            continue;
        QWidget* viewport = area->viewport();
        QWheelEvent forwarded(viewport->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                              event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                              event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(viewport, &forwarded);
        event->setAccepted(forwarded.isAccepted());
        return;
    }
    event->ignore();
}
