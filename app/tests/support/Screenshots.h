#pragma once

#include <QImage>
#include <QPalette>

namespace apptest {

// The light or dark palette of the desktop that pages are tested and pictured in, with the
// disabled colours a desktop's palette has.
QPalette windowPalette(bool dark);
// How many different colours a grid of every `step`-th pixel holds: enough of them says that
// something was drawn, not one flat fill.
int distinctColours(const QImage& image, int step = 3);

}  // namespace apptest
