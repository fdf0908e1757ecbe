// The pictures from their XPM sources in assets/.
#include "forms/pictures.h"

// XPM images are C arrays: each file defines one static array.
#include "assets/dart16.xpm"
#include "assets/dart32.xpm"
#include "assets/dart32_2x.xpm"
#include "assets/dart32_3x.xpm"
#include "assets/kivra_logo.xpm"
#include "assets/kivra_logo_2x.xpm"
#include "assets/kivra_logo_3x.xpm"
#include "assets/spanner16.xpm"
#include "assets/spanner32.xpm"
#include "assets/spanner32_2x.xpm"
#include "assets/spanner32_3x.xpm"
#include "assets/target16.xpm"
#include "assets/target32.xpm"
#include "assets/target32_2x.xpm"
#include "assets/target32_3x.xpm"

namespace velmora::pictures {

const runtime::Picture target{target32_xpm, target16_xpm, target32_2x_xpm, target32_3x_xpm};
const runtime::Picture spanner{spanner32_xpm, spanner16_xpm, spanner32_2x_xpm, spanner32_3x_xpm};
const runtime::Picture dart{dart32_xpm, dart16_xpm, dart32_2x_xpm, dart32_3x_xpm};
const runtime::Picture logo{kivra_logo_xpm, nullptr, kivra_logo_2x_xpm, kivra_logo_3x_xpm};

}  // namespace velmora::pictures
