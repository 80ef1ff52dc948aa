#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace kit {

// Where the colour dialog goes, in global screen coordinates (y grows downwards): beside the
// window it was opened from, on its right first, clear of the area to avoid where the screen
// allows it, and always inside the screen's available area.
//
// The frame keeps `size`. Its side is the right of `beside` (`gap` pixels off) when the frame fits
// there inside `within`, else the left when it fits there; when it fits on neither it is pushed
// inside `within` from the right side. On each side, the right first, it tries three heights:
// level with the top of `beside`, `gap` pixels below `avoiding` and `gap` pixels above it, each
// moved inside `within`; the first that does not overlap `avoiding` wins. When none is clear (or
// nothing is to be avoided) it stays level with the top of `beside` on the first side. A frame
// larger than `within` keeps to its top-left corner.
struct ColorPanelPlacement {
    static constexpr int gap = 8;
    static QRect frame(QSize size, QRect beside, std::optional<QRect> avoiding, QRect within);
};

}  // namespace kit
