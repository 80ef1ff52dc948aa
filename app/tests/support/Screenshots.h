#pragma once

#include <QImage>
#include <QPalette>

namespace apptest {

// The light or dark palette screenshots are taken in.
QPalette windowPalette(bool dark);
// How many different colours a grid of every `step`-th pixel holds: enough of them says that
// something was drawn, not one flat fill.
int distinctColours(const QImage& image, int step = 3);

}  // namespace apptest
