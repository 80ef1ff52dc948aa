#include "Glimmet/Customise/StyleSlider.h"

#include <algorithm>
#include <cmath>

namespace {

// The relative precision of a double, added to min: a range of zero width still moves.
constexpr double widening = 2.220446049250313e-16;

}  // namespace

StyleSlider::StyleSlider(QWidget* parent) : ui::MoveSlider(parent)
{
    setRange(0, resolution);
    setSingleStep(resolution / 100);
    setPageStep(resolution / 10);
    connect(this, &ui::MoveSlider::moved, this, [this](int position) { Q_EMIT dragged(valueAt(position)); });
}

void StyleSlider::showValue(double min, double max, double value)
{
    min_ = min;
    max_ = std::max(max, min + widening);
    setEnabled(std::isfinite(min) && std::isfinite(max));
    // While the user holds the slider its value comes from the hand, which the model follows.
    if (isSliderDown())
        return;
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
