/*
 * Lists the positions that fit, then takes the first one clear of the area to avoid. Sides come
 * before heights, so all heights on the right are tried before the left.
 */
#include "kit/Glimmets/ColorPanelPlacement.h"

#include <QList>
#include <algorithm>

namespace kit {

namespace {

// The start of a span of `length` moved inside [low, low + room); the low end wins when it
// cannot fit.
int inside(int start, int length, int low, int room)
{
    // With low 0 and room 1920, a span of 300 starting at 1900 moves to 1620; a span of 2000 gives
    // -80, which max() lifts to 0.
    return std::max(low, std::min(start, low + room - length));
}

}  // namespace

QRect ColorPanelPlacement::frame(QSize size, QRect beside, std::optional<QRect> avoiding, QRect within)
{
    const int width = size.width();
    const int height = size.height();
    // Uses x() + width() because QRect::right() is one pixel less, for historical reasons in Qt.
    const int right = beside.x() + beside.width() + gap;
    const int left = beside.x() - gap - width;

    QList<int> sides;
    if (right + width <= within.x() + within.width())
        sides << right;
    if (left >= within.x())
        sides << left;
    if (sides.isEmpty())
        sides << inside(right, width, within.x(), within.width());

    QList<int> heights{beside.y()};
    if (avoiding)
        heights << avoiding->y() + avoiding->height() + gap << avoiding->y() - gap - height;

    const auto at = [&](int x, int y) {
        return QRect(inside(x, width, within.x(), within.width()),
                     inside(y, height, within.y(), within.height()), width, height);
    };
    if (avoiding) {
        for (int x : sides)
            for (int y : heights) {
                const QRect candidate = at(x, y);
                if (!candidate.intersects(*avoiding))
                    return candidate;
            }
    }
    return at(sides.first(), beside.y());
}

}  // namespace kit
