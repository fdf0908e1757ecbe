// The pictures from their XPM sources in assets/.
#include "forms/pictures.h"

// XPM images are C arrays: each file defines one static array.
#include "assets/dart16.xpm"
#include "assets/dart32.xpm"
#include "assets/kivra_logo.xpm"
#include "assets/spanner16.xpm"
#include "assets/spanner32.xpm"
#include "assets/target16.xpm"
#include "assets/target32.xpm"

namespace velmora::pictures {

const runtime::Picture target{target32_xpm, target16_xpm};
const runtime::Picture spanner{spanner32_xpm, spanner16_xpm};
const runtime::Picture dart{dart32_xpm, dart16_xpm};
const runtime::Picture logo{kivra_logo_xpm, nullptr};

}  // namespace velmora::pictures
