#pragma once

#include <QImage>

namespace apptest {

// Shows the app in the light or the dark appearance as a user sees it: the platform palette, or
// the app's own dark one.
void showAppearance(bool dark);
// How many different colours a grid of every `step`-th pixel holds: enough of them says that
// something was drawn, not one flat fill.
int distinctColours(const QImage& image, int step = 3);

}  // namespace apptest
