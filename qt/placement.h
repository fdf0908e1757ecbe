// The window's place that keeps all of it, frame included, on the screen's available area.
#pragma once

#include "runtime/geometry.h"

namespace qt {

// Where a window's inside goes so that the player can reach the whole window, its frame
// included, on the screen's available area: exactly where the layout puts it wherever it fits
// there; else moved the least that brings it on, and where the window is larger than the area,
// with its title bar and its top-left corner on.
runtime::PixelRect reachablePlace(const runtime::PixelRect& inside, const runtime::Margins& frame,
                                  const runtime::PixelRect& available);

}  // namespace qt
