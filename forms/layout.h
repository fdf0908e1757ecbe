// A row of a window's layout table, and placing the rows.
#pragma once

#include <initializer_list>

#include "runtime/control.h"

namespace velmora {

// One row of a window's layout table, in twips.
struct Place {
    runtime::Control& control;
    runtime::Control* container;  // nullptr: the window itself
    int left;
    int top;
    int width;
    int height;
};

inline void place(std::initializer_list<Place> rows) {
    for (const Place& row : rows) {
        row.control.place(row.container, static_cast<float>(row.left), static_cast<float>(row.top),
                          row.width, row.height);
    }
}

}  // namespace velmora
