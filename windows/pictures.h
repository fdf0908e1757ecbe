#pragma once

#include "runtime/types.h"

namespace velmora::pictures {

// Drawn for this game in 16 colours, compiled in from assets/.
extern const forms::Picture target;
extern const forms::Picture spanner;
extern const forms::Picture dart;
extern const forms::Picture logo;

}  // namespace velmora::pictures
