// The game's pictures, compiled in.
#pragma once

#include "runtime/types.h"

namespace velmora::pictures {

// Drawn for this game in 16 colours, compiled in from assets/.
extern const runtime::Picture target;
extern const runtime::Picture spanner;
extern const runtime::Picture dart;
extern const runtime::Picture logo;

}  // namespace velmora::pictures
