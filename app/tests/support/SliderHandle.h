#pragma once

#include <QRect>

class QSlider;

namespace apptest {

// Where the slider's style draws its handle, in the slider's coordinates.
QRect sliderHandle(const QSlider* slider);

}  // namespace apptest
