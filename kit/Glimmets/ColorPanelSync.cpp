/*
 * Compares colours with one remembered value; until it is set, pick() and needsShowing() answer
 * true.
 */
#include "kit/Glimmets/ColorPanelSync.h"

namespace kit {

void ColorPanelSync::show(RGB8 color) { shown_ = color; }

bool ColorPanelSync::pick(RGB8 color)
{
    if (shown_ == color)
        return false;
    shown_ = color;
    return true;
}

bool ColorPanelSync::needsShowing(RGB8 color) { return shown_ != color; }

}  // namespace kit
