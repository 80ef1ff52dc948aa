#pragma once

#include <QString>

class QPoint;
class QWidget;

// Shows `text` as a tooltip exactly as typed (markup and entities included): names from other
// computers must never be read as rich text. An empty text hides the tooltip.
void showPlainToolTip(const QPoint& globalPos, const QString& text, QWidget* widget);
