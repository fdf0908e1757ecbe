// The window makes its widgets.
#include "window.h"

#include "widget.h"
