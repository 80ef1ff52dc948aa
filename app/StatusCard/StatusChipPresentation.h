#pragma once

#include "kit/Link/StatusOverview.h"

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

// How each status chip looks, shared by the status card and the title-bar status.
// Primary is the palette's WindowText; secondary is Appearance::secondary (WindowText at 55 %).
namespace StatusChipPresentation {

QString text(const kit::StatusChip& chip);
// The card's status row never shows the counts.
QString cardStatusText(const kit::StatusChip& chip);
std::optional<QString> cardNote(const kit::StatusChip& chip);
QColor cardTextColor(const kit::StatusChip& chip, const QWidget* drawnIn);
QColor dotColor(const kit::StatusChip& chip, const QWidget* drawnIn);

}  // namespace StatusChipPresentation
