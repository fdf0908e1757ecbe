// Where a window goes to stay within the player's reach.
#include "qt/placement.h"

namespace qt {

using namespace runtime;

namespace {

// The start of a window's outer span on one axis, moved the least into [area, area + room).
int reachableStart(int start, int size, int area, int room) {
    if (size > room || start < area) return area;
    if (start + size > area + room) return area + room - size;
    return start;
}

}  // namespace

PixelRect reachablePlace(const PixelRect& inside, const Margins& frame,
                         const PixelRect& available) {
    PixelRect place = inside;
    place.x = reachableStart(inside.x - frame.left, inside.width + frame.left + frame.right,
                             available.x, available.width) +
              frame.left;
    place.y = reachableStart(inside.y - frame.top, inside.height + frame.top + frame.bottom,
                             available.y, available.height) +
              frame.top;
    return place;
}

}  // namespace qt
