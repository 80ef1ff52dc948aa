/*
 * Switches the app's colour scheme, and counts the distinct pixel values, alpha included, on a
 * grid over an image.
 */
#include "Screenshots.h"

#include "Appearance.h"

#include <QSet>

namespace apptest {

void showAppearance(bool dark) { Appearance::applyColorScheme(dark); }

int distinctColours(const QImage& image, int step)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += step)
        for (int x = 0; x < image.width(); x += step)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

}  // namespace apptest
