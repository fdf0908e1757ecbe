// The window's place that keeps all of it, frame included, on the screen's available area.
#pragma once

#include "runtime/geometry.h"

namespace qt {

using namespace runtime;

// Where a window's inside goes so that the player can reach the whole window, its frame
// included, on the screen's available area: exactly where the layout puts it wherever it fits
// there; else moved the least that brings it on, and where the window is larger than the area,
// with its title bar and its top-left corner on.
PixelRect reachablePlace(const PixelRect& inside, const Margins& frame, const PixelRect& available);

}  // namespace qt
