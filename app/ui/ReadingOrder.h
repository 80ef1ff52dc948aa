#pragma once

#include <QList>

class QWidget;

// Tab follows the screen: the stops under a widget in the order its layouts place them (top to
// bottom, then along each row as laid out), not in the order the widgets happened to be made.
namespace ui {

// The widgets under `root` (itself included) that Tab stops at, in reading order. Children that
// no layout places follow those it does, in the order they were added.
QList<QWidget*> readingOrder(QWidget* root);
// Chains the Tab stops under `root` in reading order, where `root` stands in the window's
// chain. Call it again after building rows.
void followReadingOrder(QWidget* root);

}  // namespace ui
