#pragma once

#include "kit/Arrangement/ArrangementValues.h"

#include <QString>
#include <optional>

// The texts of the arrangement editor: screen labels and badges, resolutions, edges.
namespace ArrangementTexts {

std::optional<QString> badge(kit::DeviceAvailability availability);
std::optional<QString> badge(const kit::ArrangedScreen& screen);
// Names from the node, shown isolated and plain (ui::nodeText).
QString deviceName(const kit::ArrangedDevice& device);
QString screenLabel(const kit::ScreenLabel& label);
// A screen's whole name: its label, then the name of its computer when it is known.
QString screenTitle(const kit::ArrangedScreen& screen, const kit::ArrangedDevice* device);

// "W × H" in pixels. Each dimension takes the pixel count, else the geometry, else the frame's
// millimetres at 96 dpi, rounded half away from zero. A dimension that is not finite or does not
// fit a 64-bit integer shows an em dash.
QString resolution(const kit::Screen& screen);
// One dimension as resolution() rounds it; nothing when it is not finite or out of range.
std::optional<qint64> roundedPixels(double value);

std::optional<QString> excludedReason(const kit::ArrangedScreen& screen);
QString edge(kit::ScreenEdge edge);

}  // namespace ArrangementTexts
