#pragma once

#include <QPalette>

namespace apptest {

// The light or dark palette screenshots are taken in.
QPalette windowPalette(bool dark);

}  // namespace apptest
