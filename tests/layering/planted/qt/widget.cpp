// A widget that calls back up into the window that made it, as a careless edit might: no
// header includes the other, yet the two depend on each other, and the check must name both
// includes.
#include "widget.h"

#include "window.h"
