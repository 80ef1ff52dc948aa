#pragma once

#include <QList>

class QWidget;

// Tab follows the screen: the stops under a widget in the order its layouts place them (top to
// bottom, then along each row as laid out), not in the order the widgets happened to be made.
// Worked out when Tab is first pressed and kept until the widgets or layouts under the root
// change, so building rows costs nothing and a Tab on a long page costs little.
namespace ui {

// The widgets under `root` (itself included) that Tab stops at, in reading order. Children that
// no layout places follow those it does, in the order they were added.
QList<QWidget*> readingOrder(QWidget* root);

// For a page's or window's focusNextPrevChild(): moves the focus from the focused widget under
// `root` to the next (or previous) stop in reading order that takes focus now. From the last
// stop it wraps round to the first when nothing outside `root` takes focus in its window, and
// otherwise answers false so that the containers around `root` pass the focus on.
bool moveFocusInReadingOrder(QWidget* root, bool next);

}  // namespace ui
