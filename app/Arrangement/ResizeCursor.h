#pragma once

#include "kit/Arrangement/ArrangementValues.h"

#include <QCursor>

// The diagonal resize cursor shown over a corner handle of the selected screen: one arrow for
// the top-left and bottom-right corners, the other for the top-right and bottom-left.
QCursor resizeCursor(kit::ResizeCorner corner);
