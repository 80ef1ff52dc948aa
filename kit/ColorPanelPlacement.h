#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace kit {

// Where the colour dialog goes, in global screen coordinates (y grows downwards): beside the
// window it was opened from, on its right first, clear of the area to avoid where the screen
// allows it, and always inside the screen's available area.
struct ColorPanelPlacement {
    static QRect frame(QSize size, QRect beside, std::optional<QRect> avoiding, QRect within);
};

}  // namespace kit
